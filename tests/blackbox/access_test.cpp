// The accessibility page through the driver: calm motion is turned on from the settings page,
// the page says so, the settings store keeps it across a restart, and Flash's layer then only
// dims the screen (its darkest opacity) where it blacks the screen out without the choice.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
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
