// The result page of a game that ends on a song's last step names the song played. Once a tap
// has played a song's last step the game moves on to the next song (its notes ready for the
// next tap), so a game that ends on that very tap (Practice plays one song through; Classic
// ends at its count of tiles, which a song of exactly that many steps reaches) must not name the
// song that comes next.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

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

constexpr const char* kOwnId = "own_0000c0de";
constexpr const char* kOwnTitle = "Steps To The End";
constexpr const char* kOtherSong = "ode_to_joy";

std::vector<std::string> args(const TempDir& dir) {
    return {"--writable", dir.path(), "--clock", "1700000000", "--seed", "3", "--headless"};
}

// One of the player's own songs, as an import stores it: `steps` steps climbing a scale.
void writeOwnSong(const TempDir& dir, int steps) {
    const char* scale[] = {"C4", "D4", "E4", "F4", "G4", "A4", "B4", "C5"};
    std::ostringstream notes;
    for (int i = 0; i < steps; ++i) {
        notes << (i ? "," : "") << "{\"ID\":" << i + 1 << ",\"Tone\":\"" << scale[i % 8]
              << "\",\"Chord_1\":\"null\",\"Chord_2\":\"null\",\"Chord_3\":\"null\","
                 "\"Chord_4\":\"null\",\"Chord_5\":\"null\"}";
    }
    std::ofstream(dir.path() + "/own_song_" + std::string(kOwnId + 4) + ".json")
        << "{\"id\":\"" << kOwnId << "\",\"title\":\"" << kOwnTitle << "\",\"order\":1,\"notes\":["
        << notes.str() << "]}";
}

// The record of a player who plays two songs in the list's order, one of the built-in songs and
// the own song: the start takes the built-in song, the next game the own song.
void chooseTwoSongs(const TempDir& dir) {
    const std::string path = dir.path() + "/report_new.json";
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    rapidjson::Document record;
    record.Parse(text.str().c_str());
    ASSERT_TRUE(record.IsObject() && record.HasMember("game_musics"));
    for (auto& song : record["game_musics"].GetObject()) {
        song.value["selected"].SetBool(std::string(song.name.GetString()) == kOtherSong);
    }
    record["play_mode"].SetBool(true);
    record["play_index"].SetInt(2);
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    record.Accept(writer);
    std::ofstream(path, std::ios::trunc) << out.GetString();
}

struct Ending {
    const char* game;
    int steps;  // of the own song: the game ends on its last step
};

void PrintTo(const Ending& e, std::ostream* out) {
    *out << e.game << " on a song of " << e.steps << " steps";
}

class ResultSong : public ::testing::TestWithParam<Ending> {};

}  // namespace

TEST_P(ResultSong, TheResultPageNamesTheSongPlayedNotTheNextOne) {
    const Ending& e = GetParam();
    TempDir dir;
    {
        DriverProcess first(args(dir));
        first.ok("frames 10");
        first.ok("quit");
    }
    writeOwnSong(dir, e.steps);
    chooseTwoSongs(dir);

    DriverProcess drive(args(dir));
    drive.ok("frames 10");
    drive.ok(std::string("start ") + e.game);
    drive.ok("frames 40");
    ASSERT_EQ(std::string(drive.ok("state")["musicId"].GetString()), kOwnId);
    drive.ok("bot on");
    for (int i = 0; i < 100 && !drive.ok("board")["state"].IsNull(); ++i) drive.ok("frames 30");
    drive.ok("bot off");
    ASSERT_TRUE(drive.ok("board")["state"].IsNull()) << "the game did not end";
    drive.ok("frames 240");
    // The game won on the song's last step and moved on to the next song...
    EXPECT_EQ(std::string(drive.ok("state")["musicId"].GetString()), kOtherSong);
    EXPECT_EQ(drive.ok("record")["record"]["game_scores"][e.game]["tap_count"].GetInt(), e.steps);
    // ...but its result page names the song it played.
    EXPECT_EQ(textOf(drive, "song_name"), kOwnTitle);
}

INSTANTIATE_TEST_SUITE_P(Modes, ResultSong,
                         ::testing::Values(Ending{"classic_25", 25}, Ending{"classic_50", 50},
                                           Ending{"practice", 12}, Ending{"practice_75", 12}));
