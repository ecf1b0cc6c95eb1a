// Practice through the driver. Wait: the board stands still until the next dark tile is tapped.
// Slow (50, 75, 100 % of Arcade's start speed): the board scrolls at one speed and stops for a
// dark tile that reaches the bottom untapped. On both a wrong tap blinks the tile, sounds the
// error and ends nothing; the dark tiles carry the names of the notes they play (a setting kept
// across a restart); the strip of the song's steps loops a part of the song; the whole song
// played wins, and its time and wrong taps are kept as the song's best across a restart.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "support/DriverProcess.h"
#include "support/DriverQueries.h"

using testsupport::DriverProcess;
using testsupport::TempDir;
using testsupport::textOf;

namespace {

constexpr int kPlaying = 3;  // GAME_STATE_PLAYING

std::vector<std::string> driverArgs(const TempDir& dir) {
    return {"--writable", dir.path(), "--clock", "1700000000", "--seed", "5", "--headless"};
}

struct Point {
    float x = 0, y = 0;
    int row = -1;
};

float centreY(const rapidjson::Value& t) {
    return t["rect"][1].GetFloat() + t["rect"][3].GetFloat() / 2;
}

// The lowest dark tile still to tap, and a light tile of its row not tapped before (row -1
// when there is none left): the one farthest from the dark tile, at a point a little below its
// middle, so that no dark tile's enlarged target (half a tile on the scrolling board) takes the
// touch.
bool nextTiles(const rapidjson::Document& board, Point& dark, Point& light) {
    const rapidjson::Value* next = nullptr;
    for (const auto& t : board["tiles"].GetArray()) {
        if (!t["dark"].GetBool() || t["tapped"].GetBool()) continue;
        if (centreY(t) < 0) continue;
        if (!next || centreY(t) < centreY(*next)) next = &t;
    }
    if (!next) return false;
    dark = {(*next)["rect"][0].GetFloat() + (*next)["rect"][2].GetFloat() / 2, centreY(*next),
            (*next)["row"].GetInt()};
    light = {};
    float farthest = 0;
    for (const auto& t : board["tiles"].GetArray()) {
        if (t["dark"].GetBool() || t["error"].GetBool() || t["row"].GetInt() != dark.row) continue;
        const float x = t["rect"][0].GetFloat() + t["rect"][2].GetFloat() / 2;
        if (std::fabs(x - dark.x) <= farthest) continue;
        farthest = std::fabs(x - dark.x);
        const float low = std::max(t["rect"][1].GetFloat() + 10.f, 5.f);
        light = {x, std::max(centreY(t) - t["rect"][3].GetFloat() / 4, low), dark.row};
    }
    return true;
}

std::string tapAt(const Point& p) {
    return "tap " + std::to_string(p.x) + " " + std::to_string(p.y);
}

bool errorSounded(DriverProcess& drive) {
    rapidjson::Document sounds = drive.ok("sounds");
    for (const auto& s : sounds["sounds"].GetArray()) {
        const std::string path = s["path"].GetString();
        if (path.find("rror") != std::string::npos) return true;
    }
    return false;
}

void startGame(DriverProcess& drive, const std::string& id) {
    drive.ok("frames 10");
    drive.ok("start " + id);
    drive.ok("frames 40");
}

// The song in play, each step a list of its note names (main note first).
std::vector<std::vector<std::string>> songSteps(DriverProcess& drive) {
    const std::string music = drive.ok("state")["musicId"].GetString();
    std::vector<std::vector<std::string>> steps;
    const rapidjson::Document song = drive.ok("song " + music);
    for (const auto& step : song["steps"].GetArray()) {
        std::vector<std::string> notes;
        for (const auto& n : step.GetArray()) notes.push_back(n.GetString());
        steps.push_back(notes);
    }
    return steps;
}

// The note names on the dark tiles still to tap, from the bottom of the board up.
std::vector<std::string> namesFromTheBottom(const rapidjson::Document& board) {
    std::vector<std::pair<float, std::string>> tiles;
    for (const auto& t : board["tiles"].GetArray()) {
        if (!t["dark"].GetBool() || t["tapped"].GetBool()) continue;
        tiles.emplace_back(t["rect"][1].GetFloat(), t["note"].GetString());
    }
    std::sort(tiles.begin(), tiles.end());
    std::vector<std::string> names;
    for (const auto& [y, name] : tiles) names.push_back(name);
    return names;
}

// The piano notes played since the last look, as their names ("sounds/Piano_mp3/E4.ogg": E4).
std::vector<std::string> pianoNotes(DriverProcess& drive) {
    std::vector<std::string> notes;
    const std::string folder = "Piano_mp3/";
    const rapidjson::Document sounds = drive.ok("sounds");
    for (const auto& s : sounds["sounds"].GetArray()) {
        const std::string path = s["path"].GetString();
        const size_t at = path.find(folder);
        if (at == std::string::npos) continue;
        const std::string file = path.substr(at + folder.size());
        notes.push_back(file.substr(0, file.find('.')));
    }
    return notes;
}

struct Variant {
    const char* id;
    float speed;  // points per frame; 0: the board waits for each tile
};

void PrintTo(const Variant& v, std::ostream* out) {
    *out << v.id;
}

class PracticeVariants : public ::testing::TestWithParam<Variant> {};

}  // namespace

// Every variant: right taps count and play, wrong taps blink and sound and end nothing; Slow
// keeps its one speed and stops for a tile that reaches the bottom untapped, until it is tapped.
TEST_P(PracticeVariants, RightAndWrongTapsAndAMissedTile) {
    const Variant& v = GetParam();
    TempDir dir;
    DriverProcess drive(driverArgs(dir));
    startGame(drive, v.id);
    rapidjson::Document ready = drive.ok("board");
    if (v.speed == 0) {
        EXPECT_TRUE(ready["speed"].IsNull());
    } else {
        EXPECT_FLOAT_EQ(ready["speed"].GetFloat(), v.speed);
    }

    Point dark, light;
    ASSERT_TRUE(nextTiles(ready, dark, light));
    drive.ok(tapAt(dark));  // the start tile
    drive.ok("frames 12");
    ASSERT_EQ(drive.ok("board")["state"].GetInt(), kPlaying);

    // Two right taps, then a wrong one.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(nextTiles(drive.ok("board"), dark, light));
        drive.ok(tapAt(dark));
        drive.ok("frames 12");
    }
    EXPECT_EQ(drive.ok("board")["tapCount"].GetInt(), 3);
    drive.ok("sounds");
    ASSERT_TRUE(nextTiles(drive.ok("board"), dark, light));
    ASSERT_GE(light.row, 0);
    drive.ok(tapAt(light));
    drive.ok("frames 3");
    EXPECT_TRUE(errorSounded(drive));
    rapidjson::Document afterWrong = drive.ok("board");
    EXPECT_EQ(afterWrong["state"].GetInt(), kPlaying);
    EXPECT_EQ(afterWrong["tapCount"].GetInt(), 3);

    // Left alone: Wait stands still from the start; Slow rolls on at its speed until the next
    // dark tile reaches the bottom, then stands with it in sight.
    drive.ok("frames 600");
    rapidjson::Document standing = drive.ok("board");
    EXPECT_EQ(standing["state"].GetInt(), kPlaying);
    if (v.speed != 0) {
        EXPECT_FLOAT_EQ(standing["speed"].GetFloat(), v.speed);
    }
    drive.ok("frames 60");
    rapidjson::Document still = drive.ok("board");
    EXPECT_EQ(still["layer"]["y"].GetFloat(), standing["layer"]["y"].GetFloat());
    EXPECT_EQ(still["tapCount"].GetInt(), 3);
    ASSERT_TRUE(nextTiles(still, dark, light));
    // Wait: the row above the bottom one, as at the start; Slow: the bottom row.
    EXPECT_LT(dark.y, v.speed == 0 ? 1104.f : 552.f) << "where the tile it waits for is";

    // Tapped, the waiting tile lets the board go on (Wait: one row; Slow: it rolls again).
    drive.ok(tapAt(dark));
    drive.ok("frames 20");
    rapidjson::Document going = drive.ok("board");
    EXPECT_EQ(going["tapCount"].GetInt(), 4);
    EXPECT_LT(going["layer"]["y"].GetFloat(), still["layer"]["y"].GetFloat());
    EXPECT_EQ(going["state"].GetInt(), kPlaying);
}

INSTANTIATE_TEST_SUITE_P(Variants, PracticeVariants,
                         ::testing::Values(Variant{"practice", 0.f}, Variant{"practice_50", 13.5f},
                                           Variant{"practice_75", 20.25f},
                                           Variant{"practice_100", 27.f}),
                         [](const ::testing::TestParamInfo<Variant>& info) {
                             return std::string(info.param.id);
                         });

// Each dark tile still to tap is named after the note it will play, from the bottom up, on both
// boards; turning the names off on the strip hides them, and the choice outlives a restart.
TEST(PracticeThroughTheDriver, NoteNamesFollowTheSongAndTheirSettingIsKept) {
    TempDir dir;
    for (const char* id : {"practice", "practice_75"}) {
        DriverProcess drive(driverArgs(dir));
        startGame(drive, id);
        const auto steps = songSteps(drive);
        ASSERT_GT(steps.size(), 8u);
        Point dark, light;
        ASSERT_TRUE(nextTiles(drive.ok("board"), dark, light));
        drive.ok(tapAt(dark));
        drive.ok("frames 12");
        ASSERT_TRUE(nextTiles(drive.ok("board"), dark, light));
        drive.ok(tapAt(dark));
        drive.ok("frames 12");
        const std::vector<std::string> names = namesFromTheBottom(drive.ok("board"));
        ASSERT_FALSE(names.empty()) << id;
        for (size_t k = 0; k < names.size(); ++k) {
            EXPECT_EQ(names[k], steps[2 + k][0]) << id << ": tile " << k << " from the bottom";
        }
        drive.ok("quit");
    }

    {
        DriverProcess drive(driverArgs(dir));
        startGame(drive, "practice");
        EXPECT_EQ(textOf(drive, "practice_strip/note_names/caption"), "Note names: on");
        drive.ok("tap-node practice_strip/note_names");
        drive.ok("frames 2");
        EXPECT_EQ(textOf(drive, "practice_strip/note_names/caption"), "Note names: off");
        for (const std::string& name : namesFromTheBottom(drive.ok("board"))) EXPECT_EQ(name, "");
        drive.ok("quit");
    }
    DriverProcess again(driverArgs(dir));
    startGame(again, "practice_50");
    EXPECT_EQ(textOf(again, "practice_strip/note_names/caption"), "Note names: off");
    for (const std::string& name : namesFromTheBottom(again.ok("board"))) EXPECT_EQ(name, "");
    EXPECT_FALSE(again.ok("settings")["settings"]["practice_note_names"].GetBool());
}

// A part picked on the strip (its last step tapped first) plays round and round: the tiles are
// named after its steps, the piano plays exactly its notes in turn, and the game goes on past
// the length of the whole song until the player stops it.
class PracticeLoop : public ::testing::TestWithParam<Variant> {};

TEST_P(PracticeLoop, ALoopedPartPlaysRoundAndRound) {
    const Variant& v = GetParam();
    TempDir dir;
    DriverProcess drive(driverArgs(dir));
    startGame(drive, v.id);
    const auto steps = songSteps(drive);
    ASSERT_GT(steps.size(), 8u);
    const int n = static_cast<int>(steps.size());
    drive.ok("tap-node practice_strip/step_6");
    EXPECT_EQ(textOf(drive, "practice_strip/hint"), "Now tap its last step");
    drive.ok("tap-node practice_strip/step_4");
    drive.ok("frames 2");
    EXPECT_EQ(textOf(drive, "practice_strip/caption"),
              "Loop: steps 4 to 6 of " + std::to_string(n));
    const std::vector<std::string> names = namesFromTheBottom(drive.ok("board"));
    ASSERT_GE(names.size(), 4u);
    for (size_t k = 0; k < names.size(); ++k) EXPECT_EQ(names[k], steps[3 + k % 3][0]) << k;

    drive.ok("sounds");
    drive.ok("bot on");
    // Long enough for the bot to play more taps than the song has steps (Slow brings a row in
    // the frames it takes to move one tile height).
    const int framesPerTap = v.speed == 0 ? 4 : static_cast<int>(std::ceil(552.f / v.speed)) + 1;
    drive.ok("frames " + std::to_string(n * framesPerTap));
    drive.ok("bot off");
    drive.ok("frames 30");
    rapidjson::Document board = drive.ok("board");
    ASSERT_FALSE(board["state"].IsNull()) << "the looped game ended";
    EXPECT_EQ(board["state"].GetInt(), kPlaying);
    const int taps = board["tapCount"].GetInt();
    EXPECT_GT(taps, n);
    EXPECT_FALSE(drive.ok("board")["state"].IsNull());
    std::vector<std::string> expected;
    for (int t = 0; t < taps; ++t) {
        for (const std::string& note : steps[static_cast<size_t>(3 + t % 3)]) {
            expected.push_back(note);
        }
    }
    EXPECT_EQ(pianoNotes(drive), expected);
    // The strip went with the first tap.
    EXPECT_FALSE(testsupport::shown(drive, "practice_strip"));

    // The stop button ends the game: the result page shows what was played, and a part is
    // never kept as the song's best.
    const std::string music = drive.ok("state")["musicId"].GetString();
    drive.ok("tap-node practice_stop");
    drive.ok("frames 300");
    EXPECT_EQ(std::string(drive.ok("state")["scene"].GetString()), "main");
    const std::string summary = textOf(drive, "practice_summary");
    EXPECT_EQ(summary.rfind(std::to_string(taps) + " steps · 0 wrong taps · ", 0), 0u) << summary;
    rapidjson::Document record = drive.ok("record");
    EXPECT_FALSE(record["record"].HasMember("practice_bests") &&
                 record["record"]["practice_bests"].HasMember((music + "/" + v.id).c_str()));
    EXPECT_EQ(record["record"]["game_scores"][v.id]["report"].GetDouble(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Variants, PracticeLoop,
                         ::testing::Values(Variant{"practice", 0.f}, Variant{"practice_100", 27.f}),
                         [](const ::testing::TestParamInfo<Variant>& info) {
                             return std::string(info.param.id);
                         });

TEST(PracticeThroughTheDriver, TheBoardWaitsAndWrongTapsEndNothing) {
    TempDir dir;
    DriverProcess drive(driverArgs(dir));
    drive.ok("frames 10");
    drive.ok("start practice");
    drive.ok("frames 40");

    Point dark, light;
    ASSERT_TRUE(nextTiles(drive.ok("board"), dark, light));
    drive.ok(tapAt(dark));  // the start tile
    drive.ok("frames 30");

    // Standing still: nothing moves while the player thinks.
    rapidjson::Document before = drive.ok("board");
    ASSERT_EQ(before["state"].GetInt(), kPlaying);
    const float layerY = before["layer"]["y"].GetFloat();
    const int taps = before["tapCount"].GetInt();
    drive.ok("frames 240");
    rapidjson::Document later = drive.ok("board");
    EXPECT_EQ(later["layer"]["y"].GetFloat(), layerY);
    EXPECT_EQ(later["state"].GetInt(), kPlaying);

    // Three wrong taps in a row: each sounds the error and blinks, none ends the game or counts.
    drive.ok("sounds");
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(nextTiles(drive.ok("board"), dark, light));
        ASSERT_GE(light.row, 0);
        drive.ok(tapAt(light));
        drive.ok("frames 5");
        EXPECT_TRUE(errorSounded(drive)) << "wrong tap " << i;
        rapidjson::Document board = drive.ok("board");
        EXPECT_EQ(board["state"].GetInt(), kPlaying) << "wrong tap " << i;
        EXPECT_EQ(board["tapCount"].GetInt(), taps) << "wrong tap " << i;
        bool blinked = false;
        for (const auto& t : board["tiles"].GetArray())
            blinked = blinked || (t["row"].GetInt() == light.row && t["error"].GetBool());
        EXPECT_TRUE(blinked) << "wrong tap " << i;
    }

    // The right tile then counts and moves the board one row.
    ASSERT_TRUE(nextTiles(drive.ok("board"), dark, light));
    drive.ok(tapAt(dark));
    drive.ok("frames 30");
    rapidjson::Document after = drive.ok("board");
    EXPECT_EQ(after["tapCount"].GetInt(), taps + 1);
    EXPECT_NE(after["layer"]["y"].GetFloat(), layerY);
    EXPECT_EQ(after["state"].GetInt(), kPlaying);
}

TEST(PracticeThroughTheDriver, TheWholeSongWinsAndItsBestTimeOutlivesARestart) {
    TempDir dir;
    double best = 0;
    std::string music;
    int steps = 0;
    {
        DriverProcess drive(driverArgs(dir));
        drive.ok("frames 10");
        drive.ok("start practice");
        drive.ok("frames 40");
        music = drive.ok("state")["musicId"].GetString();
        steps = static_cast<int>(drive.ok("song " + music)["steps"].GetArray().Size());
        ASSERT_GT(steps, 0);
        // Two wrong taps on the way, before the bot plays the song through.
        Point dark, light;
        ASSERT_TRUE(nextTiles(drive.ok("board"), dark, light));
        drive.ok(tapAt(dark));
        drive.ok("frames 12");
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(nextTiles(drive.ok("board"), dark, light));
            drive.ok(tapAt(light));
            drive.ok("frames 3");
        }
        drive.ok("bot on");
        // The bot plays the song through; the result is recorded once the board has left.
        for (int i = 0; i < 200; ++i) {
            drive.ok("frames 60");
            if (drive.ok("board")["state"].IsNull()) break;
        }
        drive.ok("bot off");
        EXPECT_NE(drive.ok("state")["scene"].GetString(), std::string("play"));
        rapidjson::Document record = drive.ok("record");
        const auto& scores = record["record"]["game_scores"];
        ASSERT_TRUE(scores.HasMember("practice"));
        best = scores["practice"]["report"].GetDouble();
        EXPECT_GT(best, 0.0);
        EXPECT_GE(scores["practice"]["tap_count"].GetInt(), steps);
        // The song's own best: its steps, the two wrong taps and the time.
        const std::string key = music + "/practice";
        const auto& bests = record["record"]["practice_bests"];
        ASSERT_TRUE(bests.HasMember(key.c_str()));
        EXPECT_EQ(bests[key.c_str()]["steps"].GetInt(), steps);
        EXPECT_EQ(bests[key.c_str()]["wrong_taps"].GetInt(), 2);
        EXPECT_FLOAT_EQ(static_cast<float>(bests[key.c_str()]["seconds"].GetDouble()),
                        static_cast<float>(best));
        // The result page says so, and names the song played (not the one that comes next).
        drive.ok("frames 240");
        char time[32];
        snprintf(time, sizeof time, "%.2fs", best);
        EXPECT_EQ(textOf(drive, "practice_summary"),
                  std::to_string(steps) + " steps · 2 wrong taps · " + time);
        EXPECT_EQ(textOf(drive, "practice_best"), "Your best for this song!");
        drive.ok("quit");
    }
    DriverProcess again(driverArgs(dir));
    again.ok("frames 10");
    rapidjson::Document record = again.ok("record");
    ASSERT_TRUE(record["record"]["game_scores"].HasMember("practice"));
    EXPECT_DOUBLE_EQ(record["record"]["game_scores"]["practice"]["report"].GetDouble(), best);
    const std::string key = music + "/practice";
    ASSERT_TRUE(record["record"]["practice_bests"].HasMember(key.c_str()));
    EXPECT_EQ(record["record"]["practice_bests"][key.c_str()]["wrong_taps"].GetInt(), 2);
    EXPECT_EQ(record["record"]["practice_bests"][key.c_str()]["steps"].GetInt(), steps);
}
