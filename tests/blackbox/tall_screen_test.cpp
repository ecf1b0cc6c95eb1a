// Screens of other shapes than the design area's 9:16, through the driver: the board's rows,
// tiles and touch areas are those of the design area whatever the screen, a tap at the pixel
// under a tile's centre taps that tile, and a finger beyond the design area touches no tile.
// Headless (the director's frame of that size) and, under a display, in the real window, where
// the click goes through the window's own input mapping.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/DriverProcess.h"

using testsupport::DriverProcess;
using testsupport::TempDir;

namespace {

struct Tile {
    int column, row;
    bool dark, tapped;
    double x, y, w, h;
};

std::vector<Tile> tiles(const rapidjson::Value& board) {
    std::vector<Tile> out;
    for (const auto& t : board["tiles"].GetArray()) {
        const auto& r = t["rect"];
        out.push_back({t["column"].GetInt(), t["row"].GetInt(), t["dark"].GetBool(),
                       t["tapped"].GetBool(), r[0].GetDouble(), r[1].GetDouble(), r[2].GetDouble(),
                       r[3].GetDouble()});
    }
    return out;
}

std::vector<std::string> args(const TempDir& dir, bool window) {
    std::vector<std::string> a{"--writable", dir.path(), "--clock", "1767225600", "--seed", "7"};
    if (window) a.push_back("--window");
    return a;
}

// A Classic board ready for its start tile.
rapidjson::Document readyBoard(DriverProcess& drive) {
    drive.ok("frames 10");
    drive.ok("start classic_25");
    drive.ok("frames 40");
    return drive.ok("board");
}

TEST(TallScreens, TheBoardAndItsTouchAreasAreTheDesignAreasAtEverySize) {
    std::vector<bool> modes{false};
    if (std::getenv("DISPLAY")) modes.push_back(true);
    for (const bool window : modes) {
        SCOPED_TRACE(window ? "window" : "headless");
        std::vector<Tile> reference;
        {
            TempDir dir;
            DriverProcess drive(args(dir, false));
            reference = tiles(readyBoard(drive));
            EXPECT_EQ(drive.quit(), 0);
        }
        ASSERT_FALSE(reference.empty());

        const struct {
            int width, height;
        } screens[] = {{390, 844}, {360, 800}, {412, 915}, {1280, 800}};
        for (const auto& s : screens) {
            SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
            TempDir dir;
            DriverProcess drive(args(dir, window));
            const rapidjson::Document view =
                drive.ok("resize " + std::to_string(s.width) + " " + std::to_string(s.height));
            const double scale = view["scale"].GetDouble();
            const auto& v = view["view"];
            // The design area whole and centred, at one scale; the view larger on one axis.
            EXPECT_NEAR(scale, std::min(s.width / 1242.0, s.height / 2208.0), 1e-4);
            EXPECT_NEAR(v[0].GetDouble() + v[2].GetDouble() / 2, 621, 0.01);
            EXPECT_NEAR(v[1].GetDouble() + v[3].GetDouble() / 2, 1104, 0.01);
            EXPECT_NEAR(v[2].GetDouble() * scale, s.width, 0.01);
            EXPECT_NEAR(v[3].GetDouble() * scale, s.height, 0.01);

            const rapidjson::Document board = readyBoard(drive);
            EXPECT_EQ(board["grid"][0].GetInt(), 4);
            const std::vector<Tile> now = tiles(board);
            ASSERT_EQ(now.size(), reference.size());
            const Tile* start = nullptr;
            for (size_t i = 0; i < now.size(); ++i) {
                const Tile& a = now[i];
                const Tile& b = reference[i];
                EXPECT_EQ(a.column, b.column);
                EXPECT_EQ(a.row, b.row);
                EXPECT_EQ(a.dark, b.dark);
                EXPECT_DOUBLE_EQ(a.x, b.x);
                EXPECT_DOUBLE_EQ(a.y, b.y);
                EXPECT_DOUBLE_EQ(a.w, b.w);
                EXPECT_DOUBLE_EQ(a.h, b.h);
                if (a.dark && !a.tapped && (!start || a.y < start->y)) start = &a;
            }
            ASSERT_NE(start, nullptr);

            // Below the design area (a tall screen) or beside it (a wide one): no tile there,
            // and a light tap there would have ended the game.
            const double px0 = (0 - v[0].GetDouble()) * scale;
            const double pyBottom = (v[1].GetDouble() + v[3].GetDouble()) * scale;  // y = 0
            if (px0 > 4) {
                drive.ok("click " + std::to_string(px0 / 2) + " " + std::to_string(s.height / 2));
            } else if (s.height - pyBottom > 4) {
                drive.ok("click " + std::to_string(s.width / 2) + " " +
                         std::to_string((pyBottom + s.height) / 2));
            }
            EXPECT_NE(drive.ok("board")["result"].GetInt(), 2) << "a tap off the board counted";

            // The pixel under the start tile's centre taps the start tile.
            const double cx = start->x + start->w / 2, cy = start->y + start->h / 2;
            const double px = (cx - v[0].GetDouble()) * scale;
            const double py = (v[1].GetDouble() + v[3].GetDouble() - cy) * scale;
            const rapidjson::Document click =
                drive.ok("click " + std::to_string(px) + " " + std::to_string(py));
            EXPECT_NEAR(click["at"][0].GetDouble(), cx, 1 / scale);
            EXPECT_NEAR(click["at"][1].GetDouble(), cy, 1 / scale);
            drive.ok("frames 1");
            const rapidjson::Document after = drive.ok("board");
            EXPECT_EQ(after["state"].GetInt(), 3) << "the start tile did not start the game";
            bool tapped = false;
            for (const Tile& t : tiles(after)) {
                if (t.column == start->column && t.row == start->row) tapped = t.tapped;
            }
            EXPECT_TRUE(tapped);
            EXPECT_EQ(drive.quit(), 0);
        }
    }
}

}  // namespace
