/*
 * Checks the player's record: what a first start writes, what a new day clears, and what survives
 * torn files or failed saves. Tests change the record through the controller, then look at its
 * values in memory or read the file back, and boot again where the load path matters. The clock,
 * the device language and the files in the test directory are set by hand before a boot, since
 * that is when the controller reads the record and applies the daily reset. The later tests cover
 * the score rules and texts of common_function, which mostly need no record.
 */
#include "controller_env.h"

#include "controller/common_function.h"
#include "engine/platform/SettingsStore.h"

#include <csignal>
#include <filesystem>

#include <sys/resource.h>

using namespace controller_test;
using mv::json::getBool;
using mv::json::getDouble;
using mv::json::getInt;
using mv::json::getInt64;
using mv::json::getMember;

namespace {

class RecordTest : public ControllerTest {};

// Returns full paths so the caller can read the files, but matches on the file name alone, so a
// directory name holding the same text cannot match. A directory is listed in no fixed order,
// hence the sort.
std::vector<std::string> asideFiles(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        std::string n = e.path().filename().string();
        if (n.find(".damaged-") != std::string::npos) names.push_back(e.path().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST_F(RecordTest, FirstStartWritesTheFirstStartRecordAfterTheDailyReset) {
    boot();
    mv::json::Document r = recordOnDisk();
    ASSERT_TRUE(r.IsObject());
    EXPECT_EQ(getInt(r, "game_token"), 100);
    EXPECT_TRUE(getBool(r, "play_mode"));
    EXPECT_EQ(getInt(r, "sound_type"), 0);
    EXPECT_EQ(getInt(r, "block_theme"), 0);
    EXPECT_FALSE(getBool(r, "has_comment"));
    EXPECT_TRUE(getBool(r, "is_used"));
    EXPECT_EQ(getInt64(r, "first_login_time"), kMorning);
    EXPECT_EQ(getInt(r, "game_language"), 0);  // the device language "en" is stored
    const auto& musics = getMember(r, "game_musics");
    for (const char* free : {"three", "two", "broken"}) {
        EXPECT_TRUE(getBool(getMember(musics, free), "owned")) << free;
        EXPECT_TRUE(getBool(getMember(musics, free), "selected")) << free;
    }
    EXPECT_FALSE(getBool(getMember(musics, "priced"), "owned"));
    EXPECT_FALSE(getBool(getMember(musics, "priced"), "selected"));
    const auto& scores = getMember(r, "game_scores");
    EXPECT_EQ(scores.MemberCount(), 4u);
    // The entries are compared as text, so member order and number form count too: a zero written
    // as 0.0 would fail here although getDouble would read it as equal.
    for (const char* id : {"classic_25", "arcade_1", "classic_50", "rush_1"}) {
        EXPECT_EQ(mv::json::toCompactString(getMember(scores, id)),
                  R"({"daily_report":0,"report":0,"count":0,"tap_count":0})");
    }
    for (int n = 1; n <= 5; ++n) {
        std::string key = "task_" + std::to_string(n);
        EXPECT_EQ(mv::json::toCompactString(getMember(getMember(r, "game_task"), key.c_str())),
                  "{\"progress\":0,\"state\":0,\"id\":" + std::to_string(n) + "}");
    }
    EXPECT_EQ(getInt(getMember(r, "free_reward"), "reward_index"), 0);
    EXPECT_EQ(getInt64(getMember(r, "free_reward"), "reward_time"), kMorning);
    EXPECT_EQ(getInt64(r, "reset_report"), kDay);  // the day's reset is marked in the record
}

// A Japanese device reports "ja", which the game spells "jp".
TEST_F(RecordTest, DeviceLanguagePreselectsOnlyAKnownLanguage) {
    // "fr" and "en" both end at index 0, so the index alone cannot tell an unknown language from
    // English. Only the stored flag shows that "fr" was left open and 0 is merely the default.
    struct Case {
        const char* device;
        bool stored;
        int index;
    } cases[] = {{"zh", true, 1}, {"fr", false, 0}, {"ja", true, 2}, {"en", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        // Each case must be a first start. A record or backup left by the case before would bring
        // its own game_language, and the device language would not be what is tested.
        for (const auto& e : std::filesystem::directory_iterator(dir_)) {
            std::filesystem::remove(e.path());
        }
        mv::setDeviceLanguageOverride(c.device);
        GameController* gc = boot();
        EXPECT_EQ(mv::json::hasMember(gc->getRecord(), "game_language"), c.stored);
        EXPECT_EQ(gc->getCurrentLanguage(), c.index);
    }
}

TEST_F(RecordTest, SecondStartOnTheSameDayChangesNothingDaily) {
    GameController* gc = boot();
    gc->setGameMode("Arcade");
    gc->addReport("arcade_1", 120.f);
    gc->checkTask(5, 2);
    // Taken from memory before the restart and compared with the file after it, so this also
    // proves that the score and task changes had reached the disk.
    std::string before = mv::json::toCompactString(gc->getRecord());
    mv::Clock::advance(3600);
    gc = boot();
    mv::json::Document r = recordOnDisk();
    EXPECT_EQ(getDouble(getMember(getMember(r, "game_scores"), "arcade_1"), "daily_report"), 120.0);
    EXPECT_EQ(getInt(getMember(getMember(r, "game_task"), "task_5"), "progress"), 2);
    EXPECT_EQ(getInt64(getMember(r, "free_reward"), "reward_time"), kMorning);
    // Only the song position moves on at a start.
    mv::json::Document expected;
    mv::json::parse(expected, before);
    // The copy uses the allocator of expected because a RapidJSON value must live in the memory of
    // the document that holds it. With play_index evened out, any other difference between the two
    // texts fails the test.
    expected["play_index"].CopyFrom(r["play_index"], expected.GetAllocator());
    EXPECT_EQ(mv::json::toCompactString(r), mv::json::toCompactString(expected));
}

TEST_F(RecordTest, NextDayZeroesDailyBestsAndTasksAndKeepsBests) {
    GameController* gc = boot();
    gc->setGameMode("Arcade");
    gc->addReport("arcade_1", 300.f);
    gc->checkTask(5, 3);
    gc->getFreeGift();
    // Days are counted in steps of 86400 seconds from kDayEpoch, so this is the very first second
    // of day kDay + 1. An off-by-one at the boundary would leave yesterday's values standing.
    mv::Clock::set(GameController::kDayEpoch + (kDay + 1) * 86400);  // 16:00 UTC: the next day
    gc = boot();
    const auto& entry = getMember(getMember(gc->getRecord(), "game_scores"), "arcade_1");
    EXPECT_EQ(getDouble(entry, "daily_report"), 0.0);
    EXPECT_EQ(getDouble(entry, "report"), 300.0);
    EXPECT_EQ(getInt(entry, "count"), 1);
    EXPECT_EQ(gc->getTaskProgress(5), 0);
    // Task 4 was not moved by a checkTask call here: addReport counts a finished game towards it,
    // so its progress must be cleared along with task 5.
    EXPECT_EQ(gc->getTaskProgress(4), 0);
    EXPECT_EQ(getInt(getMember(gc->getRecord(), "free_reward"), "reward_index"), 0);
    // The first game of the new day sets the daily best whatever the all-time best is.
    gc->addReport("arcade_1", 10.f);
    EXPECT_EQ(gc->getDailyReport("arcade_1"), 10.0);
    EXPECT_EQ(gc->getReport("arcade_1"), 300.0);
}

TEST_F(RecordTest, AddReportKeepsBestsByTheModeRuleAndCountsTask4Once) {
    GameController* gc = boot();
    gc->setGameMode("Classic");
    // Classic scores are times, so lower wins. 12.5 sets the best, 13.0 is slower, 0 is no result
    // and must not win as the lowest number, and 11.9 beats 12.5. The last expectation is written
    // 11.9f because the float widened to double differs from the double 11.9.
    struct Step {
        float score;
        double best;
        double daily;
    } steps[] = {
        {12.5f, 12.5, 12.5}, {13.0f, 12.5, 12.5}, {0.f, 12.5, 12.5}, {11.9f, 11.9f, 11.9f}};
    for (const Step& s : steps) {
        gc->addReport("classic_25", s.score);
        EXPECT_DOUBLE_EQ(gc->getReport("classic_25"), s.best) << s.score;
        EXPECT_DOUBLE_EQ(gc->getDailyReport("classic_25"), s.daily) << s.score;
    }
    const auto& entry = getMember(getMember(gc->getRecord(), "game_scores"), "classic_25");
    // Games that set no best count as well, even the one with score 0, so four reports give 4.
    // Task 4 stops at 1 after the first.
    EXPECT_EQ(getInt(entry, "count"), 4);
    EXPECT_EQ(gc->getTaskProgress(4), 1);
    EXPECT_EQ(gc->getTaskStatus(4), 1);
    // A game without an entry gets one.
    gc->addReport("unknown_game", 5.f);
    EXPECT_EQ(gc->getReport("unknown_game"), 5.0);
}

TEST_F(RecordTest, DamagedRecordFallsBackToTheBackupAndKeepsTheBytes) {
    GameController* gc = boot();
    gc->addToken(50);                               // 150 saved; the file before it is the backup
    gc->addToken(25);                               // 175 saved; the backup holds 150
    writeFile(recordPath(), "{\"game_token\": 9");  // torn by someone else
    gc = boot();
    // The backup runs one save behind the record, so the fallback costs the last change: 150 comes
    // back and the 25 added after it are lost.
    EXPECT_EQ(gc->getToken(), 150);
    std::vector<std::string> aside = asideFiles(dir_);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(aside[0]), "{\"game_token\": 9");
    // The restored record is saved again, and the backup is still the good one.
    EXPECT_EQ(getInt(recordOnDisk(), "game_token"), 150);
    // This save gives 151 and turns the file before it into the backup. That must be the restored
    // 150; had the torn bytes been rotated in instead, no good copy would be left.
    gc->addToken(1);
    mv::json::Document backup;
    ASSERT_TRUE(mv::json::parse(backup, readFile(recordPath() + ".backup")));
    EXPECT_EQ(getInt(backup, "game_token"), 150);
}

TEST_F(RecordTest, RecordUnreadableInBothFilesIsKeptAsideBeforeAFreshStart) {
    boot();
    writeFile(recordPath(), "not json");
    writeFile(recordPath() + ".backup", "[1,2,3]");  // parses, but is no record
    GameController* gc = boot();
    EXPECT_EQ(gc->getToken(), 100);
    std::vector<std::string> aside = asideFiles(dir_);
    ASSERT_EQ(aside.size(), 2u);
    // Which damaged file sorts first depends on the names they were given, so the contents are
    // sorted before comparing. "[" comes before "n" in ASCII.
    std::vector<std::string> bytes = {readFile(aside[0]), readFile(aside[1])};
    std::sort(bytes.begin(), bytes.end());
    EXPECT_EQ(bytes, (std::vector<std::string>{"[1,2,3]", "not json"}));
    bool logged = false;
    for (const std::string& line : mv::takeLogLines()) {
        logged = logged || line.find("cannot be read, kept as") != std::string::npos;
    }
    EXPECT_TRUE(logged);
}

TEST_F(RecordTest, FailedSaveKeepsThePreviousFileAndTheNextSaveCatchesUp) {
    GameController* gc = boot();
    std::string before = readFile(recordPath());
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. Ignored, it
    // lets the write fail with an error that the save code can report.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = saved;
    // Only the soft limit is lowered. An unprivileged process may raise that again up to the hard
    // limit, but could not undo a lowered hard limit.
    tiny.rlim_cur = 16;  // the disk is full
    setrlimit(RLIMIT_FSIZE, &tiny);
    gc->addToken(7);
    bool savedOk = gc->saveReport();
    // Restored before the first check, because the limit holds for the whole process and would
    // also hit test output sent to a file. The signal handler goes back last, once large writes
    // work again.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(savedOk);
    EXPECT_EQ(readFile(recordPath()), before);
    EXPECT_EQ(gc->getToken(), 107);  // memory stays current
    gc->addToken(1);
    EXPECT_EQ(getInt(recordOnDisk(), "game_token"), 108);
}

TEST_F(RecordTest, RecordTimesAre64Bit) {
    // 4102444800 is above 2147483647, the largest signed 32-bit value, so a time squeezed through
    // an int anywhere on the way to the file would come back wrong.
    mv::Clock::set(4102444800LL + 3600);  // 2100
    GameController* gc = boot();
    EXPECT_EQ(getInt64(recordOnDisk(), "first_login_time"), 4102444800LL + 3600);
    EXPECT_TRUE(gc->hasFreeGift() == false);
    EXPECT_DOUBLE_EQ(gc->timeToFreeGift(), 600.0);
}

TEST_F(RecordTest, UserDataReadsTypedValuesWithDefaults) {
    GameController* gc = boot();
    // A key that was not set reads as the zero of the type asked for, so callers need no check of
    // their own.
    EXPECT_EQ(getInt(gc->getUserData("sign_12345", DATA_TYPE_INT)), 0);
    gc->setUserData("s", mv::json::Value("text"));
    gc->setUserData("d", mv::json::Value(2.5));
    gc->setUserData("b", mv::json::Value(true));
    gc->setUserData("n", mv::json::Value());  // a kind the store does not keep
    EXPECT_EQ(mv::json::getString(gc->getUserData("s", DATA_TYPE_STRING)), "text");
    EXPECT_EQ(getDouble(gc->getUserData("d", DATA_TYPE_DOUBLE)), 2.5);
    EXPECT_TRUE(getBool(gc->getUserData("b", DATA_TYPE_BOOL)));
    EXPECT_FALSE(mv::SettingsStore::getInstance().hasKey("n"));
    // "s" does hold a text, so the null comes from the unknown type and not from a missing key.
    EXPECT_TRUE(gc->getUserData("s", static_cast<DATA_TYPE>(7)).IsNull());
}

TEST(ControllerScoreRules, BestsFormatsAndShortfalls) {
    common_function* f = common_function::instance();
    // For Classic a lower score wins, a score of 0 does not count, and a best of 0 means none yet,
    // so 5 beats it. The other types need a strictly higher score: 300 against 300 is no new best.
    struct Over {
        float score, best;
        const char* type;
        bool over;
    } overs[] = {
        {11.9f, 12.5f, "Classic", true}, {13.0f, 12.5f, "Classic", false},
        {0.f, 12.5f, "Classic", false},  {5.f, 0.f, "Classic", true},
        {0.f, 0.f, "Arcade", false},     {301.f, 300.f, "Arcade", true},
        {300.f, 300.f, "Arcade", false}, {299.f, 300.f, "Color", false},
    };
    for (const Over& o : overs) {
        EXPECT_EQ(f->isOverScore(o.score, o.best, o.type), o.over)
            << o.type << " " << o.score << " vs " << o.best;
    }
    // Times and rates are rounded to two decimals, 12.345 to 12.35, while the others drop the
    // fraction, 87.9 to 87.
    struct Format {
        float score;
        const char* type;
        const char* text;
    } formats[] = {
        {12.345f, "Classic", "12.35s"}, {3.456f, "Rush", "3.46/s"}, {87.9f, "Color", "87M"},
        {87.9f, "Heartbeat", "87M"},    {87.9f, "Arcade", "87"},    {0.f, "Limit", "0"},
    };
    for (const Format& c : formats) EXPECT_EQ(f->scoreFormat(c.score, c.type), c.text) << c.type;
}

TEST_F(RecordTest, ShortfallTextsFillTheTranslatedFormatSafely) {
    boot();
    common_function* f = common_function::instance();
    // Classic takes the best from the score, 13.5 - 12.25 = 1.25, because a longer time is worse.
    // The others take the score from the best: 42.9 - 10 = 32.9, shown as 32.
    EXPECT_EQ(f->diffScore(13.5f, 12.25f, "Classic"), "-1.25s short");
    EXPECT_EQ(f->diffScore(2.f, 3.5f, "Rush"), "1.50/s short");
    EXPECT_EQ(f->diffScore(10.f, 42.9f, "Color"), "32M short");
    // The number goes into the placeholder that fits it; any other stands as it is.
    EXPECT_EQ(f->diffScore(10.f, 42.f, "Arcade"), "%s 32 short");
}

TEST_F(RecordTest, ReportCardTextsOnlyForPlayedGames) {
    GameController* gc = boot();
    gc->setGameMode("Classic");
    gc->addReport("classic_25", 12.345f);
    // The "x" values show that the call fills all five strings. For a game without an entry it
    // must leave them alone, which "kept" checks below.
    std::string mode = "x", value = "x", best = "x", count = "x", taps = "x";
    gc->getReport("classic_25", mode, value, best, count, taps);
    EXPECT_EQ(mode + "|" + value + "|" + best + "|" + count + "|" + taps,
              "Classic|25 tiles|12.35s|1|0");
    mode = "kept";
    gc->getReport("no_such_game", mode, value, best, count, taps);
    EXPECT_EQ(mode, "kept");
}

// A record damaged by hand or by a broken disk can hold counts at the very end of their range;
// one more game must not overflow them.
TEST_F(RecordTest, CountsAtTheEndOfTheirRangeDoNotOverflow) {
    // Written before the first boot so that the controller loads it as an existing record.
    // 2147483647 is the largest 32-bit int, so a plain + 1 would be signed overflow, which is
    // undefined in C++.
    writeFile(recordPath(), R"({"is_used":true,"game_token":2147483647,
        "game_scores":{"arcade_1":{"report":1,"daily_report":1,"count":2147483647,
                                   "tap_count":2147483647}}})");
    GameController* gc = boot();
    gc->setGameMode("Arcade");
    gc->addReport("arcade_1", 5.f);
    const auto& entry = getMember(getMember(gc->getRecord(), "game_scores"), "arcade_1");
    EXPECT_EQ(getInt(entry, "count"), 2147483647);
    EXPECT_EQ(getInt(entry, "tap_count"), 2147483647);
    // A full counter must not block the rest of the update: 5 beats the stored 1 and still becomes
    // the best.
    EXPECT_DOUBLE_EQ(getDouble(entry, "report"), 5.0);
    gc->addToken(1);
    EXPECT_EQ(gc->getToken(), 2147483647);
}
