// The result page's Watch and Export. Watch plays the run again on the real board under the
// "Replay" banner, with 2x and a way out at any time (the banner's exit, Escape, the back key);
// the player's own taps never reach the board, and nothing a watched run does reaches tokens,
// scores or tasks. Export writes the run's replay into the writable folder under a name that
// says what it is, says so on the page, and the file plays with `--replay`.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/DriverProcess.h"

using testsupport::DriverProcess;
using testsupport::TempDir;

namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> args(const TempDir& dir) {
    return {"--writable", dir.path(), "--clock", "1700000000", "--seed", "3", "--headless"};
}

// Classic 50 played through by the bot: the result page is up.
void playToResult(DriverProcess& drive) {
    drive.ok("frames 30");
    drive.ok("start classic_50");
    drive.ok("frames 40");
    drive.ok("bot on");
    drive.ok("frames 200");
    drive.ok("bot off");
    drive.ok("frames 120");
}

bool watching(DriverProcess& drive) {
    return drive.ok("state")["watching"].GetBool();
}

bool resultShown(DriverProcess& drive) {
    rapidjson::Document state = drive.ok("state");
    if (std::string(state["scene"].GetString()) != "main") return false;
    for (const auto& key : state["screens"].GetArray()) {
        if (key.GetInt() == 1400) return true;
    }
    return false;
}

// What a game earns: it must be the same after any watch.
struct Earned {
    int tokens = 0;
    std::string scores, tokenLog, tasks;
    bool operator==(const Earned& o) const {
        return tokens == o.tokens && scores == o.scores && tokenLog == o.tokenLog &&
               tasks == o.tasks;
    }
};

std::string text(const rapidjson::Value& v) {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    v.Accept(w);
    return buf.GetString();
}

Earned earned(DriverProcess& drive) {
    Earned e;
    e.tokens = drive.ok("state")["tokens"].GetInt();
    rapidjson::Document record = drive.ok("record");
    const rapidjson::Value& r = record["record"];
    for (auto [key, out] : {std::pair<const char*, std::string*>{"game_scores", &e.scores},
                            {"game_token", &e.tokenLog},
                            {"game_task", &e.tasks}}) {
        *out = r.HasMember(key) ? text(r[key]) : "-";
    }
    return e;
}

// A tap on the lowest dark tile still to tap.
bool tapNextTile(DriverProcess& drive) {
    rapidjson::Document board = drive.ok("board");
    if (!board["tiles"].IsArray()) return false;
    const rapidjson::Value* next = nullptr;
    for (const auto& t : board["tiles"].GetArray()) {
        if (!t["dark"].GetBool() || t["tapped"].GetBool() || t["rect"][1].GetFloat() < 0) continue;
        if (!next || t["rect"][1].GetFloat() < (*next)["rect"][1].GetFloat()) next = &t;
    }
    if (!next) return false;
    const auto& r = (*next)["rect"];
    drive.ok("tap " + std::to_string(r[0].GetFloat() + r[2].GetFloat() / 2) + " " +
             std::to_string(r[1].GetFloat() + r[3].GetFloat() / 2));
    return true;
}

}  // namespace

TEST(ReplayWatch, TheRunPlaysAgainToItsEndAndEarnsNothing) {
    TempDir dir;
    DriverProcess drive(args(dir));
    playToResult(drive);
    ASSERT_TRUE(resultShown(drive));
    const std::string score = drive.ok("node current_score")["text"].GetString();
    const std::string song = drive.ok("state")["musicId"].GetString();
    const Earned before = earned(drive);

    drive.ok("tap-node watch_btn");
    drive.ok("frames 60");
    rapidjson::Document state = drive.ok("state");
    ASSERT_TRUE(state["watching"].GetBool());
    EXPECT_STREQ(state["scene"].GetString(), "play");
    // The run's song, wherever the song list has moved on to since.
    EXPECT_EQ(std::string(state["musicId"].GetString()), song);
    EXPECT_TRUE(drive.ok("node replay_banner/strip")["visible"].GetBool());
    EXPECT_FALSE(drive.ok("node fast_on")["visible"].GetBool());

    // The player's taps on the board are not the replay's: they change nothing of the run.
    // (On the tile to tap next: on a played board it would count, and the run would go
    // another way.)
    for (int i = 0; i < 3; ++i) {
        const int taps = drive.ok("board")["tapCount"].GetInt();
        EXPECT_TRUE(tapNextTile(drive));
        EXPECT_EQ(drive.ok("board")["tapCount"].GetInt(), taps);
        drive.ok("frames 3");
    }
    // 2x from the banner, back with Enter, then 2x again for the rest.
    drive.ok("tap-node fast_btn");
    EXPECT_TRUE(drive.ok("state")["fast"].GetBool());
    EXPECT_TRUE(drive.ok("node fast_on")["visible"].GetBool());
    drive.ok("key enter");
    EXPECT_FALSE(drive.ok("state")["fast"].GetBool());
    drive.ok("tap-node fast_btn");
    const long frameBefore = drive.ok("frames 1")["frame"].GetInt64();
    for (int i = 0; i < 100 && watching(drive); ++i) drive.ok("frames 10");
    EXPECT_FALSE(watching(drive));
    EXPECT_LT(drive.ok("frames 1")["frame"].GetInt64() - frameBefore, 1000);
    drive.ok("frames 60");
    ASSERT_TRUE(resultShown(drive));
    EXPECT_EQ(drive.ok("node current_score")["text"].GetString(), score);
    EXPECT_TRUE(earned(drive) == before);
    EXPECT_EQ(drive.ok("replays")["replays"].Size(), 1u);
    EXPECT_EQ(drive.quit(), 0);
}

TEST(ReplayWatch, EveryWayOutLeavesAtOnceForTheRunsResult) {
    for (const char* way : {"key escape", "key back", "tap-node exit_btn"}) {
        SCOPED_TRACE(way);
        TempDir dir;
        DriverProcess drive(args(dir));
        playToResult(drive);
        const std::string score = drive.ok("node current_score")["text"].GetString();
        const Earned before = earned(drive);
        drive.ok("tap-node watch_btn");
        drive.ok("frames 90");
        ASSERT_TRUE(watching(drive));
        drive.ok(way);
        EXPECT_FALSE(watching(drive));
        drive.ok("frames 60");
        ASSERT_TRUE(resultShown(drive));
        EXPECT_EQ(drive.ok("node current_score")["text"].GetString(), score);
        EXPECT_TRUE(earned(drive) == before);
        // The next key is the page's again: Escape goes home.
        drive.ok("key escape");
        drive.ok("frames 60");
        EXPECT_FALSE(resultShown(drive));
        EXPECT_EQ(drive.quit(), 0);
    }
}

TEST(ReplayWatch, ExportWritesAReplayThatPlaysAndSaysWhere) {
    TempDir dir;
    std::string note;
    {
        DriverProcess drive(args(dir));
        playToResult(drive);
        drive.ok("tap-node export_btn");
        drive.ok("frames 2");
        rapidjson::Document node = drive.ok("node export_note");
        note = node["text"].GetString();
        EXPECT_GT(node["opacity"].GetInt(), 0);
        EXPECT_EQ(drive.quit(), 0);
    }
    const std::string name = "miravel-replay-classic_50-20231114-221320.json";
    EXPECT_NE(note.find(name), std::string::npos) << note;
    const std::string file = dir.path() + "/" + name;
    ASSERT_EQ(readText(file), readText(dir.path() + "/replay-1.json"));
    TempDir elsewhere;
    const std::string command = std::string(MIRAVEL_BIN) + " --headless --replay " + file + " >" +
                                elsewhere.path() + "/out.txt 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << readText(elsewhere.path() + "/out.txt");
    EXPECT_NE(readText(elsewhere.path() + "/out.txt").find("\"matches\":true"), std::string::npos);
}
