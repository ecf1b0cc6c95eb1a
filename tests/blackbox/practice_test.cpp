// Practice (Wait) through the driver: the board stands still until the next dark tile is
// tapped; a wrong tap blinks the tile, sounds the error and ends nothing; the whole song played
// wins the game, and its time is kept as the best across a restart of the program.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "support/DriverProcess.h"

using testsupport::DriverProcess;
using testsupport::TempDir;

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
// when there is none left).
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
    for (const auto& t : board["tiles"].GetArray()) {
        if (t["dark"].GetBool() || t["error"].GetBool() || t["row"].GetInt() != dark.row) continue;
        light = {t["rect"][0].GetFloat() + t["rect"][2].GetFloat() / 2, centreY(t), dark.row};
        return true;
    }
    light = {};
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

}  // namespace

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
    {
        DriverProcess drive(driverArgs(dir));
        drive.ok("frames 10");
        drive.ok("start practice");
        drive.ok("frames 40");
        const std::string music = drive.ok("state")["musicId"].GetString();
        const int steps = static_cast<int>(drive.ok("song " + music)["steps"].GetArray().Size());
        ASSERT_GT(steps, 0);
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
        drive.ok("quit");
    }
    DriverProcess again(driverArgs(dir));
    again.ok("frames 10");
    rapidjson::Document record = again.ok("record");
    ASSERT_TRUE(record["record"]["game_scores"].HasMember("practice"));
    EXPECT_DOUBLE_EQ(record["record"]["game_scores"]["practice"]["report"].GetDouble(), best);
}
