// What makes each of Flash, Bomb, Bilayer, Many keys and Cloudy what it is, seen through the
// driver: the nodes the modes add under their stable names, the tiles of the board answer, and
// the bot playing on.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "support/DriverProcess.h"

using testsupport::DriverProcess;
using testsupport::TempDir;

namespace {

// A game on the screen, ready for its start tile.
void startGame(DriverProcess& drive, const std::string& id) {
    drive.ok("frames 10");
    drive.ok("start " + id);
    drive.ok("frames 40");
}

bool nodeExists(DriverProcess& drive, const std::string& path) {
    rapidjson::Document answer;
    drive.send("node " + path, answer);
    return answer.IsObject() && answer["ok"].GetBool();
}

double rectValue(const rapidjson::Value& rect, int i) {
    return rect[i].GetDouble();
}

TEST(ModesThroughTheDriver, FlashPutsItsBlackLayerUpAtTenSecondsForOnePointThreeSeconds) {
    TempDir dir;
    DriverProcess drive({"--writable", dir.path(), "--clock", "1700000000", "--seed", "5"});
    startGame(drive, "flash");
    drive.ok("bot on");
    drive.ok("frames 1");  // the start tile
    drive.ok("frames 590");
    EXPECT_FALSE(nodeExists(drive, "flash_layer"));
    int shownAt = -1, goneAt = -1;
    for (int f = 591; f < 700 && goneAt < 0; ++f) {
        drive.ok("frames 1");
        const bool shown = nodeExists(drive, "flash_layer");
        if (shown && shownAt < 0) shownAt = f;
        if (!shown && shownAt >= 0) goneAt = f;
    }
    ASSERT_GE(shownAt, 0);
    ASSERT_GE(goneAt, 0);
    EXPECT_NEAR(shownAt, 600, 1);
    EXPECT_NEAR(goneAt - shownAt, 78, 1);
    EXPECT_EQ(drive.ok("board")["state"].GetInt(), 3);  // play went on under it
    EXPECT_EQ(drive.quit(), 0);
}

TEST(ModesThroughTheDriver, ManyKeysPlaysFortyAndFiftyFourTiles) {
    const struct {
        const char* id;
        int keys;
        unsigned tiles;
    } cases[] = {{"many_key_5", 5, 40}, {"many_key_6", 6, 54}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        TempDir dir;
        DriverProcess drive({"--writable", dir.path(), "--clock", "1700000000", "--seed", "5"});
        startGame(drive, c.id);
        rapidjson::Document board = drive.ok("board");
        EXPECT_EQ(board["grid"][0].GetDouble(), c.keys);
        EXPECT_EQ(board["grid"][1].GetDouble(), c.keys);
        ASSERT_EQ(board["tiles"].Size(), c.tiles);
        EXPECT_NEAR(board["tile"][0].GetDouble(), 1242.0 / c.keys, 1e-3);
        EXPECT_NEAR(board["tile"][1].GetDouble(), 2208.0 / c.keys, 1e-3);
        drive.ok("bot on");
        drive.ok("frames 900");
        board = drive.ok("board");
        EXPECT_EQ(board["state"].GetInt(), 3);
        EXPECT_GT(board["rowsPassed"].GetInt(), 3 * (c.keys + 3));
        EXPECT_EQ(drive.quit(), 0);
    }
}

TEST(ModesThroughTheDriver, BombRowsGoByTheBotAndABombTapFails) {
    TempDir dir;
    DriverProcess drive({"--writable", dir.path(), "--clock", "1700000000", "--seed", "5"});
    startGame(drive, "bomb");
    drive.ok("bot on");
    // The bot leaves the bombs alone and the game goes on past them.
    int bombsSeen = 0;
    for (int i = 0; i < 30; ++i) {
        drive.ok("frames 30");
        rapidjson::Document board = drive.ok("board");
        ASSERT_EQ(board["state"].GetInt(), 3) << "frame " << 30 * i;
        for (const auto& t : board["tiles"].GetArray()) {
            if (std::string(t["image"].GetString()) != "res/images/image_bomb.png") continue;
            ++bombsSeen;
            EXPECT_FALSE(t["dark"].GetBool());
            EXPECT_FALSE(t["error"].GetBool());
            EXPECT_NE(t["row"].GetInt(), 1);
        }
    }
    EXPECT_GT(bombsSeen, 0);

    // A bomb wholly on the screen, tapped where no dark tile's wide hit area reaches: its row
    // and the rows beside it hold no dark tile in the neighbouring columns.
    drive.ok("bot off");
    bool tapped = false;
    for (int i = 0; i < 200 && !tapped; ++i) {
        rapidjson::Document board = drive.ok("board");
        const double tw = board["tile"][0].GetDouble(), th = board["tile"][1].GetDouble();
        for (const auto& t : board["tiles"].GetArray()) {
            if (std::string(t["image"].GetString()) != "res/images/image_bomb.png") continue;
            const double x = rectValue(t["rect"], 0) + tw / 2, y = rectValue(t["rect"], 1) + th / 2;
            if (y < th || y > 2208.0 - th) continue;
            bool covered = false;
            for (const auto& d : board["tiles"].GetArray()) {
                if (!d["dark"].GetBool() || d["tapped"].GetBool()) continue;
                const double dx = rectValue(d["rect"], 0) - tw / 2,
                             dy = rectValue(d["rect"], 1) - th / 2;
                if (x >= dx && x <= dx + 2 * tw && y >= dy && y <= dy + 2 * th) covered = true;
            }
            if (covered) continue;
            drive.ok("tap " + std::to_string(static_cast<int>(x)) + " " +
                     std::to_string(static_cast<int>(y)));
            tapped = true;
            break;
        }
        if (!tapped) {
            drive.ok("bot on");
            drive.ok("frames 3");
            drive.ok("bot off");
        }
    }
    ASSERT_TRUE(tapped);
    rapidjson::Document board = drive.ok("board");
    EXPECT_EQ(board["state"].GetInt(), 2);
    EXPECT_EQ(board["result"].GetInt(), 2);
    EXPECT_EQ(drive.quit(), 0);
}

TEST(ModesThroughTheDriver, TheBotTapsGlassTwice) {
    TempDir dir;
    DriverProcess drive({"--writable", dir.path(), "--clock", "1700000000", "--seed", "5"});
    startGame(drive, "bilayer");
    drive.ok("bot on");
    // 20 s of play, three glass tiles: one left with a single tap would be missed and end the
    // game.
    int glassSeen = 0, glassCleared = 0;
    for (int i = 0; i < 250; ++i) {
        drive.ok("frames 5");
        rapidjson::Document board = drive.ok("board");
        ASSERT_EQ(board["state"].GetInt(), 3) << "frame " << 5 * i;
        for (const auto& t : board["tiles"].GetArray()) {
            if (t["needed"].GetInt() != 2) continue;
            ++glassSeen;
            if (t["tapped"].GetBool() && t["received"].GetInt() == 2) ++glassCleared;
        }
    }
    EXPECT_GT(glassSeen, 0);
    EXPECT_GT(glassCleared, 0);
    EXPECT_EQ(drive.quit(), 0);
}

TEST(ModesThroughTheDriver, TheCloudDriftsUnderItsNameWhileTheBotPlaysThroughIt) {
    TempDir dir;
    DriverProcess drive({"--writable", dir.path(), "--clock", "1700000000", "--seed", "5"});
    startGame(drive, "cloudy");
    rapidjson::Document cloud = drive.ok("node cloud");
    EXPECT_TRUE(cloud["visible"].GetBool());
    EXPECT_EQ(std::string(cloud["image"].GetString()), "res/images/cloud.png");
    const double y0 = rectValue(cloud["rect"], 1);
    drive.ok("bot on");
    double low = y0, high = y0;
    for (int i = 0; i < 60; ++i) {
        drive.ok("frames 10");
        cloud = drive.ok("node cloud");
        low = std::min(low, rectValue(cloud["rect"], 1));
        high = std::max(high, rectValue(cloud["rect"], 1));
        ASSERT_EQ(drive.ok("board")["state"].GetInt(), 3) << "frame " << 10 * i;
    }
    // Up and down over most of the screen (its centre between 0.2 and 1.0 of the height).
    EXPECT_GT(high - low, 0.6 * 2208.0);
    EXPECT_EQ(drive.quit(), 0);
}

}  // namespace
