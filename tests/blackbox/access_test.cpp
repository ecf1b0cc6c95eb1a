// The accessibility page through the driver: calm motion is turned on from the settings page,
// the page says so, the settings store keeps it across a restart, and Flash's layer then only
// dims the screen (its darkest opacity) where it blacks the screen out without the choice.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/DriverProcess.h"
#include "support/DriverQueries.h"

using testsupport::DriverProcess;
using testsupport::TempDir;
using testsupport::textOf;

namespace {

constexpr long long kClock = 1700000000;

// The day counts as signed in already, so the daily sign-in card keeps out of the way; whatever
// else the settings file holds stays.
void signedIn(const TempDir& dir) {
    const std::string path = dir.path() + "/settings.json";
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    rapidjson::Document settings;
    settings.Parse(text.str().c_str());
    if (!settings.IsObject()) settings.SetObject();
    const std::string key = "sign_" + std::to_string((kClock - 1467302400) / 86400);
    if (!settings.HasMember(key.c_str())) {
        settings.AddMember(rapidjson::Value(key.c_str(), settings.GetAllocator()),
                           rapidjson::Value(1), settings.GetAllocator());
    }
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    settings.Accept(writer);
    std::ofstream(path, std::ios::trunc) << out.GetString();
}

std::vector<std::string> args(const TempDir& dir) {
    signedIn(dir);
    return {"--writable", dir.path(), "--clock", std::to_string(kClock), "--seed", "5"};
}

void press(DriverProcess& drive, const std::string& path, int frames = 60) {
    drive.ok("tap-node " + path);
    drive.ok("frames " + std::to_string(frames));
}

// The darkest the flash layer of Flash gets during its first flash (at ten seconds).
int darkestFlash(DriverProcess& drive) {
    drive.ok("start flash");
    drive.ok("frames 40");
    drive.ok("bot on");
    drive.ok("frames 591");
    int darkest = -1;
    for (int f = 0; f < 120; ++f) {
        drive.ok("frames 1");
        rapidjson::Document answer;
        drive.send("node flash_layer", answer);
        if (answer.IsObject() && answer["ok"].GetBool() && answer["visible"].GetBool())
            darkest = std::max(darkest, answer["opacity"].GetInt());
    }
    return darkest;
}

bool storedCalm(DriverProcess& drive) {
    rapidjson::Document answer = drive.ok("settings");
    const rapidjson::Value& s = answer["settings"];
    return s.HasMember("access_calm_motion") && s["access_calm_motion"].IsBool() &&
           s["access_calm_motion"].GetBool();
}

}  // namespace

TEST(AccessPage, CalmMotionIsKeptAcrossARestartAndFlashOnlyDimsWithIt) {
    TempDir dir;
    {
        DriverProcess drive(args(dir));
        drive.ok("frames 60");
        EXPECT_EQ(darkestFlash(drive), 255);  // without the choice the screen goes black
        EXPECT_EQ(drive.quit(), 0);
    }
    {
        DriverProcess drive(args(dir));
        drive.ok("frames 60");
        press(drive, "settingBtn");
        press(drive, "btn_access");
        EXPECT_EQ(textOf(drive, "btn_calm/calm_text"), "Calm motion: OFF");
        press(drive, "btn_calm", 10);
        EXPECT_EQ(textOf(drive, "btn_calm/calm_text"), "Calm motion: ON");
        EXPECT_TRUE(storedCalm(drive));
        EXPECT_EQ(drive.quit(), 0);
    }
    DriverProcess drive(args(dir));
    drive.ok("frames 60");
    EXPECT_TRUE(storedCalm(drive));
    press(drive, "settingBtn");
    press(drive, "btn_access");
    EXPECT_EQ(textOf(drive, "btn_calm/calm_text"), "Calm motion: ON");
    press(drive, "closeBtn");
    press(drive, "closeBtn");
    const int darkest = darkestFlash(drive);
    EXPECT_GT(darkest, 0);
    EXPECT_LE(darkest, 128);  // the tiles still show through
    EXPECT_EQ(drive.quit(), 0);
}

// With calm motion Reverse's turn at 5 s of play is no spin: every frame shows the board upright
// or upside down, never in between, a veil dims the screen over the cut, and the board still
// ends upside down with play going on. Without the choice the frames show it part way round.
TEST(AccessPage, CalmMotionTurnsReverseUnderAVeilInsteadOfSpinningIt) {
    for (bool calm : {false, true}) {
        SCOPED_TRACE(calm ? "calm" : "full");
        TempDir dir;
        {
            DriverProcess drive(args(dir));
            drive.ok("frames 60");
            if (calm) {
                press(drive, "settingBtn");
                press(drive, "btn_access");
                press(drive, "btn_calm", 10);
            }
            EXPECT_EQ(drive.quit(), 0);
        }
        DriverProcess drive(args(dir));
        drive.ok("frames 10");
        drive.ok("start reverse");
        drive.ok("frames 40");
        drive.ok("bot on");
        drive.ok("frames 290");
        bool between = false, veiled = false;
        for (int f = 0; f < 60; ++f) {
            drive.ok("frames 1");
            const double r = drive.ok("board")["boardRotation"].GetDouble();
            if (r > 1.0 && r < 179.0) between = true;
            rapidjson::Document answer;
            drive.send("node turn_veil", answer);
            if (answer.IsObject() && answer["ok"].GetBool() && answer["opacity"].GetInt() > 0)
                veiled = true;
        }
        EXPECT_EQ(between, !calm);
        EXPECT_EQ(veiled, calm);
        rapidjson::Document board = drive.ok("board");
        EXPECT_EQ(board["state"].GetInt(), 3);
        EXPECT_DOUBLE_EQ(board["boardRotation"].GetDouble(), 180.0);
        EXPECT_EQ(drive.quit(), 0);
    }
}

// Colour cues, turned on on the page and kept across a restart, mark a wrong tile with a cross
// as well as its red; without them the wrong tile is only red.
TEST(AccessPage, ColourCuesPutACrossOnTheWrongTile) {
    for (bool cues : {false, true}) {
        SCOPED_TRACE(cues ? "cues" : "colour only");
        TempDir dir;
        {
            DriverProcess drive(args(dir));
            drive.ok("frames 60");
            press(drive, "settingBtn");
            press(drive, "btn_access");
            EXPECT_EQ(textOf(drive, "btn_cues/cues_text"), "Colour cues: OFF");
            if (cues) {
                press(drive, "btn_cues", 10);
                EXPECT_EQ(textOf(drive, "btn_cues/cues_text"), "Colour cues: ON");
            }
            EXPECT_EQ(drive.quit(), 0);
        }
        DriverProcess drive(args(dir));
        drive.ok("frames 10");
        drive.ok("start classic_25");
        drive.ok("frames 40");
        drive.ok("bot on");
        drive.ok("frames 2");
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
        drive.ok("frames 1");
        EXPECT_EQ(drive.ok("board")["state"].GetInt(), 2);
        rapidjson::Document answer;
        drive.send("node error_cross", answer);
        EXPECT_EQ(answer.IsObject() && answer["ok"].GetBool(), cues);
        EXPECT_EQ(drive.quit(), 0);
    }
}

// ---- colour-safe tiles, shape and stripe cues, warning ticks ----

namespace {

// Turns the named rows of the page over (from the main page), checks each now says ON, and
// quits: the choices must come back from the settings store in the next process.
void turnOnAndQuit(const TempDir& dir,
                   const std::vector<std::pair<std::string, std::string>>& rows) {
    DriverProcess drive(args(dir));
    drive.ok("frames 60");
    press(drive, "settingBtn");
    press(drive, "btn_access");
    for (const auto& [button, caption] : rows) {
        const std::string path = button + "/" + caption;
        EXPECT_NE(textOf(drive, path).find(": OFF"), std::string::npos) << path;
        press(drive, button, 10);
        EXPECT_NE(textOf(drive, path).find(": ON"), std::string::npos) << path;
    }
    EXPECT_EQ(drive.quit(), 0);
}

std::vector<int> rgb(const rapidjson::Value& color) {
    return {static_cast<int>(std::lround(color[0].GetDouble() * 255)),
            static_cast<int>(std::lround(color[1].GetDouble() * 255)),
            static_cast<int>(std::lround(color[2].GetDouble() * 255))};
}

std::vector<int> hex(unsigned v) {
    return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255),
            static_cast<int>(v & 255)};
}

// The colours the player sees, written out here as the game must show them.
const unsigned kSafeTheme[] = {0x000000, 0x0B3C8C, 0x1A1A2E, 0x0A5AA8, 0x123B5C};
const unsigned kSafePalette[] = {0x0072B2, 0xFFCC2A, 0xCC79A7, 0xDA9F00,
                                 0x009E73, 0x3EA8E9, 0xD55E00, 0x000000};
const unsigned kUsualPalette[] = {0x2846EB, 0xFFD700, 0xFF6EB4, 0xFF7800,
                                  0x32B928, 0x00CDE1, 0x7D410F, 0x1E1E1E};

int indexIn(const unsigned (&table)[8], const std::vector<int>& c) {
    for (int i = 0; i < 8; ++i)
        if (hex(table[i]) == c) return i;
    return -1;
}

bool inTheme(const std::vector<int>& c) {
    return std::any_of(std::begin(kSafeTheme), std::end(kSafeTheme),
                       [&c](unsigned v) { return hex(v) == c; });
}

void startPlaying(DriverProcess& drive, const std::string& game, int frames) {
    drive.ok("frames 10");
    drive.ok("start " + game);
    drive.ok("frames 40");
    drive.ok("bot on");
    drive.ok("frames " + std::to_string(frames));
    drive.ok("bot off");
}

// A light tile of the current row tapped: the wrong tile's colour as the board shows it.
std::vector<int> wrongTileColour(DriverProcess& drive) {
    rapidjson::Document board = drive.ok("board");
    const int row = board["currentRow"].GetInt();
    for (const auto& t : board["tiles"].GetArray()) {
        if (t["row"].GetInt() != row || t["dark"].GetBool()) continue;
        const auto& r = t["rect"];
        drive.ok("tap " + std::to_string(r[0].GetDouble() + r[2].GetDouble() / 2) + " " +
                 std::to_string(r[1].GetDouble() + r[3].GetDouble() / 2));
        break;
    }
    drive.ok("frames 1");
    rapidjson::Document tilesAnswer = drive.ok("board");
    for (const auto& t : tilesAnswer["tiles"].GetArray())
        if (t["error"].GetBool()) return rgb(t["color"]);
    return {};
}

}  // namespace

// The colour-safe tiles, turned on on the page and kept across a restart, colour every board:
// Classic's dark tiles take the blues and black of the colour-safe theme in place of the chosen
// theme's black, a wrong tile turns opaque orange instead of translucent red, and Color mode
// draws from its colour-safe eight. Without the choice the same seed shows the usual colours.
TEST(AccessPage, ColourSafeTilesAreKeptAcrossARestartAndRecolourTheBoards) {
    for (bool safe : {false, true}) {
        SCOPED_TRACE(safe ? "colour-safe" : "usual");
        TempDir dir;
        if (safe) turnOnAndQuit(dir, {{"btn_safe", "safe_text"}});
        {
            DriverProcess drive(args(dir));
            drive.ok("frames 60");
            press(drive, "settingBtn");
            press(drive, "btn_access");
            EXPECT_EQ(textOf(drive, "btn_safe/safe_text"),
                      safe ? "Colour-safe tiles: ON" : "Colour-safe tiles: OFF");
            EXPECT_EQ(drive.quit(), 0);
        }
        {
            DriverProcess drive(args(dir));
            startPlaying(drive, "classic_50", 12);
            std::set<std::vector<int>> dark;
            rapidjson::Document tilesAnswer = drive.ok("board");
            for (const auto& t : tilesAnswer["tiles"].GetArray())
                if (t["dark"].GetBool() && !t["tapped"].GetBool()) dark.insert(rgb(t["color"]));
            ASSERT_FALSE(dark.empty());
            if (safe) {
                for (const auto& c : dark) EXPECT_TRUE(inTheme(c)) << c[0] << "," << c[1];
                EXPECT_GT(dark.size(), 1u);  // the theme's cycle, not its black alone
            } else {
                EXPECT_EQ(dark, std::set<std::vector<int>>{hex(0x000000)});
            }
            EXPECT_EQ(wrongTileColour(drive), safe ? hex(0xE66100) : hex(0xFF0000));
            EXPECT_EQ(drive.quit(), 0);
        }
        DriverProcess drive(args(dir));
        startPlaying(drive, "color_2", 60);
        int coloured = 0;
        rapidjson::Document tilesAnswer = drive.ok("board");
        for (const auto& t : tilesAnswer["tiles"].GetArray()) {
            const std::vector<int> c = rgb(t["color"]);
            if (t["color"][3].GetDouble() < 1.0 || t["tapped"].GetBool()) continue;
            ++coloured;
            EXPECT_GE(indexIn(safe ? kSafePalette : kUsualPalette, c), 0)
                << c[0] << "," << c[1] << "," << c[2];
        }
        EXPECT_GT(coloured, 2);
        EXPECT_EQ(drive.quit(), 0);
    }
}

// Colour cues give every tile that is told apart by colour a second sign. In Color mode each
// colour has its own shape, on its tiles and on its target swatch alike, so the player matches
// shapes; in Bomb a bomb tile is striped from edge to edge. Without the choice no tile or
// swatch carries a mark.
TEST(AccessPage, ColourCuesPutAShapeOnColorTilesAndSwatchesAndStripesOnBombs) {
    for (bool cues : {false, true}) {
        SCOPED_TRACE(cues ? "cues" : "colour only");
        TempDir dir;
        if (cues) turnOnAndQuit(dir, {{"btn_cues", "cues_text"}});
        {
            DriverProcess drive(args(dir));
            drive.ok("frames 10");
            drive.ok("start color_2");
            drive.ok("frames 40");
            // The swatches' shapes; before play the start tile shows the first target.
            std::vector<std::string> swatchShapes;
            for (const char* swatch : {"color1_bg/Panel/cue_shape", "color2_bg/Panel/cue_shape"}) {
                rapidjson::Document shape;
                drive.send(std::string("node ") + swatch, shape);
                ASSERT_EQ(shape["ok"].GetBool(), cues) << swatch;
                if (!cues) continue;
                EXPECT_TRUE(shape["visible"].GetBool()) << swatch;
                swatchShapes.push_back(shape["image"].GetString());
            }
            if (cues) {
                EXPECT_NE(swatchShapes[0], swatchShapes[1]);
                rapidjson::Document board = drive.ok("board");
                const int row = board["currentRow"].GetInt();
                for (const auto& t : board["tiles"].GetArray()) {
                    if (t["row"].GetInt() == row && t["dark"].GetBool()) {
                        EXPECT_EQ(std::string(t["mark"].GetString()), swatchShapes[0]);
                    }
                }
            }
            drive.ok("bot on");
            drive.ok("frames 60");
            drive.ok("bot off");
            int marked = 0;
            rapidjson::Document tilesAnswer = drive.ok("board");
            for (const auto& t : tilesAnswer["tiles"].GetArray()) {
                const std::string mark = t["mark"].GetString();
                const int k = indexIn(kUsualPalette, rgb(t["color"]));
                if (k < 0 || t["color"][3].GetDouble() < 1.0 || t["tapped"].GetBool()) {
                    EXPECT_EQ(mark, "");
                    continue;
                }
                ++marked;
                EXPECT_EQ(mark, cues ? "res/images/cue_shape_" + std::to_string(k) + ".png" : "");
                // A tile to tap carries the shape of one of the swatches.
                if (cues && t["dark"].GetBool()) {
                    EXPECT_NE(std::find(swatchShapes.begin(), swatchShapes.end(), mark),
                              swatchShapes.end());
                }
            }
            EXPECT_GT(marked, 2);
            EXPECT_EQ(drive.quit(), 0);
        }
        DriverProcess drive(args(dir));
        drive.ok("frames 10");
        drive.ok("start bomb");
        drive.ok("frames 40");
        drive.ok("bot on");
        int bombs = 0;
        for (int f = 0; f < 60 && bombs < 3; ++f) {
            drive.ok("frames 10");
            rapidjson::Document tilesAnswer = drive.ok("board");
            for (const auto& t : tilesAnswer["tiles"].GetArray()) {
                const bool bomb =
                    std::string(t["image"].GetString()) == "res/images/image_bomb.png";
                const std::string mark = t["mark"].GetString();
                if (!bomb) {
                    EXPECT_EQ(mark, "");
                    continue;
                }
                ++bombs;
                EXPECT_EQ(mark, cues ? "res/images/cue_bomb_stripes.png" : "");
            }
        }
        EXPECT_GT(bombs, 0);
        EXPECT_EQ(drive.ok("board")["state"].GetInt(), 3);  // the bot leaves bombs alone
        EXPECT_EQ(drive.quit(), 0);
    }
}

namespace {

// One mode's sudden event, as the driver sees it begin.
struct EventCase {
    const char* game;
    float seconds;  // of play before the first event
    bool warns;     // whether a tick comes before it
    // Whether the event is under way in this frame; memo keeps what a test needs from the
    // frame before (-1 at first).
    bool (*happening)(DriverProcess& drive, double& memo);
};

bool flashLayerShown(DriverProcess& drive, double&) {
    rapidjson::Document answer;
    drive.send("node flash_layer", answer);
    return answer.IsObject() && answer["ok"].GetBool();
}

bool playHeld(DriverProcess& drive, double&) {
    return drive.ok("board")["state"].GetInt() == 1;  // play waits while the board shakes
}

bool boardTurning(DriverProcess& drive, double&) {
    return drive.ok("board")["boardRotation"].GetDouble() > 0.5;
}

bool speedJumped(DriverProcess& drive, double& last) {
    // The steady climb adds a fraction a frame; a jump adds 13 at once.
    const double speed = drive.ok("board")["speed"].GetDouble();
    const bool jumped = last >= 0 && speed - last > 5;
    last = speed;
    return jumped;
}

bool swatchPulsing(DriverProcess& drive, double&) {
    return drive.ok("node color1_bg/Panel")["rect"][2].GetDouble() > 93;
}

bool glassShown(DriverProcess& drive, double&) {
    rapidjson::Document tilesAnswer = drive.ok("board");
    for (const auto& t : tilesAnswer["tiles"].GetArray())
        if (std::string(t["image"].GetString()) == "res/images/image_glass.png") return true;
    return false;
}

}  // namespace

// Warning ticks, turned on on the page and kept across a restart: a short tick sounds just
// before each sudden event of a mode (a flash, a shake, a turn, a speed jump, new targets),
// in time to brace for it, and never before an event that needs no warning (Bilayer's glass
// tile). Without the choice no tick sounds. The driver's sounds answer says when it played.
TEST(AccessPage, WarningTicksSoundJustBeforeEachSuddenEvent) {
    const EventCase cases[] = {
        {"flash", 10.f, true, flashLayerShown}, {"shaky_1", 3.f, true, playHeld},
        {"reverse", 5.f, true, boardTurning},   {"variable_speed_1", 4.f, true, speedJumped},
        {"color_1", 15.f, true, swatchPulsing}, {"bilayer", 8.f, false, glassShown},
    };
    for (bool ticks : {false, true}) {
        TempDir dir;
        if (ticks) turnOnAndQuit(dir, {{"btn_ticks", "ticks_text"}});
        for (const EventCase& c : cases) {
            SCOPED_TRACE(std::string(c.game) + (ticks ? " with ticks" : " without"));
            DriverProcess drive(args(dir));
            drive.ok("frames 10");
            drive.ok("start " + std::string(c.game));
            drive.ok("frames 40");
            drive.ok("bot on");
            drive.ok("frames " + std::to_string(static_cast<int>((c.seconds - 1.f) * 60)));
            drive.ok("sounds");
            int tickFrame = -1, eventFrame = -1;
            double memo = -1;
            for (int f = 0; f < 150 && eventFrame < 0; ++f) {
                const int frame = drive.ok("frames 1")["frame"].GetInt();
                rapidjson::Document played = drive.ok("sounds");
                for (const auto& s : played["sounds"].GetArray()) {
                    if (std::string(s["path"].GetString()) == "sounds/cue_tick.wav") {
                        EXPECT_EQ(tickFrame, -1) << "one tick per event";
                        tickFrame = s["frame"].GetInt();
                    }
                }
                if (c.happening(drive, memo)) eventFrame = frame;
            }
            ASSERT_GT(eventFrame, 0) << "the event never came";
            if (ticks && c.warns) {
                ASSERT_GT(tickFrame, 0);
                // Before the event, and no longer before it than half a second and a frame.
                EXPECT_LT(tickFrame, eventFrame);
                EXPECT_LE(eventFrame - tickFrame, 31);
            } else {
                EXPECT_EQ(tickFrame, -1);
            }
            EXPECT_EQ(drive.quit(), 0);
        }
    }
}
