// Replays: every game played keeps its replay in the writable folder, and `miravel --replay FILE`
// plays it again to the same end. For every game of the catalogue the driver plays one with the
// bot, a miss, the continue the game offers (Relay, Rush) and misses again until it ends; its
// replay, played headless, must end with the score, tap count and result the game ended with. A
// damaged replay, or one of another format, is refused with a reason and nothing of the record is
// lost.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/DriverProcess.h"

using testsupport::DriverProcess;
using testsupport::TempDir;

namespace {

struct RunResult {
    int exitCode = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

RunResult runProgram(const std::string& args, const std::string& dir) {
    const std::string errFile = dir + "/stderr.txt";
    std::string command = std::string(MIRAVEL_BIN) + " " + args + " 2>" + errFile;
    RunResult r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
    int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errFile);
    std::stringstream ss;
    ss << err.rdbuf();
    r.err = ss.str();
    std::remove(errFile.c_str());
    return r;
}

std::string lastLine(const std::string& text) {
    std::string t = text;
    while (!t.empty() && t.back() == '\n') t.pop_back();
    const size_t nl = t.rfind('\n');
    return nl == std::string::npos ? t : t.substr(nl + 1);
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

struct CatalogueGame {
    std::string id;
    std::string mode;
};

std::vector<CatalogueGame> catalogueGames() {
    rapidjson::Document games;
    games.Parse(readText(std::string(MIRAVEL_RESOURCES_DIR) + "/data/GameMode.json").c_str());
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

bool dialogShown(DriverProcess& drive) {
    rapidjson::Document state = drive.ok("state");
    if (!state.HasMember("screens") || !state["screens"].IsArray()) return false;
    for (const auto& key : state["screens"].GetArray()) {
        if (key.IsInt() && key.GetInt() == 700) return true;
    }
    return false;
}

bool onBoard(DriverProcess& drive) {
    rapidjson::Document state = drive.ok("state");
    return state.HasMember("scene") && state["scene"].IsString() &&
           std::string(state["scene"].GetString()) == "play";
}

// A light tile of the row to play next, tapped by mistake (none on a board between rows).
bool missTap(DriverProcess& drive) {
    rapidjson::Document board = drive.ok("board");
    if (!board.HasMember("tiles") || !board["tiles"].IsArray()) return false;
    const rapidjson::Value* next = nullptr;
    rapidjson::Document view = drive.ok("view");
    float screenTop = 2208.f;
    if (view.HasMember("visibleSize") && view["visibleSize"].IsArray()) {
        screenTop = view["visibleSize"][1].GetFloat();
    }
    // The middle of the part of the tile that is on screen, -1 when none is.
    auto centreY = [screenTop](const rapidjson::Value& t) {
        const float bottom = std::max(t["rect"][1].GetFloat(), 0.f);
        const float top = std::min(t["rect"][1].GetFloat() + t["rect"][3].GetFloat(), screenTop);
        return top > bottom ? (bottom + top) / 2 : -1.f;
    };
    for (const auto& t : board["tiles"].GetArray()) {
        if (!t["dark"].GetBool() || t["tapped"].GetBool()) continue;
        const float cy = centreY(t);
        if (cy < 0) continue;
        if (!next || cy < centreY(*next)) next = &t;
    }
    if (!next) return false;
    for (const auto& t : board["tiles"].GetArray()) {
        if (t["dark"].GetBool() || t["row"].GetInt() != (*next)["row"].GetInt()) continue;
        const float x = t["rect"][0].GetFloat() + t["rect"][2].GetFloat() / 2;
        drive.ok("tap " + std::to_string(x) + " " + std::to_string(centreY(t)));
        return true;
    }
    return false;
}

// Plays one game through the driver: the bot, a miss, the continue on offer (paid by the
// video), the bot again, then misses (and the end button) until the game is over. Returns
// whether a continue was taken.
// Short games would be over before the miss: the bot plays less of them.
int botFrames(const CatalogueGame& game) {
    // Practice ends only when the song is played through: misses end nothing there. Wait
    // goes as fast as the bot taps; Slow brings a row at a time, at half speed at the slowest.
    if (game.mode == "Practice") return game.id == "practice" ? 1200 : 7000;
    return game.id == "classic_25" ? 12 : 40;
}

bool playWithMissesAndContinue(const CatalogueGame& game, const std::string& dir) {
    DriverProcess drive({"--writable", dir, "--clock", "1700000000", "--seed", "11", "--headless"});
    drive.ok("frames 30");
    drive.ok("start " + game.id);
    drive.ok("frames 40");
    drive.ok("bot on");
    drive.ok("frames " + std::to_string(botFrames(game)));
    drive.ok("bot off");
    missTap(drive);
    drive.ok("frames 100");
    bool continued = false;
    if (dialogShown(drive)) {
        drive.ok("tap-node over_dialog/continue_free_btn");
        drive.ok("frames 200");
        continued = true;
        drive.ok("bot on");
        drive.ok("frames 6");
        drive.ok("bot off");
    }
    // Without the bot every game ends: by misses, by tiles slipping away, or by its clock.
    for (int i = 0; i < 200 && onBoard(drive); ++i) {
        if (dialogShown(drive)) {
            drive.ok("tap-node over_dialog/over_btn");
        } else {
            missTap(drive);
        }
        drive.ok("frames 60");
    }
    EXPECT_FALSE(onBoard(drive)) << game.id << ": the game did not end";
    drive.ok("frames 30");
    EXPECT_EQ(drive.quit(), 0);
    return continued;
}

class ReplayCatalogue : public ::testing::TestWithParam<CatalogueGame> {};

}  // namespace

TEST_P(ReplayCatalogue, TheReplayEndsAsTheGameDid) {
    const CatalogueGame& game = GetParam();
    TempDir dir;
    const bool continued = playWithMissesAndContinue(game, dir.path());
    // Relay and Rush offer a continue after a miss; in the other modes a miss ends the game.
    if (game.mode == "Relay" || game.mode == "Rush") {
        EXPECT_TRUE(continued) << game.id << ": no continue was offered";
    }

    const std::string file = dir.path() + "/replay-1.json";
    rapidjson::Document kept;
    kept.Parse(readText(file).c_str());
    ASSERT_TRUE(kept.IsObject()) << game.id << ": no replay was kept";
    EXPECT_EQ(std::string(kept["gameId"].GetString()), game.id);
    EXPECT_GT(kept["touches"].Size(), 10u);

    TempDir elsewhere;
    RunResult run = runProgram("--headless --replay " + file, elsewhere.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.substr(run.err.size() > 2000 ? run.err.size() - 2000 : 0);
    rapidjson::Document replayed;
    const std::string line = lastLine(run.out);
    replayed.Parse(line.c_str());
    ASSERT_TRUE(replayed.IsObject()) << line;
    const rapidjson::Value& recorded = kept["result"];
    EXPECT_TRUE(replayed["finished"].GetBool()) << line;
    EXPECT_TRUE(replayed["matches"].GetBool()) << line;
    EXPECT_EQ(replayed["result"].GetInt(), recorded["result"].GetInt()) << line;
    EXPECT_EQ(static_cast<float>(replayed["score"].GetDouble()),
              static_cast<float>(recorded["score"].GetDouble()))
        << line;
    EXPECT_EQ(replayed["tapCount"].GetInt(), recorded["tapCount"].GetInt()) << line;
    // The replay's game left nothing in the player's folder: still one replay there.
    EXPECT_FALSE(std::ifstream(dir.path() + "/replay-2.json").good());
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ReplayCatalogue, ::testing::ValuesIn(catalogueGames()),
                         [](const ::testing::TestParamInfo<CatalogueGame>& info) {
                             return info.param.id;
                         });

TEST(ReplayCatalogueList, HasEveryGame) {
    EXPECT_EQ(catalogueGames().size(), 36u);
}

// A replay file that is damaged, of another format, or of a run this game no longer plays the
// same way is refused with its reason: never a different run shown, and nothing else lost.
TEST(ReplayFiles, DamagedOrForeignReplaysAreRefusedAndNothingIsLost) {
    TempDir dir;
    RunResult played = runProgram(
        "--headless --autoplay classic_100 --seed 2 --clock 1700000000 "
        "--writable " +
            dir.path(),
        dir.path());
    ASSERT_EQ(played.exitCode, 0) << played.err;
    const std::string good = readText(dir.path() + "/replay-1.json");
    ASSERT_FALSE(good.empty());

    std::string otherFormat = good;
    const size_t format = otherFormat.find("\"format\":");
    ASSERT_NE(format, std::string::npos);
    otherFormat.replace(format, otherFormat.find(',', format) - format, "\"format\":7");
    // Format 1 kept no keys and no steps' times: its games ran at the host's 1/60 s a step.
    std::string formatOne = good;
    formatOne.replace(formatOne.find("\"format\":"), formatOne.find(',', format) - format,
                      "\"format\":1");
    const size_t keysAt = formatOne.find(",\"keys\":");
    const size_t resultAt = formatOne.find(",\"result\":");
    ASSERT_TRUE(keysAt != std::string::npos && resultAt > keysAt);
    formatOne.erase(keysAt, resultAt - keysAt);
    auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        return at == std::string::npos ? std::string() : text.replace(at, from.size(), to);
    };
    std::string changedRun = good;  // the score it claims is not the one the touches reach
    const size_t score = changedRun.find("\"score\":");
    changedRun.insert(score + 8, "1");
    struct Case {
        const char* name;
        std::string text;
        int exitCode;
        const char* says;
    };
    const Case cases[] = {
        {"cut short", good.substr(0, good.size() / 2), 2, "damaged"},
        {"empty", "", 2, "damaged"},
        {"missing", "-", 2, "cannot be read"},
        {"no replay", "{\"hello\":1}", 2, "no replay"},
        {"another format", otherFormat, 2, "another version of the game (format 7"},
        {"a touch damaged",
         std::string(good).replace(good.find("\"touches\":[[") + 11, 1, "[\"x\","), 2, "damaged"},
        {"a key damaged", replaced("\"keys\":[", "\"keys\":[[0,0,9]"), 2, "a key in it"},
        {"a step too long", replaced("\"steps\":[[", "\"steps\":[[5,1],["), 2, "a step in it"},
        {"steps beyond reason", replaced("\"steps\":[[", "\"steps\":[[0.01,99999999999],["), 2,
         "a step in it"},
        {"keys missing", replaced("\"keys\":", "\"kays\":"), 2, "missing"},
        {"format 1", formatOne, 0, ""},
        {"another run", changedRun, 1, "no longer matches"},
    };
    TempDir scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = scratch.path() + "/r.json";
        std::remove(file.c_str());
        if (c.text != "-") writeText(file, c.text);
        ASSERT_TRUE(c.text != "" || std::string(c.name) == "empty");
        RunResult r = runProgram("--headless --replay " + file, scratch.path());
        EXPECT_EQ(r.exitCode, c.exitCode) << lastLine(r.err);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << lastLine(r.err);
    }

    // In the player's folder: a damaged replay beside a good one. The driver lists the good one,
    // refuses the damaged one by name, plays the good one to its recorded end, and the record
    // stays as it was.
    writeText(dir.path() + "/replay-2.json", otherFormat);
    const std::string record = readText(dir.path() + "/report_new.json");
    {
        DriverProcess drive({"--writable", dir.path(), "--clock", "1700000100", "--headless"});
        rapidjson::Document list = drive.ok("replays");
        ASSERT_TRUE(list["replays"].IsArray());
        ASSERT_EQ(list["replays"].Size(), 1u);
        EXPECT_EQ(list["replays"][0]["id"].GetInt(), 1);
        EXPECT_EQ(std::string(list["replays"][0]["gameId"].GetString()), "classic_100");
        EXPECT_EQ(list["replays"][0]["date"].GetInt64(), 1700000000);
        rapidjson::Document refused;
        const std::string line = drive.send("replay 2", refused);
        EXPECT_FALSE(refused["ok"].GetBool()) << line;
        EXPECT_NE(line.find("another version"), std::string::npos) << line;
        rapidjson::Document watched = drive.ok("replay 1");
        EXPECT_TRUE(watched["matches"].GetBool()) << watched["line"].GetString();
        rapidjson::Document unknown;
        drive.send("replay 9", unknown);
        EXPECT_FALSE(unknown["ok"].GetBool());
        EXPECT_EQ(drive.quit(), 0);
    }
    // (Starting the game moves on the place in the song list; what a game earns stays.)
    rapidjson::Document before, after;
    before.Parse(record.c_str());
    after.Parse(readText(dir.path() + "/report_new.json").c_str());
    ASSERT_TRUE(before.IsObject() && after.IsObject());
    for (const char* part : {"game_scores", "game_token", "game_task"}) {
        SCOPED_TRACE(part);
        ASSERT_TRUE(before.HasMember(part));
        EXPECT_TRUE(before[part] == after[part]);
    }
    EXPECT_EQ(readText(dir.path() + "/replay-2.json"), otherFormat);
    EXPECT_FALSE(std::ifstream(dir.path() + "/replay-3.json").good());
}

// A game paused and gone on again replays to the same end, whichever way it was paused: the keys
// and the window going away are kept with the steps they came on, the pause button's taps as
// touches. Classic's score is its time, which stands still while the game is held.
TEST(ReplayPaused, APausedGameReplaysAsItWasPlayed) {
    struct Way {
        const char* name;
        std::vector<std::string> pause;
        std::vector<std::string> resume;
        bool keys;  // whether the replay keeps keys for it
    };
    const Way ways[] = {
        {"Escape, then Enter", {"key escape"}, {"key enter"}, true},
        {"the back key twice", {"key back"}, {"key back"}, true},
        {"the pause button, then the dialog's", {"pause button"}, {"tap-node resume_btn"}, false},
        {"the window away, then Escape",
         {"focus lost", "frames 30", "focus gained"},
         {"key escape"},
         true},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        TempDir dir;
        {
            DriverProcess drive(
                {"--writable", dir.path(), "--clock", "1700000000", "--seed", "5", "--headless"});
            drive.ok("frames 30");
            drive.ok("start classic_100");
            drive.ok("frames 40");
            drive.ok("bot on");
            drive.ok("frames 25");
            // The pause button lets a tap through to a tile over it (and fades): it is tapped
            // while it comes back, clear of tiles.
            auto run = [&drive](const std::string& command) {
                if (command != "pause button") {
                    drive.ok(command);
                    return;
                }
                int before = drive.ok("node pause_btn")["opacity"].GetInt();
                for (int i = 0; i < 300; ++i) {
                    drive.ok("frames 1");
                    const int now = drive.ok("node pause_btn")["opacity"].GetInt();
                    if (now > before) break;
                    before = now;
                }
                drive.ok("tap-node pause_btn");
            };
            for (int pauses = 0; pauses < 2; ++pauses) {
                for (const std::string& command : way.pause) run(command);
                drive.ok("frames 45");
                ASSERT_TRUE(drive.ok("board")["paused"].GetBool());
                for (const std::string& command : way.resume) run(command);
                drive.ok("frames 240");  // the count, then play again
                ASSERT_FALSE(drive.ok("board")["paused"].GetBool());
            }
            drive.ok("bot off");
            for (int i = 0; i < 20 && onBoard(drive); ++i) {
                if (dialogShown(drive)) drive.ok("tap-node over_dialog/over_btn");
                missTap(drive);
                drive.ok("frames 60");
            }
            ASSERT_FALSE(onBoard(drive));
            EXPECT_EQ(drive.quit(), 0);
        }
        const std::string file = dir.path() + "/replay-1.json";
        rapidjson::Document kept;
        kept.Parse(readText(file).c_str());
        ASSERT_TRUE(kept.IsObject());
        EXPECT_EQ(kept["keys"].Size() > 0, way.keys);
        RunResult run = runProgram("--headless --replay " + file, dir.path());
        EXPECT_EQ(run.exitCode, 0) << lastLine(run.err);
        rapidjson::Document replayed;
        replayed.Parse(lastLine(run.out).c_str());
        ASSERT_TRUE(replayed.IsObject()) << run.out;
        EXPECT_TRUE(replayed["matches"].GetBool()) << lastLine(run.out);
        EXPECT_EQ(replayed["score"].GetDouble(), kept["result"]["score"].GetDouble());
    }
}

// The folder keeps the last 20 games and the best of each game id; older ones go.
TEST(ReplayFiles, TheFolderKeepsTheLastTwentyAndTheBestOfEachGame) {
    TempDir dir;
    // The best Classic run first (a perfect bot), then 21 quick failed Classic runs.
    RunResult best = runProgram(
        "--headless --autoplay classic_100 --seed 1 --writable " + dir.path(), dir.path());
    ASSERT_EQ(best.exitCode, 0);
    DriverProcess drive({"--writable", dir.path(), "--seed", "4", "--headless"});
    drive.ok("frames 30");
    for (int i = 0; i < 21; ++i) {
        drive.ok("start classic_100");
        drive.ok("frames 40");
        missTap(drive);
        drive.ok("frames 100");
        if (dialogShown(drive)) drive.ok("tap-node over_dialog/over_btn");
        drive.ok("frames 40");
    }
    rapidjson::Document list = drive.ok("replays");
    EXPECT_EQ(drive.quit(), 0);
    ASSERT_TRUE(list["replays"].IsArray());
    std::vector<int> ids;
    for (const auto& r : list["replays"].GetArray()) ids.push_back(r["id"].GetInt());
    EXPECT_EQ(ids.size(), 21u);
    EXPECT_EQ(ids.front(), 22);
    EXPECT_EQ(ids.back(), 1);  // the best, kept although older than the last 20
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 2), 0);
}

// Practice's strip is touched like the board: a game whose part to loop was picked on it, played
// round by the bot and stopped with its button, replays to the same end with the same taps.
TEST(ReplayFiles, APracticePartPickedOnTheStripReplaysTheSame) {
    TempDir dir;
    {
        DriverProcess drive(
            {"--writable", dir.path(), "--clock", "1700000000", "--seed", "5", "--headless"});
        drive.ok("frames 10");
        drive.ok("start practice_75");
        drive.ok("frames 40");
        drive.ok("tap-node practice_strip/step_6");
        drive.ok("tap-node practice_strip/step_4");
        drive.ok("bot on");
        drive.ok("frames 900");
        drive.ok("bot off");
        drive.ok("tap-node practice_stop");
        drive.ok("frames 300");
        EXPECT_EQ(drive.quit(), 0);
    }
    rapidjson::Document kept;
    kept.Parse(readText(dir.path() + "/replay-1.json").c_str());
    ASSERT_TRUE(kept.IsObject());
    ASSERT_GT(kept["result"]["tapCount"].GetInt(), 6) << "the part went round";

    TempDir elsewhere;
    RunResult run =
        runProgram("--headless --replay " + dir.path() + "/replay-1.json", elsewhere.path());
    ASSERT_EQ(run.exitCode, 0) << run.err.substr(run.err.size() > 2000 ? run.err.size() - 2000 : 0);
    rapidjson::Document replayed;
    replayed.Parse(lastLine(run.out).c_str());
    ASSERT_TRUE(replayed.IsObject()) << run.out;
    EXPECT_TRUE(replayed["matches"].GetBool());
    EXPECT_EQ(replayed["result"].GetInt(), kept["result"]["result"].GetInt());
    EXPECT_EQ(replayed["tapCount"].GetInt(), kept["result"]["tapCount"].GetInt());
}
