// The real program in a real window: a Classic board as the player sees it, read back from a
// screenshot the driver takes.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "PngImage.h"
#include "support/DriverProcess.h"

using mvtest::Pixel;
using mvtest::PngImage;
using testsupport::DriverProcess;
using testsupport::TempDir;

namespace {

bool isWhite(const Pixel& p) { return p.r >= 253 && p.g >= 253 && p.b >= 253; }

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
    DriverProcess drive({"--window", "--writable", dir.path(), "--clock", "1700000000", "--seed", "5"});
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
                if (mvtest::near(image.atDesign(qx, qy), background.atDesign(qx, qy), 14)) ++matches;
            }
            EXPECT_GE(matches, 2) << "light tile at column " << tile["column"].GetInt()
                                  << " row " << tile["row"].GetInt() << " hides the background";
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
