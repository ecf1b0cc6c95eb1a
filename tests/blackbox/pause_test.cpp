// The player's pause and how a game says it ended, seen through the driver: Escape, the phone's
// back key and the window going to the background each hold a game in play in its pause
// dialog with its clock standing still; it goes on after a 3-2-1 count, starts again or goes
// home without recording anything. A lost game says why on the board before its dialog or
// result, and the score shows the mode's own form from the start.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "support/DriverProcess.h"

using testsupport::DriverProcess;
using testsupport::TempDir;

namespace {

constexpr int kPauseKey = 1700;  // the pause dialog's registry key

std::vector<std::string> driverArgs(const TempDir& dir) {
    return {"--writable", dir.path(), "--clock", "1700000000", "--seed", "5"};
}

void startGame(DriverProcess& drive, const std::string& id) {
    drive.ok("frames 10");
    drive.ok("start " + id);
    drive.ok("frames 40");
}

bool hasScreen(DriverProcess& drive, int key) {
    rapidjson::Document state = drive.ok("state");
    for (const auto& k : state["screens"].GetArray()) {
        if (k.GetInt() == key) return true;
    }
    return false;
}

std::string nodeText(DriverProcess& drive, const std::string& path) {
    rapidjson::Document node = drive.ok("node " + path);
    return node["text"].IsString() ? node["text"].GetString() : "";
}

bool nodeShown(DriverProcess& drive, const std::string& path) {
    return drive.ok("node " + path)["visible"].GetBool();
}

// A game in play (the bot has played a moment), then the way of pausing.
TEST(PauseThroughTheDriver, EscapeTheBackKeyAndTheBackgroundHoldAGameInItsDialog) {
    const std::vector<std::vector<std::string>> ways = {
        {"key escape"}, {"key back"}, {"focus lost", "frames 30", "focus gained"}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.front());
        TempDir dir;
        DriverProcess drive(driverArgs(dir));
        startGame(drive, "arcade");
        drive.ok("bot on");
        drive.ok("frames 30");
        drive.ok("bot off");
        for (const std::string& command : way) drive.ok(command);
        drive.ok("frames 1");
        rapidjson::Document board = drive.ok("board");
        ASSERT_TRUE(board["paused"].GetBool());
        EXPECT_EQ(board["state"].GetInt(), 3);
        EXPECT_TRUE(hasScreen(drive, kPauseKey));
        const double timer = board["timer"].GetDouble();
        const double layerY = board["layer"]["y"].GetDouble();
        const int taps = board["tapCount"].GetInt();

        // The clock stands, the board stands, a tap on the board counts for nothing.
        drive.ok("frames 300");
        board = drive.ok("board");
        EXPECT_EQ(board["timer"].GetDouble(), timer);
        EXPECT_EQ(board["layer"]["y"].GetDouble(), layerY);
        EXPECT_EQ(board["state"].GetInt(), 3);
        drive.ok("tap 150 300");
        EXPECT_EQ(drive.ok("board")["tapCount"].GetInt(), taps);

        // Enter goes on: the dialog closes, the count runs on a board that still stands.
        EXPECT_TRUE(drive.ok("key enter")["pressed"].GetBool());
        drive.ok("frames 60");
        board = drive.ok("board");
        EXPECT_TRUE(board["paused"].GetBool());
        EXPECT_TRUE(board["counting"].GetBool());
        EXPECT_EQ(board["timer"].GetDouble(), timer);
        EXPECT_FALSE(hasScreen(drive, kPauseKey));
        EXPECT_TRUE(nodeShown(drive, "count_text"));
        drive.ok("frames 90");
        board = drive.ok("board");
        EXPECT_FALSE(board["paused"].GetBool());
        EXPECT_FALSE(board["counting"].GetBool());
        EXPECT_GT(board["timer"].GetDouble(), timer);
        EXPECT_LT(board["layer"]["y"].GetDouble(), layerY);
        EXPECT_EQ(drive.quit(), 0);
    }
}

// A board that waits for its first tap pauses too, and goes on at once: nothing moved.
TEST(PauseThroughTheDriver, AReadyBoardPausesAndGoesOnWithoutACount) {
    TempDir dir;
    DriverProcess drive(driverArgs(dir));
    startGame(drive, "classic_25");
    // Going to the background before the first tap leaves it as it is.
    drive.ok("focus lost");
    drive.ok("focus gained");
    drive.ok("frames 1");
    EXPECT_FALSE(drive.ok("board")["paused"].GetBool());
    EXPECT_TRUE(drive.ok("key escape")["pressed"].GetBool());
    drive.ok("frames 20");
    EXPECT_TRUE(drive.ok("board")["paused"].GetBool());
    drive.ok("key escape");  // Escape in the dialog goes on
    drive.ok("frames 1");
    rapidjson::Document board = drive.ok("board");
    EXPECT_FALSE(board["paused"].GetBool());
    EXPECT_FALSE(board["counting"].GetBool());
    EXPECT_EQ(board["state"].GetInt(), 4);
    EXPECT_EQ(drive.quit(), 0);
}

// Restart and home leave the game unfinished: nothing is recorded, no token is paid.
TEST(PauseThroughTheDriver, RestartAndHomeLeaveTheGameWithoutRecordingIt) {
    for (const char* button : {"restart_btn", "home_btn"}) {
        SCOPED_TRACE(button);
        TempDir dir;
        DriverProcess drive(driverArgs(dir));
        startGame(drive, "arcade");
        const int tokens = drive.ok("state")["tokens"].GetInt();
        drive.ok("bot on");
        drive.ok("frames 60");
        drive.ok("bot off");
        ASSERT_GT(drive.ok("board")["tapCount"].GetInt(), 0);
        drive.ok("key escape");
        drive.ok("frames 20");
        drive.ok("tap-node " + std::string(button));
        drive.ok("frames 60");
        rapidjson::Document state = drive.ok("state");
        EXPECT_EQ(state["tokens"].GetInt(), tokens);
        rapidjson::Document record = drive.ok("record");
        EXPECT_FALSE(record["record"].HasMember("arcade") &&
                     record["record"]["arcade"].IsObject() &&
                     record["record"]["arcade"].HasMember("plays"))
            << "an unfinished game counted as played";
        if (std::string(button) == "restart_btn") {
            EXPECT_STREQ(state["scene"].GetString(), "play");
            rapidjson::Document board = drive.ok("board");
            EXPECT_EQ(board["state"].GetInt(), 4);
            EXPECT_EQ(board["tapCount"].GetInt(), 0);
            EXPECT_FALSE(board["paused"].GetBool());
        } else {
            EXPECT_STREQ(state["scene"].GetString(), "main");
        }
        EXPECT_EQ(drive.quit(), 0);
    }
}

// Each way a game ends is said on the board during the delay before the dialog or the result.
TEST(EndReasonsThroughTheDriver, TimeUpWrongTileAndMissedTileAreSaidOnTheBoard) {
    struct Case {
        const char* game;
        const char* how;  // "time", "wrong", "miss"
        const char* reason;
        const char* text;
    } cases[] = {
        {"limit_15", "time", "time_up", "Time's up!"},
        {"classic_25", "wrong", "wrong_tile", "Wrong tile!"},
        {"arcade", "miss", "missed_tile", "Missed a tile!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        TempDir dir;
        DriverProcess drive(driverArgs(dir));
        startGame(drive, c.game);
        EXPECT_FALSE(nodeShown(drive, "end_text"));
        drive.ok("bot on");
        drive.ok("frames 2");
        if (std::string(c.how) == "time") {
            // The bot plays on until the time is up.
            for (int i = 0; i < 1200 && drive.ok("board")["state"].GetInt() != 2; ++i)
                drive.ok("frames 1");
        } else if (std::string(c.how) == "wrong") {
            drive.ok("bot off");
            rapidjson::Document board = drive.ok("board");
            const int row = board["currentRow"].GetInt();
            for (const auto& t : board["tiles"].GetArray()) {
                if (t["row"].GetInt() != row || t["dark"].GetBool()) continue;
                const auto& r = t["rect"];
                drive.ok("tap " + std::to_string(r[0].GetDouble() + r[2].GetDouble() / 2) + " " +
                         std::to_string(r[1].GetDouble() + r[3].GetDouble() / 2));
                break;
            }
        } else {
            drive.ok("bot off");
            for (int i = 0; i < 600 && drive.ok("board")["state"].GetInt() != 2; ++i)
                drive.ok("frames 1");
        }
        rapidjson::Document board = drive.ok("board");
        ASSERT_EQ(board["state"].GetInt(), 2);
        EXPECT_STREQ(board["endReason"].GetString(), c.reason);
        drive.ok("frames 1");
        EXPECT_TRUE(nodeShown(drive, "end_text"));
        EXPECT_EQ(nodeText(drive, "end_text"), c.text);
        EXPECT_EQ(drive.quit(), 0);
    }
}

// Before the first tap the score already reads as it will in play.
TEST(ScoreThroughTheDriver, RushColorAndHeartbeatShowTheirOwnFormBeforeTheFirstTap) {
    const struct {
        const char* game;
        const char* text;
    } cases[] = {{"rush", "4.20/s"}, {"color_1", "0M"}, {"heartbeat", "0M"}, {"limit_15", "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game);
        TempDir dir;
        DriverProcess drive(driverArgs(dir));
        startGame(drive, c.game);
        EXPECT_EQ(nodeText(drive, "score_text"), c.text);
        EXPECT_EQ(drive.quit(), 0);
    }
    // Limit shows the seconds left beside the count, from the start and while playing.
    TempDir dir;
    DriverProcess drive(driverArgs(dir));
    startGame(drive, "limit_15");
    EXPECT_EQ(nodeText(drive, "time_left"), "15.00s");
    drive.ok("bot on");
    drive.ok("frames 121");
    const std::string left = nodeText(drive, "time_left");
    EXPECT_TRUE(left == "13.00s" || left == "12.98s" || left == "13.02s") << left;
    EXPECT_EQ(drive.quit(), 0);
}

}  // namespace
