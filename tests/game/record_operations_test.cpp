// Operations that change several values of the record reach the disk in one save; records and
// settings of older versions load as they were; the clock moves the game's days forward only.

#include "controller_env.h"

#include "controller/NativeEntry.h"
#include "engine/platform/FileFaults.h"
#include "engine/platform/SettingsStore.h"

#include <filesystem>
#include <functional>

using namespace controller_test;
using mv::json::getInt;
using mv::json::getInt64;
using mv::json::getMember;
namespace fs = std::filesystem;

namespace {

class RecordOperations : public ControllerTest {
protected:
    void TearDown() override {
        mv::file_faults::clear();
        ControllerTest::TearDown();
    }
    // A first start in an empty folder at `clock`.
    GameController* freshStart(long long clock) {
        GameController::purgeInstance();
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        mv::SettingsStore::getInstance().reload();
        mv::Clock::set(clock);
        return boot();
    }
    // Saves of the record logged since the last call.
    static int saves() {
        int n = 0;
        for (const std::string& line : mv::takeLogLines()) {
            n += line.find("游戏记录储存:") != std::string::npos;
        }
        return n;
    }
    static int task(const mv::json::Value& record, const char* name, const char* key) {
        return getInt(getMember(getMember(record, "game_task"), name), key);
    }
};

}  // namespace

// Each operation that changes several values writes the record once, and that one file holds
// all of them: a kill can only come before it (nothing done) or after it (all done).
TEST_F(RecordOperations, EachOperationReachesTheDiskInOneSave) {
    const struct Case {
        const char* name;
        std::function<void(GameController*)> before;  // what the player did first
        std::function<void(GameController*)> operation;
        std::function<void(const mv::json::Value& disk, int paid)> check;
    } cases[] = {
        {"free gift", [](GameController*) { mv::Clock::advance(600); },
         [](GameController* gc) { gc->getFreeGift(); },
         [](const mv::json::Value& disk, int paid) {
             EXPECT_EQ(paid, 200);
             EXPECT_EQ(getInt(getMember(disk, "free_reward"), "reward_index"), 1);
             EXPECT_EQ(task(disk, "task_3", "progress"), 1);
         }},
        {"daily sign-in", nullptr,
         [](GameController* gc) { gc->daySign(gc->gameDay(), gc->signDayNumberForToday()); },
         [](const mv::json::Value& disk, int paid) {
             EXPECT_EQ(paid, 100);
             EXPECT_EQ(getInt(getMember(disk, "sign_days"), std::to_string(kDay).c_str()), 1);
         }},
        {"daily reset",
         [](GameController* gc) {
             gc->checkTask(5, 1);
             mv::Clock::advance(86400);
         },
         [](GameController* gc) { gc->resetReport(); },
         [](const mv::json::Value& disk, int paid) {
             EXPECT_EQ(paid, 0);
             EXPECT_EQ(getInt64(disk, "reset_report"), kDay + 1);
             EXPECT_EQ(getInt64(getMember(disk, "free_reward"), "reward_time"), kMorning + 86400);
             EXPECT_EQ(task(disk, "task_5", "progress"), 0);
         }},
        {"game end", [](GameController* gc) { gc->setGame("arcade_1"); },
         [](GameController* gc) { gc->recordGameEnd("arcade_1", 50.f, 37); },
         [](const mv::json::Value& disk, int paid) {
             EXPECT_EQ(paid, 37);
             const auto& score = getMember(getMember(disk, "game_scores"), "arcade_1");
             EXPECT_EQ(getInt(score, "count"), 1);
             EXPECT_EQ(getInt(score, "tap_count"), 37);
             EXPECT_EQ(mv::json::getDouble(score, "report"), 50.0);
             EXPECT_EQ(task(disk, "task_4", "state"), 1);
             EXPECT_EQ(task(disk, "task_5", "progress"), 1);
         }},
        {"buying a song", [](GameController* gc) { gc->addToken(300); },
         [](GameController* gc) { EXPECT_TRUE(gc->buyMusic("priced")); },
         [](const mv::json::Value& disk, int paid) {
             EXPECT_EQ(paid, -300);
             const auto& song = getMember(getMember(disk, "game_musics"), "priced");
             EXPECT_TRUE(mv::json::getBool(song, "owned"));
             EXPECT_TRUE(mv::json::getBool(song, "selected"));
         }},
        {"task collection", [](GameController* gc) { gc->checkTask(5, 8); },
         [](GameController* gc) { gc->getTaskReward(5); },
         [](const mv::json::Value& disk, int paid) {
             EXPECT_EQ(paid, 200);
             EXPECT_EQ(task(disk, "task_5", "state"), 2);
             EXPECT_EQ(task(disk, "task_1", "progress"), 1);
         }},
        {"rewarded video", nullptr, [](GameController*) { native_entry::reward(""); },
         [](const mv::json::Value& disk, int paid) {
             EXPECT_EQ(paid, 500);
             EXPECT_EQ(task(disk, "task_2", "progress"), 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameController* gc = freshStart(kMorning);
        if (c.before) c.before(gc);
        const int before = getInt(recordOnDisk(), "game_token");
        saves();
        c.operation(gc);
        EXPECT_EQ(saves(), 1);
        mv::json::Document disk = recordOnDisk();
        c.check(disk, getInt(disk, "game_token") - before);
    }
    // A first start: the set-up and the day's reset in one save.
    mv::takeLogLines();
    GameController::purgeInstance();
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    mv::SettingsStore::getInstance().reload();
    GameController::getInstance()->startUp();
    // The set-up, the reset and the song chosen for the first game in that one save: each save
    // waits for the disk, before the first screen.
    EXPECT_EQ(saves(), 1);
    mv::json::Document disk = recordOnDisk();
    EXPECT_TRUE(disk.HasMember("play_index"));
    EXPECT_EQ(getInt64(disk, "reset_report"), kDay);
    EXPECT_EQ(task(disk, "task_1", "id"), 1);
}

// A save that fails inside an operation leaves the whole operation off the disk, and the next
// save that works writes all of it.
TEST_F(RecordOperations, AFailedSaveLeavesTheWholeOperationOffTheDisk) {
    GameController* gc = freshStart(kMorning);
    mv::Clock::advance(600);
    const std::string before = readFile(recordPath());
    mv::file_faults::inject(mv::file_faults::Step::Rename, 1, GameController::kRecordFileName);
    gc->getFreeGift();
    EXPECT_EQ(readFile(recordPath()), before);
    EXPECT_FALSE(gc->progressKept());
    gc->addToken(0);
    EXPECT_TRUE(gc->progressKept());
    mv::json::Document disk = recordOnDisk();
    EXPECT_EQ(getInt(disk, "game_token"), 300);
    EXPECT_EQ(getInt(getMember(disk, "free_reward"), "reward_index"), 1);
}

// Records and settings written before the marks moved into the record: the day of the last
// reset, the sign-ins and the reminder choice are read from the settings once, so nothing is
// reset or paid again, and the next save carries them in the record.
TEST_F(RecordOperations, OlderRecordsTakeTheirMarksFromTheSettings) {
    const std::string oldRecord =
        R"({"game_token":900,"game_task":{"task_5":{"progress":8,"state":1,"id":5}},)"
        R"("free_reward":{"reward_index":2,"reward_time":)" +
        std::to_string(kMorning - 1800) + R"(},"is_used":true})";
    const std::string today = std::to_string(kDay), yesterday = std::to_string(kDay - 1);
    const struct {
        const char* name;
        std::string settings;  // "" = no settings file at all
        long long clock;
        bool resets;          // whether the start runs the daily reset
        bool signedToday;     // whether today's sign-in is already done
        int dayNumberToSign;  // what today's sign-in would be
    } cases[] = {
        {"same day, signed",
         R"({"reset_report":)" + today + R"(,"sign_)" + yesterday + R"(":3,"sign_)" + today +
             R"(":4,"can_post":true})",
         kMorning, false, true, 4},
        {"same day, not yet signed",
         R"({"reset_report":)" + today + R"(,"sign_)" + yesterday + R"(":3})", kMorning, false,
         false, 4},
        {"settings lost, the gift timer is from today", "", kMorning, false, false, 1},
        {"the next day", R"({"reset_report":)" + today + R"(,"sign_)" + today + R"(":2})",
         kMorning + 86400, true, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameController::purgeInstance();
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        writeFile(recordPath(), oldRecord);
        if (!c.settings.empty()) writeFile(dir_ + "/settings.json", c.settings);
        mv::SettingsStore::getInstance().reload();
        mv::Clock::set(c.clock);
        GameController* gc = boot();
        EXPECT_EQ(gc->getToken(), 900);
        EXPECT_EQ(gc->getTaskStatus(5), c.resets ? 0 : 1);
        EXPECT_EQ(gc->isSignToday(), c.signedToday);
        EXPECT_EQ(gc->signDayNumberForToday(), c.dayNumberToSign);
        gc->addToken(1);
        mv::json::Document disk = recordOnDisk();
        EXPECT_EQ(getInt64(disk, "reset_report"), GameController::dayIndexOf(c.clock));
        EXPECT_TRUE(getMember(disk, "sign_days").IsObject());
        if (c.signedToday) {
            EXPECT_EQ(getInt(getMember(disk, "sign_days"), today.c_str()), 4);
            EXPECT_TRUE(gc->canPost());
        }
        // Every key the old record had is still there, as it was.
        EXPECT_EQ(getInt(getMember(disk, "free_reward"), "reward_index"), c.resets ? 0 : 2);
    }
}

// Clock moves, each from a first start that took the day's sign-in (day 1 of the calendar) and
// with task 5 one game along. At every later start the player takes what is offered: the day's
// sign-in when the screen would open, and a free gift when one is due. The table says what each
// start pays and whether the day's reset ran (task 5 back to 0). Days only move forward: a start
// on a day before the last reset resets nothing and pays nothing, and going back and forward
// again pays nothing twice.
TEST_F(RecordOperations, ClockMovesPayOnlyForNewDays) {
    constexpr long long H = 3600, D = 86400;
    // 16:00 UTC starts a day; the month ends below are those of 2027.
    constexpr long long kJan31At1500 = 1801407600;  // day 3866, an hour before day 3867
    constexpr long long kFeb28At1559 = 1803830399;  // the last second of day 3894
    struct Start {
        long long clock;
        int paid;
        bool reset;
    };
    const struct {
        const char* name;
        long long first;  // the first start
        std::vector<Start> starts;
    } cases[] = {
        {"an hour later, the same day: the first gift is due",
         kMorning,
         {{kMorning + H, 200, false}}},
        {"back a day", kMorning, {{kMorning - D, 0, false}}},
        {"forward a day", kMorning, {{kMorning + D, 200, true}}},
        {"back a day, then forward again",
         kMorning,
         {{kMorning - D, 0, false}, {kMorning, 0, false}}},
        {"forward a day, back, forward again",
         kMorning,
         {{kMorning + D, 200, true}, {kMorning, 0, false}, {kMorning + D, 0, false}}},
        {"five flips between two days",
         kMorning,
         {{kMorning + D, 200, true},
          {kMorning, 0, false},
          {kMorning + D, 0, false},
          {kMorning, 0, false},
          {kMorning + D, 0, false}}},
        {"back a year", kMorning, {{kMorning - 365 * D, 0, false}}},
        {"forward a week: the calendar starts again", kMorning, {{kMorning + 7 * D, 100, true}}},
        {"forward two days in one", kMorning, {{kMorning + 2 * D, 100, true}}},
        {"16:00 UTC: 15:59:59 then 16:00:00",
         kFeb28At1559,
         {{kFeb28At1559, 0, false}, {kFeb28At1559 + 1, 200, true}}},
        {"16:00 UTC, back: 16:00:00 then 15:59:59",
         kFeb28At1559 + 1,
         {{kFeb28At1559, 0, false}, {kFeb28At1559 + 1, 0, false}}},
        {"a month end: 31 January 15:00 to 16:30 UTC",
         kJan31At1500,
         {{kJan31At1500 + 90 * 60, 200, true}}},
        {"gifts: one due, the clock back two hours, forward to the same moment, then the next",
         kMorning,
         {{kMorning + 600, 200, false},
          {kMorning - 2 * H, 0, false},
          {kMorning + 600, 0, false},
          {kMorning + 1500, 200, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameController* gc = freshStart(c.first);
        ASSERT_FALSE(gc->isSignToday());
        gc->daySign(gc->gameDay(), gc->signDayNumberForToday());
        ASSERT_EQ(gc->getToken(), 200);
        gc->checkTask(5, 1);
        int step = 0;
        for (const Start& s : c.starts) {
            SCOPED_TRACE("start " + std::to_string(++step));
            mv::Clock::set(s.clock);
            gc = boot();
            const int before = gc->getToken();
            if (!gc->isSignToday()) gc->daySign(gc->gameDay(), gc->signDayNumberForToday());
            if (gc->hasFreeGift()) gc->getFreeGift();
            EXPECT_EQ(gc->getToken() - before, s.paid);
            EXPECT_EQ(gc->getTaskProgress(5) == 0, s.reset);
            if (gc->getTaskProgress(5) == 0) gc->checkTask(5, 1);
            // Whatever the screen asks, a day the game has left is never paid.
            const int tokens = gc->getToken();
            gc->daySign(GameController::today() - 1, 1);
            gc->daySign(gc->gameDay(), 7);
            EXPECT_EQ(gc->getToken(), tokens);
        }
    }
}

// A day of the last reset years ahead of the clock is a damaged mark, not a clock put forward
// and back: the day turns over as usual instead of never again. Within a year it stands.
TEST_F(RecordOperations, AResetMarkFarAheadOfTheClockIsDamage) {
    const struct {
        long long mark;
        bool resets;
    } cases[] = {
        {kDay + 1, false}, {kDay + 366, false}, {kDay + 367, true}, {9223372036854775807LL, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mark);
        freshStart(kMorning);
        writeFile(recordPath(),
                  R"({"is_used":true,"game_task":{"task_5":{"progress":3,"state":0,"id":5}},)"
                  R"("reset_report":)" +
                      std::to_string(c.mark) + "}");
        GameController* gc = boot();
        EXPECT_EQ(gc->getTaskProgress(5), c.resets ? 0 : 3);
        EXPECT_EQ(gc->gameDay(), c.resets ? kDay : c.mark);
    }
}

// A record of megabytes (a long list of songs, a damaged file) costs one short log line a save
// and a start, not the record itself.
TEST_F(RecordOperations, SavesAndStartsLogOneShortLine) {
    freshStart(kMorning);
    const std::string big(2 * 1024 * 1024, 'x');
    writeFile(recordPath(),
              R"({"is_used":true,"reset_report":3800,"game_token":5,"note":")" + big + R"("})");
    mv::takeLogLines();
    GameController* gc = boot();
    int readLines = 0;
    for (const std::string& line : mv::takeLogLines()) {
        EXPECT_LT(line.size(), 300u) << line.substr(0, 80);
        readLines += line.rfind("游戏记录数据:", 0) == 0;
    }
    EXPECT_EQ(readLines, 1);
    gc->addToken(1);
    const std::vector<std::string> lines = mv::takeLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("游戏记录储存:", 0), 0u);
    EXPECT_NE(lines[0].find(" bytes, 6 tokens"), std::string::npos) << lines[0];
    EXPECT_LT(lines[0].size(), 300u);
    EXPECT_EQ(getInt(recordOnDisk(), "game_token"), 6);
}
