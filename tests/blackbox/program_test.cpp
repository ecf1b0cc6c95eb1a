// The miravel program seen from outside: its start-up log, its failures, and whole games
// played through the driver and the autoplay bot.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "support/DriverProcess.h"

namespace fs = std::filesystem;
using testsupport::DriverProcess;
using testsupport::TempDir;

namespace {

struct RunResult {
    int exitCode = -1;
    std::string out;  // standard output and standard error together
};

RunResult runProgram(const std::string& args, bool withLog = true) {
    std::string command =
        std::string(MIRAVEL_BIN) + " " + args + (withLog ? " 2>&1" : " 2>/dev/null");
    RunResult r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
    int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        out.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return out;
}

// Index of the first line equal to `want` at or after `from`, or -1.
int findLine(const std::vector<std::string>& all, const std::string& want, int from = 0) {
    for (int i = from; i < static_cast<int>(all.size()); ++i) {
        if (all[i] == want) return i;
    }
    return -1;
}

}  // namespace

TEST(Program, HeadlessStartUpLogsTheChainInOrderAndExitsCleanly) {
    TempDir dir;
    RunResult r = runProgram("--headless --frames 120 --writable " + dir.path() +
                             " --resources " MIRAVEL_RESOURCES_DIR);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::vector<std::string> log = lines(r.out);
    int at = 0;
    for (const char* step : {"GameController init", "GameController init1", "GameController init2",
                             "GameController init3", "GameController init5", "GameController init6",
                             "GameController init7", "GameController init end", "to scene"}) {
        int found = findLine(log, step, at);
        EXPECT_GE(found, at) << "missing or out of order: " << step << "\n" << r.out;
        if (found >= 0) at = found + 1;
    }
    EXPECT_TRUE(fs::exists(fs::path(dir.path()) / "report_new.json"));
}

TEST(Program, AMissingSongCatalogueStopsTheChainAndTheGameStillRuns) {
    TempDir dir;
    fs::path resources = fs::path(dir.path()) / "Resources";
    fs::create_directories(resources / "data");
    fs::copy_file(fs::path(MIRAVEL_RESOURCES_DIR) / "data/GameMode.json",
                  resources / "data/GameMode.json");
    fs::create_directories(fs::path(dir.path()) / "w");
    RunResult r = runProgram("--headless --frames 60 --writable " + dir.path() + "/w --resources " +
                             resources.string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::vector<std::string> log = lines(r.out);
    EXPECT_GE(findLine(log, "GameController init1"), 0) << r.out;
    EXPECT_EQ(findLine(log, "GameController init2"), -1) << r.out;
    EXPECT_GE(findLine(log, "GameController init end"), 0) << r.out;
    EXPECT_GE(findLine(log, "to scene"), 0) << r.out;
}

TEST(Program, BadOptionsAreRefusedWithAReason) {
    // An empty --writable is refused rather than taken as the player's own record folder.
    for (const char* args : {"--frames", "--frames many", "--bogus", "--clock soon",
                             "--headless --frames 1 --writable ''"}) {
        RunResult r = runProgram(args);
        EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.out;
        EXPECT_NE(r.out.find("miravel:"), std::string::npos) << r.out;
    }
}

TEST(Driver, AnswersEveryLineAndRefusesBadCommandsWithoutChangingAnything) {
    TempDir dir;
    DriverProcess drive({"--writable", dir.path(), "--clock", "1700000000"});
    ASSERT_TRUE(drive.running());
    drive.ok("frames 30");
    const char* bad[] = {"warp 9",
                         "frames",
                         "frames -1",
                         "tap 1",
                         "start no_such_game",
                         "node no_such_node",
                         "clock set soon",
                         "bot maybe",
                         "audio now",
                         ""};
    for (const char* command : bad) {
        rapidjson::Document answer;
        std::string raw = drive.send(command, answer);
        ASSERT_TRUE(answer.IsObject()) << command << " -> " << raw;
        EXPECT_FALSE(answer["ok"].GetBool()) << command;
        EXPECT_TRUE(answer["error"].IsString()) << command;
    }
    rapidjson::Document state = drive.ok("state");
    EXPECT_STREQ(state["scene"].GetString(), "main");
    // The driver records which sounds start instead of playing them: no output, no latency.
    rapidjson::Document audio = drive.ok("audio");
    EXPECT_STREQ(audio["output"].GetString(), "recording");
    EXPECT_TRUE(audio["baseLatency"].IsNull() && audio["outputLatency"].IsNull());
    EXPECT_EQ(drive.ok("frames 0")["frame"].GetInt64(), 30);
    EXPECT_EQ(drive.ok("clock")["now"].GetInt64(), 1700000000);
    EXPECT_EQ(drive.ok("clock advance 86400")["now"].GetInt64(), 1700086400);
    EXPECT_EQ(drive.quit(), 0);
}

// An error names the part of the command it could not use by at most its first 80 bytes, cut
// where a character starts, and every answer is valid UTF-8 JSON whatever bytes came in.
TEST(Driver, ErrorsEchoAShortPrefixAndAnswersAreAlwaysValidJson) {
    TempDir dir;
    DriverProcess drive({"--writable", dir.path(), "--clock", "1700000000"});
    ASSERT_TRUE(drive.running());
    const std::string e = "\xC3\xA9";         // é, two bytes
    const std::string more = "\xE2\x80\xA6";  // …
    const std::string bad = "\xEF\xBF\xBD";   // U+FFFD
    auto times = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    struct Case {
        const char* what;
        std::string command;
        std::string error;
    } cases[] = {
        {"an 8 MiB command", std::string(8u << 20, 'x'),
         "unknown command '" + std::string(80, 'x') + more + "'"},
        {"exactly 80 bytes", "start " + std::string(80, 'y'),
         "no game with id '" + std::string(80, 'y') + "'"},
        {"cut between characters", "start " + times(e, 100),
         "no game with id '" + times(e, 40) + more + "'"},
        {"never inside a character", "start a" + times(e, 100),
         "no game with id 'a" + times(e, 39) + more + "'"},
        {"bytes that are no UTF-8", "node \xFF\xFE/x\xC0\x80",
         "no node at '" + bad + bad + "/x" + bad + bad + "'"},
        {"a cut-short character", "\xE4\xB8", "unknown command '" + bad + "'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rapidjson::Document answer;
        const std::string raw = drive.send(c.command, answer);
        ASSERT_TRUE(answer.IsObject()) << raw.substr(0, 200);
        EXPECT_LT(raw.size(), 200u);
        rapidjson::Document strict;
        strict.Parse<rapidjson::kParseValidateEncodingFlag>(raw.data(), raw.size());
        ASSERT_FALSE(strict.HasParseError()) << raw;
        EXPECT_FALSE(strict["ok"].GetBool());
        EXPECT_EQ(strict["error"].GetString(), c.error);
    }
    EXPECT_EQ(drive.quit(), 0);
}

// A scrolling board through the driver: speed and rows passed in the board answer, the board
// still until the start tile, then moving by the sum of its per-frame speeds; a tap-advance
// board has neither.
TEST(Driver, AnArcadeBoardReportsItsSpeedAndRowsPassed) {
    TempDir dir;
    DriverProcess drive({"--writable", dir.path(), "--clock", "1700000000", "--seed", "7"});
    drive.ok("frames 10");
    drive.ok("start arcade");
    drive.ok("frames 40");
    rapidjson::Document board = drive.ok("board");
    EXPECT_EQ(board["state"].GetInt(), 4);
    EXPECT_DOUBLE_EQ(board["speed"].GetDouble(), 27.0);
    EXPECT_EQ(board["rowsPassed"].GetInt(), 0);
    drive.ok("bot on");
    drive.ok("frames 1");  // the start tile
    drive.ok("frames 1000");
    board = drive.ok("board");
    ASSERT_EQ(board["state"].GetInt(), 3) << "still playing";
    EXPECT_NEAR(board["speed"].GetDouble(), 35.0, 0.02);
    // Layer: the sum of 27.008 ... 35, give or take a frame.
    const double moved = -board["layer"]["y"].GetDouble();
    EXPECT_NEAR(moved, 1000 * 27.0 + 0.008 * 1000 * 1001 / 2, 40.0);
    EXPECT_GT(board["rowsPassed"].GetInt(), 50);
    EXPECT_EQ(drive.quit(), 0);

    DriverProcess classic({"--writable", dir.path(), "--clock", "1700000000"});
    classic.ok("frames 10");
    classic.ok("start classic_25");
    classic.ok("frames 40");
    board = classic.ok("board");
    EXPECT_TRUE(board["speed"].IsNull());
    EXPECT_TRUE(board["rowsPassed"].IsNull());
    EXPECT_EQ(classic.quit(), 0);
}

// One whole Classic game: the start tile, the bot, success, the score as play time.
TEST(Driver, AClassicGamePlaysFromTheStartTileToSuccess) {
    TempDir dir;
    DriverProcess drive({"--writable", dir.path(), "--clock", "1700000000", "--seed", "7"});
    drive.ok("frames 10");
    drive.ok("start classic_25");
    drive.ok("frames 40");  // the fade into the play scene
    rapidjson::Document board = drive.ok("board");
    ASSERT_TRUE(board["tiles"].IsArray());
    EXPECT_EQ(board["state"].GetInt(), 4);  // ready, waiting for the start tile
    drive.ok("bot on");
    bool succeeded = false;
    for (int i = 0; i < 120 && !succeeded; ++i) {
        drive.ok("frames 5");
        board = drive.ok("board");
        if (board["result"].IsInt() && board["result"].GetInt() == 1) succeeded = true;
    }
    ASSERT_TRUE(succeeded);
    std::string text = board["scoreText"].GetString();
    ASSERT_GE(text.size(), 5u);
    EXPECT_EQ(text.back(), 's');
    EXPECT_EQ(text[text.size() - 4], '.');  // two decimals: "12.34s"
    EXPECT_EQ(board["tapCount"].GetInt(), 25);
    drive.ok("frames 120");  // the game-over delay, then back to the main scene
    EXPECT_STREQ(drive.ok("state")["scene"].GetString(), "main");
    EXPECT_EQ(drive.quit(), 0);
}

// The turned boards and Candlelight's darkness through the driver: Overthrow upside down from
// its first frame and played by the bot from the top of the screen, Reverse turned over after
// 5 s of play, Candlelight's nodes found by their names.
TEST(Driver, TurnedBoardsAndTheCandleShowThroughTheDriver) {
    TempDir dir;
    DriverProcess drive({"--writable", dir.path(), "--clock", "1700000000", "--seed", "5"});
    drive.ok("frames 10");
    drive.ok("start overthrow");
    drive.ok("frames 40");
    rapidjson::Document board = drive.ok("board");
    EXPECT_DOUBLE_EQ(board["boardRotation"].GetDouble(), 180.0);
    drive.ok("bot on");
    drive.ok("frames 600");
    board = drive.ok("board");
    EXPECT_EQ(board["state"].GetInt(), 3) << "the bot keeps up from the top of the screen";
    EXPECT_GT(board["tapCount"].GetInt(), 20);
    EXPECT_DOUBLE_EQ(board["speed"].GetDouble(), 27.0);
    drive.ok("bot off");
    EXPECT_EQ(drive.quit(), 0);

    DriverProcess reverse({"--writable", dir.path(), "--clock", "1700000000", "--seed", "5"});
    reverse.ok("frames 10");
    reverse.ok("start reverse");
    reverse.ok("frames 40");
    reverse.ok("bot on");
    reverse.ok("frames 295");
    board = reverse.ok("board");
    EXPECT_DOUBLE_EQ(board["boardRotation"].GetDouble(), 0.0);
    reverse.ok("frames 50");  // the turn at 5 s of play and its half second
    board = reverse.ok("board");
    EXPECT_EQ(board["state"].GetInt(), 3);
    EXPECT_DOUBLE_EQ(board["boardRotation"].GetDouble(), 180.0);
    EXPECT_EQ(reverse.quit(), 0);

    DriverProcess candle({"--writable", dir.path(), "--clock", "1700000000"});
    candle.ok("frames 10");
    candle.ok("start candlelight");
    candle.ok("frames 40");
    EXPECT_EQ(candle.ok("node candle_dark_layer")["opacity"].GetInt(), 0);
    EXPECT_TRUE(candle.ok("node candle_flame")["visible"].GetBool());
    EXPECT_TRUE(candle.ok("node candle")["visible"].GetBool());
    EXPECT_EQ(candle.quit(), 0);
}

// ---- autoplay: every game of the catalogue, each its own case ----

namespace {

// Every mode, and whether its games have no end of their own: such a game lasts as long as the
// bot plays, since it taps only what the mode allows (Color: only the target colours; Bomb:
// never a bomb; Bilayer: a glass tile twice).
const std::map<std::string, bool>& modesAndEndless() {
    static const std::map<std::string, bool> modes = {
        {"Classic", false},       {"Limit", false},      {"Relay", false},    {"Racing", false},
        {"Arcade", true},         {"Rush", true},        {"Color", true},     {"Heartbeat", true},
        {"Twins", true},          {"Flash", true},       {"Variation", true}, {"Bomb", true},
        {"Bilayer", true},        {"Many_key", true},    {"Cloudy", true},    {"Overthrow", true},
        {"Reverse", true},        {"Candlelight", true}, {"Shaky", true},     {"Shift", true},
        {"Variable_speed", true}, {"Practice", false},
    };
    return modes;
}

struct CatalogueGame {
    std::string id;
    std::string mode;
};

// The games of the shipped catalogue, in its order (none when it cannot be read: the check
// below then fails).
std::vector<CatalogueGame> catalogueGames() {
    std::ifstream catalogue(std::string(MIRAVEL_RESOURCES_DIR) + "/data/GameMode.json");
    std::string text((std::istreambuf_iterator<char>(catalogue)), std::istreambuf_iterator<char>());
    rapidjson::Document games;
    games.Parse(text.c_str());
    std::vector<CatalogueGame> out;
    if (!games.IsArray()) return out;
    for (const auto& game : games.GetArray()) {
        if (!game.IsObject() || !game.HasMember("id") || !game["id"].IsString() ||
            !game.HasMember("mode") || !game["mode"].IsString()) {
            continue;
        }
        out.push_back({game["id"].GetString(), game["mode"].GetString()});
    }
    return out;
}

void PrintTo(const CatalogueGame& game, std::ostream* out) {
    *out << game.id << " (" << game.mode << ")";
}

class Autoplay : public ::testing::TestWithParam<CatalogueGame> {};

}  // namespace

TEST_P(Autoplay, TheBotBringsTheGameToItsEnd) {
    const CatalogueGame& game = GetParam();
    const auto known = modesAndEndless().find(game.mode);
    ASSERT_NE(known, modesAndEndless().end()) << game.mode << ": a mode this test does not know";
    TempDir dir;
    RunResult r = runProgram("--headless --autoplay " + game.id + " --seed 3 --writable " +
                                 dir.path() + " --resources " MIRAVEL_RESOURCES_DIR,
                             /*withLog=*/false);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::vector<std::string> all = lines(r.out);
    ASSERT_FALSE(all.empty());
    const std::string& last = all.back();
    rapidjson::Document result;
    result.Parse(last.c_str());
    ASSERT_TRUE(result.IsObject()) << last;
    EXPECT_TRUE(result["finished"].GetBool()) << last;
    EXPECT_GT(result["tapCount"].GetInt(), 0) << last;
    if (known->second) {
        EXPECT_GE(result["frames"].GetInt(), 90 * 60) << last;
    }
    if (game.mode == "Classic" || game.mode == "Practice") {
        EXPECT_EQ(result["result"].GetInt(), 1) << last;
    }
    if (game.mode == "Racing") {
        EXPECT_EQ(result["result"].GetInt(), 3) << last;  // the clock ran out
    }
    // Candlelight never fails into a continue: it goes dark.
    if (game.mode == "Candlelight") {
        EXPECT_EQ(result["result"].GetInt(), 3) << last;
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, Autoplay, ::testing::ValuesIn(catalogueGames()),
                         [](const ::testing::TestParamInfo<CatalogueGame>& info) {
                             return info.param.id;
                         });

// The cases above are the catalogue's games: together they play exactly the catalogue's modes,
// and every one of those is a mode this test knows how to judge.
TEST(AutoplayCatalogue, TheModesPlayedAreExactlyTheCatalogues) {
    std::set<std::string> played;
    for (const CatalogueGame& game : catalogueGames()) played.insert(game.mode);
    std::set<std::string> known;
    for (const auto& mode : modesAndEndless()) known.insert(mode.first);
    EXPECT_EQ(played, known);
    EXPECT_EQ(played.size(), 22u);
}

// The desktop stands in for a phone's advertising host: the video button plays a short
// simulated video, and the host's call back pays the reward on the game thread.
TEST(Driver, AWatchedVideoPaysTheRewardOnceItHasPlayed) {
    TempDir dir;
    DriverProcess drive({"--writable", dir.path(), "--clock", "1700000000"});
    drive.ok("frames 60");
    drive.ok("tap-node day_sign/ok_btn");  // today's sign-in first, and its popup gone
    drive.ok("frames 300");
    const int before = drive.ok("state")["tokens"].GetInt();
    drive.ok("tap-node giftBtn");
    drive.ok("frames 30");
    EXPECT_TRUE(drive.ok("node desktop_video")["visible"].GetBool());
    EXPECT_EQ(drive.ok("state")["tokens"].GetInt(), before);  // not before the video has played
    drive.ok("frames 200");
    EXPECT_EQ(drive.ok("state")["tokens"].GetInt(), before + 500);
    rapidjson::Document gone;
    drive.send("node desktop_video", gone);
    EXPECT_FALSE(gone["ok"].GetBool());
    EXPECT_EQ(drive.quit(), 0);
}

// A free continue is paid with a video: the dialog's button asks the host for one, and the
// host's call back resumes the board and uses up that way of continuing.
TEST(Driver, AFreeContinueResumesTheRelayAfterItsVideo) {
    TempDir dir;
    DriverProcess drive({"--writable", dir.path(), "--clock", "1700000000", "--seed", "2"});
    drive.ok("frames 30");
    drive.ok("start relay_10");
    drive.ok("frames 40");
    drive.ok("bot on");
    drive.ok("frames 60");
    drive.ok("bot off");
    drive.ok("frames 700");  // the leg runs out: a failure, then the dialog after 1.3 s
    const auto hasDialog = [&] {
        rapidjson::Document state = drive.ok("state");  // keeps the answer alive while we walk it
        for (const auto& key : state["screens"].GetArray()) {
            if (key.GetInt() == 700) return true;
        }
        return false;
    };
    ASSERT_TRUE(hasDialog());
    const int tokens = drive.ok("state")["tokens"].GetInt();
    drive.ok("tap-node over_dialog/continue_free_btn");
    drive.ok("frames 30");
    EXPECT_TRUE(hasDialog());  // still there while the video plays
    drive.ok("frames 200");
    EXPECT_FALSE(hasDialog());
    rapidjson::Document board = drive.ok("board");
    EXPECT_EQ(board["state"].GetInt(), 4);  // ready again, waiting for the new start tile
    EXPECT_EQ(drive.ok("state")["tokens"].GetInt(), tokens);  // nothing was spent
    EXPECT_EQ(drive.quit(), 0);
}
