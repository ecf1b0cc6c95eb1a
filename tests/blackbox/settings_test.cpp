// The settings page, the language list and the report card through the driver: the sound
// button's caption and click, the review button a day after the first start, a new language
// for the whole main scene that outlives a restart, and the rows of the report card.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/DriverProcess.h"
#include "support/DriverQueries.h"

using testsupport::DriverProcess;
using testsupport::shown;
using testsupport::TempDir;
using testsupport::textOf;

namespace {

// Falls on day 2693 of the count in signedInOn: (1700000000 - 1467302400) / 86400 = 2693, with
// 22400 seconds of that day gone.
constexpr long long kFirstStart = 1700000000;

// The day of `clock` counts as signed in already, so the daily sign-in keeps out of the way;
// whatever else the settings file holds stays.
void signedInOn(const TempDir& dir, long long clock) {
    const std::string path = dir.path() + "/settings.json";
    std::stringstream text;
    // Where the file does not exist yet nothing is read, the parse fails and the document is no
    // object, so an empty one is begun below.
    text << std::ifstream(path).rdbuf();
    rapidjson::Document settings;
    settings.Parse(text.str().c_str());
    if (!settings.IsObject()) settings.SetObject();
    // Whole days since 1467302400, which is a 16:00 UTC, so the day turns at that hour and not at
    // midnight. For kFirstStart the key is sign_2693.
    const std::string key = "sign_" + std::to_string((clock - 1467302400) / 86400);
    // AddMember does not look for a member of the same name, so without this test a second start
    // in the same folder would store the key twice.
    if (!settings.HasMember(key.c_str())) {
        settings.AddMember(rapidjson::Value(key.c_str(), settings.GetAllocator()),
                           rapidjson::Value(1), settings.GetAllocator());
    }
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    settings.Accept(writer);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the driver is started.
    std::ofstream(path, std::ios::trunc) << out.GetString();
}

// Writes the settings file as a side effect, before the DriverProcess built from the result
// starts. Calling it again with the same dir is how the tests restart the game: the folder carries
// over and the clock and seed stay the same.
std::vector<std::string> args(const TempDir& dir, long long clock = kFirstStart) {
    signedInOn(dir, clock);
    return {"--writable", dir.path(), "--clock", std::to_string(clock), "--seed", "3"};
}

std::vector<int> screens(DriverProcess& drive) {
    rapidjson::Document state = drive.ok("state");
    std::vector<int> keys;
    for (const auto& k : state["screens"].GetArray()) keys.push_back(k.GetInt());
    return keys;
}

// Returns a copy, since GetString points into the document, which is gone once the function
// returns.
std::string language(DriverProcess& drive) {
    rapidjson::Document state = drive.ok("state");
    return state["language"].GetString();
}

// A key that is missing or not a whole number gives -12345, which no test expects, so the
// comparison fails with a readable value instead of tripping RapidJSON's own assertion.
int recordInt(DriverProcess& drive, const char* key) {
    rapidjson::Document answer = drive.ok("record");
    const rapidjson::Value& record = answer["record"];
    return record.HasMember(key) && record[key].IsInt() ? record[key].GetInt() : -12345;
}

// "player:path" of each sound started since the last look.
std::vector<std::string> sounds(DriverProcess& drive) {
    rapidjson::Document answer = drive.ok("sounds");
    std::vector<std::string> out;
    for (const auto& s : answer["sounds"].GetArray()) {
        out.push_back(std::string(s["player"].GetString()) + ":" + s["path"].GetString());
    }
    return out;
}

// The frames after the tap let a page open or close before the caller looks. Ticking a language
// row gets by with 10, the rebuilt main scene is given 90.
void press(DriverProcess& drive, const std::string& path, int frames = 60) {
    drive.ok("tap-node " + path);
    drive.ok("frames " + std::to_string(frames));
}

// Sets one whole-number key of the record file, as a hand edit or a damaged disk would.
void editRecord(const std::string& dir, const char* key, int value) {
    // Belongs between two runs: the test calls this after the first driver has quit and before the
    // next one starts from the edited record.
    const std::string path = dir + "/report_new.json";
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document record;
    record.Parse(text.str().c_str());
    // ASSERT needs a function returning void and leaves just this one; the calling test goes on.
    ASSERT_TRUE(record.IsObject());
    // The old value goes first, because AddMember would append a second member of the same name
    // rather than replace it.
    record.RemoveMember(key);
    record.AddMember(rapidjson::Value(key, record.GetAllocator()), rapidjson::Value(value),
                     record.GetAllocator());
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    record.Accept(writer);
    std::ofstream(path, std::ios::trunc) << out.GetString();
}

// The device speaks English, whatever the machine running the tests is set to.
void englishDevice() {
    // LC_ALL outranks LANG and the other LC_ variables, and the last argument replaces a value
    // already set. Tests call this before they start a driver, because a child process gets its
    // environment at launch.
    setenv("LC_ALL", "C.UTF-8", 1);
}

}  // namespace

// One full round of presses from the piano style of a fresh record, then a second run that starts
// from a style out of range. Caption, click and stored sound_type have to agree after a press.
TEST(SettingsPage, SoundButtonCyclesThroughTheStylesWithTheClickOfEachNewOne) {
    TempDir dir;
    {
        DriverProcess drive(args(dir));
        drive.ok("frames 60");
        press(drive, "settingBtn");
        EXPECT_EQ(textOf(drive, "btn_sound/sound_text"), "Sound: Piano");
        struct Step {
            int type;
            const char* caption;
            std::vector<std::string> click;
        } steps[] = {
            {1, "Sound: Default", {"effect:sounds/touch.m4a"}},
            {2, "Sound: Typewriter", {"effect:sounds/typewriter.wav"}},
            {3, "Sound: OFF", {}},
            {0, "Sound: Piano", {"piano"}},
        };
        // The table is in press order: the stored type goes 1, 2, 3 and wraps to 0.
        for (const Step& s : steps) {
            SCOPED_TRACE(s.caption);
            // Throws away what was heard so far, so that the next look holds the sounds of this
            // tap alone.
            sounds(drive);
            drive.ok("tap-node btn_sound");
            std::vector<std::string> heard = sounds(drive);
            // "piano" is a marker of this table and not a path. Which Alto note sounds is left
            // open, so the check asks for exactly one sound with the right beginning; the other
            // styles must match in full, and OFF must give an empty list.
            if (s.click == std::vector<std::string>{"piano"}) {
                ASSERT_EQ(heard.size(), 1u);
                // rfind from position 0 can match at the very start or not at all, which makes it
                // a starts-with test.
                EXPECT_EQ(heard[0].rfind("audio:sounds/Piano_mp3/Alto_", 0), 0u) << heard[0];
            } else {
                EXPECT_EQ(heard, s.click);
            }
            EXPECT_EQ(textOf(drive, "btn_sound/sound_text"), s.caption);
            EXPECT_EQ(recordInt(drive, "sound_type"), s.type);
            drive.ok("frames 10");
        }
        EXPECT_EQ(drive.quit(), 0);
    }
    // A style the table does not have, from a damaged record: the page says piano and the next
    // press goes on to the default sound.
    editRecord(dir.path(), "sound_type", 9);
    DriverProcess drive(args(dir));
    drive.ok("frames 60");
    press(drive, "settingBtn");
    EXPECT_EQ(textOf(drive, "btn_sound/sound_text"), "Sound: Piano");
    sounds(drive);
    drive.ok("tap-node btn_sound");
    // The 9 is treated like piano's 0, so one press leads to 1 and not to 10.
    EXPECT_EQ(sounds(drive), std::vector<std::string>{"effect:sounds/touch.m4a"});
    EXPECT_EQ(recordInt(drive, "sound_type"), 1);
    EXPECT_EQ(drive.quit(), 0);
}

// The desktop has no store page and no other games to show: the review button stays away even
// once it is due, and so does "More games".
TEST(SettingsPage, NoReviewNorMoreGamesOnTheDesktopEvenOnceTheReviewIsDue) {
    TempDir dir;
    DriverProcess drive(args(dir));
    drive.ok("frames 30");
    rapidjson::Document answer = drive.ok("record");
    const long long first = answer["record"]["first_login_time"].GetInt64();
    EXPECT_EQ(first, kFirstStart);
    struct Case {
        // 86399 and 86400 lie on either side of one full day after the first start; the expected
        // answer is false on both sides.
        long long after;
        bool shown;
    } cases[] = {{0, false}, {86399, false}, {86400, false}, {3 * 86400, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        drive.ok("clock set " + std::to_string(first + c.after));
        press(drive, "settingBtn");
        // Proves that the page is open; on a closed page the two checks for absent buttons would
        // pass without saying anything.
        EXPECT_TRUE(shown(drive, "btn_sound"));
        EXPECT_EQ(shown(drive, "btn_common"), c.shown);
        EXPECT_FALSE(shown(drive, "btn_more"));
        press(drive, "closeBtn");
        EXPECT_FALSE(shown(drive, "btn_sound"));
    }
    EXPECT_EQ(drive.quit(), 0);
}

// Both cases share one folder, so the second starts in the Chinese the first one saved and changes
// from there to Japanese.
TEST(LanguageList, OkRebuildsTheMainSceneInTheChosenLanguageAndARestartKeepsIt) {
    englishDevice();
    TempDir dir;
    struct Case {
        int row;
        const char* code;
        const char* play;
        const char* settings;
    } cases[] = {{1, "zh", "开始游戏", "设置"}, {2, "jp", "プレイ", "設定"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        {
            DriverProcess drive(args(dir));
            drive.ok("frames 60");
            press(drive, "settingBtn");
            press(drive, "btn_language");
            press(drive, "language_" + std::to_string(c.row), 10);
            // The tick follows the tap on the row; the language itself changes with done_btn
            // below.
            EXPECT_TRUE(shown(drive, "language_" + std::to_string(c.row) + "/check_image"));
            press(drive, "done_btn", 90);
            EXPECT_EQ(language(drive), c.code);
            // A new main scene, the settings page and the list gone with the old one.
            EXPECT_EQ(screens(drive), (std::vector<int>{100, 1600}));
            EXPECT_EQ(textOf(drive, "startBtn"), c.play);
            press(drive, "settingBtn");
            EXPECT_EQ(textOf(drive, "setting/title"), c.settings);
            EXPECT_EQ(drive.quit(), 0);
        }
        // The device still says English, so the chosen language can come back here only from what
        // the first run saved.
        DriverProcess drive(args(dir));
        drive.ok("frames 60");
        EXPECT_EQ(language(drive), c.code);
        EXPECT_EQ(textOf(drive, "startBtn"), c.play);
        EXPECT_EQ(drive.quit(), 0);
    }
}

TEST(LanguageList, CloseKeepsTheLanguageAndTheNextOpeningTicksItAgain) {
    englishDevice();
    TempDir dir;
    DriverProcess drive(args(dir));
    drive.ok("frames 60");
    press(drive, "settingBtn");
    press(drive, "btn_language");
    EXPECT_TRUE(shown(drive, "language_0/check_image"));
    press(drive, "language_2", 10);
    EXPECT_TRUE(shown(drive, "language_2/check_image"));
    EXPECT_FALSE(shown(drive, "language_0/check_image"));
    press(drive, "language/close_btn");
    // The list is closed but the settings page is still open, so btn_language can be pressed again
    // below without another settingBtn.
    EXPECT_EQ(screens(drive), (std::vector<int>{100, 1500, 1600}));
    EXPECT_EQ(language(drive), "en");
    EXPECT_EQ(recordInt(drive, "game_language"), 0);
    EXPECT_EQ(textOf(drive, "btn_language/label"), "Language");
    // A new opening ticks the language in use, row 0, and forgets row 2, which was ticked but not
    // confirmed.
    press(drive, "btn_language");
    EXPECT_TRUE(shown(drive, "language_0/check_image"));
    EXPECT_FALSE(shown(drive, "language_2/check_image"));
    EXPECT_EQ(drive.quit(), 0);
}

namespace {

// The five texts of a game's row, "mode|variant|best|plays|taps".
std::string row(DriverProcess& drive, const std::string& id) {
    std::string out;
    // The not-played text makes a sixth field after the taps. A fresh row reads "Classic|25||||Not
    // played yet", with best, plays and taps empty; a played one ends in "|" because the sixth is
    // empty.
    const char* parts[] = {"row_mode",  "row_variant", "row_best",
                           "row_plays", "row_taps",    "row_not_played"};
    for (const char* part : parts) {
        if (part != parts[0]) out += "|";
        out += textOf(drive, "report_" + id + "/" + part);
    }
    return out;
}

// The rows of the list in view, by name, top first.
std::vector<std::string> rowsInView(DriverProcess& drive) {
    rapidjson::Document list = drive.ok("node report_list");
    // The rect is x, y, width, height with y growing upwards, so the top edge is y plus height.
    const auto& r = list["rect"].GetArray();
    const double top = r[1].GetDouble() + r[3].GetDouble();
    const double bottom = r[1].GetDouble();
    std::vector<std::pair<double, std::string>> rows;
    for (const auto& name : list["children"].GetArray()) {
        rapidjson::Document cell = drive.ok(std::string("node ") + name.GetString());
        const double y = cell["rect"][1].GetDouble() + cell["rect"][3].GetDouble() / 2;
        // A row counts as in view when its centre lies inside the list, even if part of it is cut
        // off. Storing -y makes the ascending sort put the highest row first: centres 900 and 700
        // become -900 and -700.
        if (y < top && y > bottom) rows.emplace_back(-y, name.GetString());
    }
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> names;
    for (auto& entry : rows) names.push_back(entry.second);
    return names;
}

// Plays one whole game from the main page and comes back to it, so that two calls can follow one
// another.
void playClassic25(DriverProcess& drive) {
    drive.ok("start classic_25");
    drive.ok("frames 60");
    drive.ok("bot on");
    // The bot gets at most 40 times 30, or 1200, frames; the scene name turning back to "main"
    // tells that the game is over.
    for (int i = 0; i < 40; ++i) {
        drive.ok("frames 30");
        rapidjson::Document state = drive.ok("state");
        if (std::string(state["scene"].GetString()) == "main") break;
    }
    drive.ok("bot off");
    drive.ok("frames 120");
    press(drive, "result/back_btn");
}

}  // namespace

// A game not played yet keeps its row, named, and says so.
TEST(ReportCard, NamedRowsNotPlayedYetForAFreshPlayerAndTheRowOfTwoGamesPlayed) {
    englishDevice();
    TempDir dir;
    DriverProcess drive(args(dir));
    drive.ok("frames 60");
    press(drive, "settingBtn");
    press(drive, "btn_profile");
    const std::vector<std::string> top = rowsInView(drive);
    // Guards the begin() + 5 and the top[i] below, which need five rows.
    ASSERT_GE(top.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(top.begin(), top.begin() + 5),
              (std::vector<std::string>{"report_classic_25", "report_classic_50",
                                        "report_classic_100", "report_arcade", "report_limit_15"}));
    const char* const fresh[] = {"Classic|25||||Not played yet", "Classic|50||||Not played yet",
                                 "Classic|100||||Not played yet", "Arcade|Normal||||Not played yet",
                                 "Time Limit|15s||||Not played yet"};
    // substr(7) cuts off "report_", since row() puts that prefix on again.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(row(drive, top[i].substr(7)), fresh[i]) << top[i];
    // A finger drags the list up to its last row: the catalogue's last game, Practice's Slow
    // at full speed.
    for (int i = 0; i < 6; ++i) {
        // The finger goes from y 400 to 1400, 1000 units upwards, in two moves; six such drags
        // bring the list to its end.
        drive.ok("down 0 621 400");
        drive.ok("move 0 621 900");
        drive.ok("move 0 621 1400");
        drive.ok("up 0 621 1400");
        drive.ok("frames 20");
    }
    const std::vector<std::string> bottom = rowsInView(drive);
    ASSERT_FALSE(bottom.empty());
    EXPECT_EQ(bottom.back(), "report_practice_100");
    EXPECT_EQ(row(drive, "practice_100"), "Practice|Slow 100%||||Not played yet");
    EXPECT_EQ(row(drive, "variation"), "Shapeshift|Normal||||Not played yet");
    press(drive, "report_card/close_btn");
    press(drive, "closeBtn");

    playClassic25(drive);
    playClassic25(drive);
    rapidjson::Document answer = drive.ok("record");
    const rapidjson::Value& entry = answer["record"]["game_scores"]["classic_25"];
    char best[32];
    // The expected time is taken from the record, as the bot's speed is not fixed here: a report
    // of 12.5 must show as "12.50s".
    snprintf(best, sizeof best, "%.2fs", entry["report"].GetDouble());
    press(drive, "settingBtn");
    press(drive, "btn_profile");
    // Two plays of 25 tiles make 50 taps, so plays and taps add up over games while the best is a
    // single time.
    EXPECT_EQ(row(drive, "classic_25"), std::string("Classic|25|") + best + "|2|50|");
    EXPECT_EQ(row(drive, "classic_50"), "Classic|50||||Not played yet");
    EXPECT_EQ(drive.quit(), 0);
}
