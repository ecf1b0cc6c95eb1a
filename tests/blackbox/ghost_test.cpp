// The ghost of the best run through the driver. In each mode scored by time or tiles a game
// played again races the first one: at every frame the ghost stands where the first run stood
// at the same moment of play (level changes and dialogs included), and the result page says
// by how much this run was ahead or behind, in seconds for Classic and in tiles elsewhere. The
// setting turns it off across a restart; other modes, a first game and a replay watched show
// none.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/DriverProcess.h"
#include "support/DriverQueries.h"

using testsupport::DriverProcess;
using testsupport::TempDir;
using testsupport::textOf;

namespace {

const std::string kMinus = "\xE2\x88\x92";  // U+2212

std::vector<std::string> args(const TempDir& dir) {
    return {"--writable", dir.path(), "--clock", "1700000000", "--seed", "5", "--headless"};
}

bool onBoard(DriverProcess& drive) {
    rapidjson::Document state = drive.ok("state");
    return std::string(state["scene"].GetString()) == "play";
}

bool dialogShown(DriverProcess& drive) {
    rapidjson::Document state = drive.ok("state");
    for (const auto& key : state["screens"].GetArray()) {
        if (key.GetInt() == 700) return true;
    }
    return false;
}

// One game, sampled after every frame from its start: the player's taps and the ghost's (-1
// without a marker or without a board).
struct Played {
    // The ghost on the first frame with a board (before the start tile is tapped), -1 if none.
    int ghostAtStart() const {
        for (size_t k = 0; k < taps.size(); ++k) {
            if (taps[k] >= 0) return ghost[k];
        }
        return -2;
    }
    std::vector<int> taps;
    std::vector<int> ghost;
    std::vector<int> rowsAhead;
    std::string delta;  // the result page's line against the ghost
    double score = 0;
    int tapCount = 0;
};

void sample(DriverProcess& drive, Played& p) {
    rapidjson::Document b = drive.ok("board");
    // A board is laid out once its scene is on (GAME_STATE_NONE before).
    const bool board = b["state"].IsInt() && b["state"].GetInt() != 0;
    const bool ghost = board && b["ghost"].IsObject();
    p.taps.push_back(board ? b["tapCount"].GetInt() : -1);
    p.ghost.push_back(ghost ? b["ghost"]["taps"].GetInt() : -1);
    p.rowsAhead.push_back(ghost ? b["ghost"]["rowsAhead"].GetInt() : 0);
}

// A board that waits for its start tile (Racing's next level) waits for ever: a light tile of
// that row, tapped, ends the game.
void waitingTileMissed(DriverProcess& drive) {
    rapidjson::Document b = drive.ok("board");
    if (!b["state"].IsInt() || b["state"].GetInt() != 4) return;
    for (const auto& t : b["tiles"].GetArray()) {
        if (t["row"].GetInt() != b["currentRow"].GetInt() || t["dark"].GetBool()) continue;
        const auto& r = t["rect"];
        drive.ok("tap " + std::to_string(r[0].GetFloat() + r[2].GetFloat() / 2) + " " +
                 std::to_string(r[1].GetFloat() + r[3].GetFloat() / 2));
        return;
    }
}

// Starts the game, waits, lets the bot tap before one frame in `every` for `botFrames` frames,
// then plays no more: the game ends by its clock or by tiles slipping away, and a continue on
// offer is declined.
Played play(DriverProcess& drive, const std::string& game, int every, int botFrames) {
    Played p;
    drive.ok("start " + game);
    for (int i = 0; i < 40; ++i) {
        drive.ok("frames 1");
        sample(drive, p);
    }
    for (int i = 0; i < botFrames; ++i) {
        drive.ok(i % every == 0 ? "bot on" : "bot off");
        drive.ok("frames 1");
        sample(drive, p);
    }
    drive.ok("bot off");
    for (int i = 0; i < 90; ++i) {
        drive.ok("frames 1");
        sample(drive, p);
    }
    for (int i = 0; i < 100 && onBoard(drive); ++i) {
        if (dialogShown(drive)) drive.ok("tap-node over_dialog/over_btn");
        waitingTileMissed(drive);
        drive.ok("frames 30");
    }
    EXPECT_FALSE(onBoard(drive)) << game << ": the game did not end";
    drive.ok("frames 60");
    p.delta = textOf(drive, "ghost_delta");
    rapidjson::Document list = drive.ok("replays");
    const auto& newest = list["replays"][0];
    p.score = newest["score"].GetDouble();
    p.tapCount = -1;
    for (size_t i = p.taps.size(); i-- > 0;) {
        if (p.taps[i] >= 0) {
            p.tapCount = p.taps[i];
            break;
        }
    }
    return p;
}

struct Mode {
    const char* game;
    int botFrames;
};

void PrintTo(const Mode& m, std::ostream* out) {
    *out << m.game;
}

class GhostInEveryMode : public ::testing::TestWithParam<Mode> {};

}  // namespace

// The same play twice: the second game's ghost is the first game at every frame, from the
// start tile (both at 0) through Racing's level changes and the game-over dialog, and the two
// runs come out level.
TEST_P(GhostInEveryMode, TheGhostIsTheFirstRunAtTheSameMoment) {
    const Mode& mode = GetParam();
    TempDir dir;
    DriverProcess drive(args(dir));
    drive.ok("frames 30");
    const Played first = play(drive, mode.game, 1, mode.botFrames);
    for (int g : first.ghost) EXPECT_EQ(g, -1) << "a first game has no best run to race";
    const Played second = play(drive, mode.game, 1, mode.botFrames);
    EXPECT_EQ(drive.quit(), 0);

    ASSERT_GE(second.ghost.size(), 40u);
    EXPECT_EQ(second.ghostAtStart(), 0) << "the ghost waits at the start tile";
    int compared = 0;
    for (size_t k = 0; k < second.ghost.size() && k < first.taps.size(); ++k) {
        if (second.taps[k] < 0 || first.taps[k] < 0) continue;
        SCOPED_TRACE(testing::Message() << "frame " << k);
        ASSERT_NE(second.ghost[k], -1);
        ASSERT_EQ(second.ghost[k], first.taps[k]);
        ASSERT_EQ(second.rowsAhead[k], first.taps[k] - second.taps[k]);
        ++compared;
    }
    EXPECT_GT(compared, mode.botFrames);
    EXPECT_EQ(second.delta, "Level with your best");
}

INSTANTIATE_TEST_SUITE_P(Modes, GhostInEveryMode,
                         ::testing::Values(Mode{"classic_25", 120}, Mode{"limit_15", 300},
                                           Mode{"relay_10", 300}, Mode{"racing", 700},
                                           Mode{"arcade", 300}, Mode{"rush", 200}));

// A slower run, then a faster one: the ghost is ahead, then behind, of the run that races it,
// and the result page says by how much, in hundredths of a second for Classic (the two times as
// shown) and in tiles for Limit. The faster run becomes the best the next one races.
TEST(GhostResult, SaysByHowMuchThisRunWasAheadOrBehind) {
    TempDir dir;
    DriverProcess drive(args(dir));
    drive.ok("frames 30");

    const Played slow = play(drive, "classic_25", 3, 240);
    const Played fast = play(drive, "classic_25", 1, 120);
    auto hundredths = [](double s) { return static_cast<int>(std::lround(s * 100)); };
    const int gain = hundredths(slow.score) - hundredths(fast.score);
    ASSERT_GT(gain, 0);
    char text[64];
    std::snprintf(text, sizeof text, "+%d.%02d s ahead of your best", gain / 100, gain % 100);
    EXPECT_EQ(fast.delta, text);
    bool behindOnScreen = false;
    for (size_t k = 0; k < fast.ghost.size(); ++k) {
        if (fast.ghost[k] >= 0 && fast.rowsAhead[k] < 0) behindOnScreen = true;
    }
    EXPECT_TRUE(behindOnScreen) << "the ghost of the slow run falls below the player's row";

    const Played slower = play(drive, "classic_25", 2, 240);
    const int loss = hundredths(slower.score) - hundredths(fast.score);
    ASSERT_GT(loss, 0);
    std::snprintf(text, sizeof text, "%d.%02d s behind your best", loss / 100, loss % 100);
    EXPECT_EQ(slower.delta, kMinus + text);
    bool aheadOnScreen = false;
    for (size_t k = 0; k < slower.ghost.size(); ++k) {
        if (slower.ghost[k] >= 0 && slower.rowsAhead[k] > 0) aheadOnScreen = true;
        if (slower.ghost[k] >= 0 && k < fast.taps.size() && fast.taps[k] >= 0) {
            EXPECT_EQ(slower.ghost[k], fast.taps[k]) << "frame " << k;
        }
    }
    EXPECT_TRUE(aheadOnScreen);

    // Tiles: a run of Limit with fewer taps, then one with more.
    const Played fewer = play(drive, "limit_15", 2, 300);
    const Played more = play(drive, "limit_15", 1, 300);
    ASSERT_GT(more.tapCount, fewer.tapCount + 1);
    EXPECT_EQ(more.delta,
              "+" + std::to_string(more.tapCount - fewer.tapCount) + " tiles ahead of your best");
    EXPECT_EQ(drive.quit(), 0);
}

// Off in the settings: no marker and no line on the result page, and it stays off after a
// restart until it is turned on again.
TEST(GhostSetting, TurnsTheGhostOffAcrossARestart) {
    TempDir dir;
    {
        DriverProcess drive(args(dir));
        drive.ok("frames 30");
        play(drive, "classic_25", 1, 120);
        drive.ok("tap-node back_btn");
        drive.ok("frames 60");
        drive.ok("tap-node settingBtn");
        drive.ok("frames 60");
        EXPECT_EQ(textOf(drive, "btn_ghost/ghost_text"), "Ghost race: ON");
        drive.ok("tap-node btn_ghost");
        EXPECT_EQ(textOf(drive, "btn_ghost/ghost_text"), "Ghost race: OFF");
        rapidjson::Document settings = drive.ok("settings");
        ASSERT_TRUE(settings["settings"].HasMember("ghost_race"));
        EXPECT_FALSE(settings["settings"]["ghost_race"].GetBool());
        EXPECT_EQ(drive.quit(), 0);
    }
    DriverProcess drive(args(dir));
    drive.ok("frames 30");
    const Played off = play(drive, "classic_25", 1, 120);
    for (int g : off.ghost) EXPECT_EQ(g, -1);
    EXPECT_EQ(off.delta, "");
    drive.ok("tap-node back_btn");
    drive.ok("frames 60");
    drive.ok("tap-node settingBtn");
    drive.ok("frames 60");
    EXPECT_EQ(textOf(drive, "btn_ghost/ghost_text"), "Ghost race: OFF");
    drive.ok("tap-node btn_ghost");
    EXPECT_EQ(textOf(drive, "btn_ghost/ghost_text"), "Ghost race: ON");
    drive.ok("tap-node closeBtn");
    drive.ok("frames 60");
    const Played on = play(drive, "classic_25", 1, 120);
    EXPECT_EQ(on.ghostAtStart(), 0);
    EXPECT_EQ(on.delta, "Level with your best");
    EXPECT_EQ(drive.quit(), 0);
}

// A mode scored otherwise races no ghost, however often it is played, and a replay watched
// races none either (nor says anything against one).
TEST(GhostRace, OtherModesAndWatchedReplaysShowNone) {
    TempDir dir;
    DriverProcess drive(args(dir));
    drive.ok("frames 30");
    for (const char* game : {"bomb", "bomb", "heartbeat", "heartbeat"}) {
        SCOPED_TRACE(game);
        const Played p = play(drive, game, 1, 120);
        for (int g : p.ghost) EXPECT_EQ(g, -1);
        EXPECT_EQ(p.delta, "");
    }
    play(drive, "classic_25", 1, 120);
    rapidjson::Document list = drive.ok("replays");
    const int newest = list["replays"][0]["id"].GetInt();
    drive.ok("replay " + std::to_string(newest));
    drive.ok("frames 60");
    EXPECT_EQ(textOf(drive, "ghost_delta"), "");
    EXPECT_EQ(drive.quit(), 0);
}

// A record whose best is better than any run kept (a best from before runs were kept): the run
// kept is not the best, so no ghost races as if it were, and the page says nothing against it.
TEST(GhostRace, ARecordBetterThanEveryKeptRunRacesNoGhost) {
    TempDir dir;
    {
        DriverProcess drive(args(dir));
        drive.ok("frames 30");
        play(drive, "classic_25", 2, 240);
        EXPECT_EQ(drive.quit(), 0);
    }
    const std::string path = dir.path() + "/report_new.json";
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    rapidjson::Document record;
    record.Parse(text.str().c_str());
    ASSERT_TRUE(record.IsObject() && record.HasMember("game_scores"));
    rapidjson::Value& classic = record["game_scores"]["classic_25"];
    ASSERT_TRUE(classic.IsObject() && classic.HasMember("report"));
    ASSERT_GT(classic["report"].GetDouble(), 0.5);
    classic["report"].SetDouble(0.5);
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    record.Accept(writer);
    std::ofstream(path, std::ios::trunc) << out.GetString();

    DriverProcess drive(args(dir));
    drive.ok("frames 30");
    const Played p = play(drive, "classic_25", 1, 120);
    for (int g : p.ghost) EXPECT_EQ(g, -1);
    EXPECT_EQ(p.delta, "");
    EXPECT_EQ(drive.quit(), 0);
}
