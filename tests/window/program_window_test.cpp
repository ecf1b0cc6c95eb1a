// The real program in a real window: a Classic board as the player sees it, read back from a
// screenshot the driver takes.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "PngImage.h"
#include "support/DriverProcess.h"

using mvtest::Pixel;
using mvtest::PngImage;
using testsupport::DriverProcess;
using testsupport::TempDir;

namespace {

bool isWhite(const Pixel& p) {
    return p.r >= 253 && p.g >= 253 && p.b >= 253;
}

struct TileRect {
    float x, y, w, h;
};

TileRect rectOf(const rapidjson::Value& tile) {
    const auto& r = tile["rect"];
    return {r[0].GetFloat(), r[1].GetFloat(), r[2].GetFloat(), r[3].GetFloat()};
}

}  // namespace

TEST(ProgramWindow, AClassicBoardShowsItsStartTileLightTilesAndColumnSeparators) {
    TempDir dir;
    const std::string shot = dir.path() + "/board.png";
    DriverProcess drive(
        {"--window", "--writable", dir.path(), "--clock", "1700000000", "--seed", "5"});
    ASSERT_TRUE(drive.running());
    drive.ok("frames 30");
    drive.ok("start classic_25");
    drive.ok("frames 60");  // past the fade
    rapidjson::Document board = drive.ok("board");
    ASSERT_TRUE(board["tiles"].IsArray()) << "no board";
    drive.ok("screenshot " + shot);
    drive.ok("frames 2");
    EXPECT_EQ(drive.quit(), 0);

    PngImage image, background;
    std::string error;
    ASSERT_TRUE(mvtest::loadPng(shot, image, &error)) << error;
    ASSERT_TRUE(mvtest::loadPng(std::string(MIRAVEL_RESOURCES_DIR) + "/res/images/game_bg.png",
                                background, &error))
        << error;

    const int bottomRow = board["bottomRow"].GetInt();
    int darkSeen = 0, lightSeen = 0;
    for (const auto& tile : board["tiles"].GetArray()) {
        if (tile["row"].GetInt() != bottomRow && tile["row"].GetInt() != bottomRow + 1) continue;
        const TileRect r = rectOf(tile);
        if (r.y < 0 || r.y + r.h > 1500) continue;  // the HUD covers the top of the screen
        // Near a corner, clear of the start label in the middle of the tile.
        const float px = r.x + r.w * 0.15f, py = r.y + r.h * 0.15f;
        const Pixel seen = image.atDesign(px, py);
        if (tile["dark"].GetBool()) {
            const auto& c = tile["color"];
            const Pixel want{static_cast<uint8_t>(c[0].GetFloat() * 255 + 0.5f),
                             static_cast<uint8_t>(c[1].GetFloat() * 255 + 0.5f),
                             static_cast<uint8_t>(c[2].GetFloat() * 255 + 0.5f), 255};
            EXPECT_TRUE(mvtest::near(seen, want, 10))
                << "dark tile at column " << tile["column"].GetInt() << " shows "
                << testing::PrintToString(seen) << ", expected " << testing::PrintToString(want);
            ++darkSeen;
        } else {
            // A light tile is not filled: the play background shows through it.
            int matches = 0;
            for (float f : {0.2f, 0.5f, 0.8f}) {
                const float qx = r.x + r.w * f, qy = r.y + r.h * (1.f - f);
                if (mvtest::near(image.atDesign(qx, qy), background.atDesign(qx, qy), 14))
                    ++matches;
            }
            EXPECT_GE(matches, 2) << "light tile at column " << tile["column"].GetInt() << " row "
                                  << tile["row"].GetInt() << " hides the background";
            ++lightSeen;
        }
    }
    EXPECT_GE(darkSeen, 1);
    EXPECT_GE(lightSeen, 3);

    // Column separators: a thin white line at every inner column edge, over the background.
    const float tileWidth = board["tile"][0].GetFloat();
    const float y = board["tile"][1].GetFloat() * 0.5f;  // the middle of the bottom row
    const int py = image.height - 1 - static_cast<int>(y / 2208.f * image.height);
    for (int column = 1; column < board["grid"][0].GetInt(); ++column) {
        const int px = static_cast<int>(column * tileWidth / 1242.f * image.width);
        bool line = false;
        for (int dx = -3; dx <= 3; ++dx) line = line || isWhite(image.at(px + dx, py));
        const bool clearBeside = !isWhite(image.at(px - 8, py)) || !isWhite(image.at(px + 8, py));
        EXPECT_TRUE(line && clearBeside) << "no separator at column edge " << column;
    }
}

// The played game's window opens where it was closed, at its size; a place that no longer fits
// (another display, a damaged setting) is brought back onto the screen.
TEST(ProgramWindow, TheWindowOpensWhereItWasClosedAndStaysOnTheScreen) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (xvfb-run)";
    TempDir dir;
    const std::string settings = dir.path() + "/settings.json";
    const auto play = [&] {
        const std::string command = std::string("'") + MIRAVEL_BIN + "' --writable '" + dir.path() +
                                    "' --frames 3 >/dev/null 2>&1";
        return std::system(command.c_str());
    };
    const auto read = [&](rapidjson::Document& doc) {
        std::ifstream in(settings);
        std::stringstream text;
        text << in.rdbuf();
        doc.Parse(text.str().c_str());
        return doc.IsObject() && doc.HasMember("window_x") && doc.HasMember("window_height");
    };
    const auto write = [&](int x, int y, int w, int h) {
        rapidjson::Document doc;
        ASSERT_TRUE(read(doc));
        doc["window_x"].SetInt(x);
        doc["window_y"].SetInt(y);
        doc["window_width"].SetInt(w);
        doc["window_height"].SetInt(h);
        rapidjson::StringBuffer out;
        rapidjson::Writer<rapidjson::StringBuffer> writer(out);
        doc.Accept(writer);
        std::ofstream(settings) << out.GetString();
    };

    ASSERT_EQ(play(), 0);
    rapidjson::Document first;
    ASSERT_TRUE(read(first)) << "the first window's place was not kept";
    EXPECT_NEAR(first["window_width"].GetInt() * 16.0 / first["window_height"].GetInt(), 9.0, 0.05);

    ASSERT_NO_FATAL_FAILURE(write(100, 50, 450, 800));
    ASSERT_EQ(play(), 0);
    rapidjson::Document again;
    ASSERT_TRUE(read(again));
    EXPECT_EQ(again["window_x"].GetInt(), 100);
    EXPECT_EQ(again["window_y"].GetInt(), 50);
    EXPECT_EQ(again["window_width"].GetInt(), 450);
    EXPECT_EQ(again["window_height"].GetInt(), 800);

    // Far off the 1280 x 1024 screen and wide: back on it, as wide as it was (any shape shows
    // the whole design area).
    ASSERT_NO_FATAL_FAILURE(write(5000, 3000, 900, 500));
    ASSERT_EQ(play(), 0);
    rapidjson::Document back;
    ASSERT_TRUE(read(back));
    const int x = back["window_x"].GetInt(), y = back["window_y"].GetInt();
    const int w = back["window_width"].GetInt(), h = back["window_height"].GetInt();
    EXPECT_EQ(h, 500);
    EXPECT_EQ(w, 900);
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
    EXPECT_LE(x + w, 1280);
    EXPECT_LE(y + h, 1024);
}

// Played in its window (no driver), the game ends cleanly on SIGTERM and on SIGINT, as when the
// window is closed, with the record whole.
TEST(ProgramWindow, SigtermAndSigintEndThePlayedWindow) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        TempDir dir;
        const std::string record = dir.path() + "/report_new.json";
        pid_t pid = fork();
        if (pid == 0) {
            int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            execl(MIRAVEL_BIN, MIRAVEL_BIN, "--writable", dir.path().c_str(), "--resources",
                  MIRAVEL_RESOURCES_DIR, static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(pid, 0);
        for (int i = 0; i < 1500 && !std::filesystem::exists(record); ++i) usleep(20000);
        ASSERT_TRUE(std::filesystem::exists(record));
        usleep(500000);  // the window is up and its loop running
        kill(pid, sig);
        int status = -1;
        int waited = 0;
        for (; waited < 1000 && waitpid(pid, &status, WNOHANG) == 0; ++waited) usleep(20000);
        if (waited == 1000) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            FAIL() << "the window did not end within 20 s";
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        std::ifstream in(record);
        std::stringstream text;
        text << in.rdbuf();
        rapidjson::Document d;
        d.Parse(text.str().c_str());
        EXPECT_TRUE(d.IsObject());
    }
}
