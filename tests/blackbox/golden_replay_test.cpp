// Golden replays: one seeded driver transcript per mode (start, the bot for a while, a deliberate
// miss, then, where the game offers one, a continue paid by a video and the bot again), with the
// board hashed after every frame and compared with the hashes committed in tests/blackbox/golden/.
// An unintended change of how a mode plays fails here and names the first frame that differs.
//
// A mode is added with one line in kReplays. After an intended change of play, write the hashes
// anew and commit them:
//
//     MIRAVEL_GOLDEN_UPDATE=1 build/default/tests/test_blackbox --gtest_filter='GoldenReplay*'

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/DriverProcess.h"

using testsupport::DriverProcess;
using testsupport::TempDir;

namespace {

struct Replay {
    const char* mode;
    const char* gameId;
    int botFrames;  // frames the bot plays before the miss, and again after the continue
    // Frames after the miss beyond the usual (a board that plays on after it: Practice's Slow
    // rolls on until a tile reaches the bottom and stands there).
    int moreMissFrames = 0;
};

// One line per mode.
// clang-format off
const Replay kReplays[] = {
    {"Classic", "classic_100", 40},
    {"Arcade", "arcade", 40},
    {"Limit", "limit_30", 40},
    {"Variable_speed", "variable_speed_1", 40},
    {"Rush", "rush", 40},
    {"Flash", "flash", 40},
    {"Racing", "racing", 40},
    {"Bomb", "bomb", 40},
    {"Bilayer", "bilayer", 40},
    {"Shaky", "shaky_1", 40},
    {"Shift", "shift", 40},
    {"Color", "color_1", 40},
    {"Heartbeat", "heartbeat", 40},
    {"Candlelight", "candlelight", 40},
    {"Overthrow", "overthrow", 40},
    {"Reverse", "reverse", 40},
    {"Twins", "twins_1", 40},
    {"Many_key", "many_key_5", 40},
    {"Relay", "relay_10", 40},
    {"Cloudy", "cloudy", 40},
    {"Variation", "variation", 40},
    {"Practice", "practice_50", 120, 200},
};
// clang-format on

// Frames from the miss to the game-over dialog (the 1.3 s delay after a failure, and a little),
// and from the video button to the board waiting again (the 3 s video and its fade).
constexpr int kMissFrames = 100;
constexpr int kVideoFrames = 200;

uint64_t fnv1a(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

struct Step {
    std::string label;  // "<frame> <phase>"
    std::string hash;   // of the board's answer after that frame
    std::string board;  // the answer itself, to show on a mismatch
};

// The board as the hash sees it: a fixed list of fields (the driver may add others to its answer
// without changing a replay), written compactly in this order.
std::string boardState(const rapidjson::Document& board) {
    static const char* kBoardFields[] = {"state",         "result",     "score",     "tapCount",
                                         "timer",         "currentRow", "bottomRow", "layer",
                                         "boardRotation", "speed"};
    static const char* kTileFields[] = {"column", "row",  "dark", "tapped",
                                        "error",  "rect", "color"};
    auto field = [](const rapidjson::Value& object, const char* key) {
        if (!object.IsObject() || !object.HasMember(key)) return std::string("-");
        rapidjson::StringBuffer buf;
        rapidjson::Writer<rapidjson::StringBuffer> w(buf);
        object[key].Accept(w);
        return std::string(buf.GetString());
    };
    std::string out;
    for (const char* key : kBoardFields) out += field(board, key) + " ";
    if (board.IsObject() && board.HasMember("tiles") && board["tiles"].IsArray()) {
        for (const auto& tile : board["tiles"].GetArray()) {
            out += "|";
            for (const char* key : kTileFields) out += field(tile, key) + " ";
        }
    }
    return out;
}

std::string hex(uint64_t v) {
    char buf[17];
    snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

std::string goldenPath(const Replay& r) {
    return std::string(MIRAVEL_SOURCE_DIR) + "/tests/blackbox/golden/" + r.mode + ".txt";
}

// The centre of a light tile in the row the player must tap next (the row of the lowest dark
// tile still to be tapped on screen), to be tapped by mistake.
bool lightTile(const rapidjson::Document& board, float& x, float& y) {
    if (!board.HasMember("tiles") || !board["tiles"].IsArray()) return false;
    // The middle of the part of the tile that is on screen.
    auto centreY = [](const rapidjson::Value& t) {
        const float bottom = std::max(t["rect"][1].GetFloat(), 0.f);
        const float top = std::min(t["rect"][1].GetFloat() + t["rect"][3].GetFloat(), 2208.f);
        return top > bottom ? (bottom + top) / 2 : -1.f;
    };
    const rapidjson::Value* next = nullptr;
    for (const auto& t : board["tiles"].GetArray()) {
        if (!t["dark"].GetBool() || t["tapped"].GetBool()) continue;
        const float cy = centreY(t);
        if (cy < 0 || cy > 2208) continue;
        if (!next || cy < centreY(*next)) next = &t;
    }
    if (!next) return false;
    for (const auto& t : board["tiles"].GetArray()) {
        if (t["dark"].GetBool() || t["row"].GetInt() != (*next)["row"].GetInt()) continue;
        x = t["rect"][0].GetFloat() + t["rect"][2].GetFloat() / 2;
        y = centreY(t);
        return true;
    }
    return false;
}

std::vector<Step> play(const Replay& r) {
    TempDir dir;
    DriverProcess drive(
        {"--writable", dir.path(), "--clock", "1700000000", "--seed", "11", "--headless"});
    std::vector<Step> steps;
    int frame = 0;
    auto run = [&](int frames, const char* phase) {
        for (int i = 0; i < frames; ++i) {
            drive.ok("frames 1");
            ++frame;
            rapidjson::Document answer;
            std::string line = drive.send("board", answer);
            steps.push_back(
                {std::to_string(frame) + " " + phase, hex(fnv1a(boardState(answer))), line});
        }
    };
    drive.ok("frames 30");
    drive.ok("start " + std::string(r.gameId));
    run(40, "start");
    drive.ok("bot on");
    run(r.botFrames, "bot");
    drive.ok("bot off");
    rapidjson::Document board = drive.ok("board");
    // The miss: a light tile tapped in the row to play next; where there is none on screen (a
    // scrolling board between rows), the dark tile the bot no longer taps slips away instead.
    float x = 0, y = 0;
    if (lightTile(board, x, y)) drive.ok("tap " + std::to_string(x) + " " + std::to_string(y));
    run(kMissFrames + r.moreMissFrames, "miss");
    // Where the miss ended the game with a continue on offer, the video pays for it; where it
    // ended the game outright (or a mode forgives a miss) the transcript ends here.
    rapidjson::Document state = drive.ok("state");
    bool dialog = false;
    for (const auto& key : state["screens"].GetArray()) dialog = dialog || key.GetInt() == 700;
    if (!dialog) {
        EXPECT_EQ(drive.quit(), 0);
        return steps;
    }
    drive.ok("tap-node over_dialog/continue_free_btn");
    run(kVideoFrames, "continue");
    drive.ok("bot on");
    run(r.botFrames, "bot again");
    EXPECT_EQ(drive.quit(), 0);
    return steps;
}

class GoldenReplay : public ::testing::TestWithParam<Replay> {};

TEST_P(GoldenReplay, BoardStatesMatchTheCommittedHashes) {
    const Replay& r = GetParam();
    std::vector<Step> steps = play(r);
    ASSERT_FALSE(steps.empty());

    const char* update = std::getenv("MIRAVEL_GOLDEN_UPDATE");
    if (update && *update && std::string(update) != "0") {
        std::ofstream out(goldenPath(r));
        out << "# " << r.mode << " (" << r.gameId << "): frame, phase, hash of the board\n";
        for (const Step& s : steps) out << s.label << " " << s.hash << "\n";
        ASSERT_TRUE(out.good()) << goldenPath(r);
        GTEST_SKIP() << "wrote " << goldenPath(r);
    }

    std::ifstream in(goldenPath(r));
    ASSERT_TRUE(in) << "no committed hashes at " << goldenPath(r)
                    << " (write them with MIRAVEL_GOLDEN_UPDATE=1)";
    std::vector<std::string> expected;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') expected.push_back(line);
    }
    for (size_t i = 0; i < steps.size() && i < expected.size(); ++i) {
        const std::string got = steps[i].label + " " + steps[i].hash;
        if (got != expected[i]) {
            FAIL() << r.mode << ": the board first differs at frame " << steps[i].label
                   << "\n  committed: " << expected[i] << "\n  now:       " << got
                   << "\n  board now: " << steps[i].board;
        }
    }
    EXPECT_EQ(steps.size(), expected.size()) << r.mode << ": the transcript changed length";
}

INSTANTIATE_TEST_SUITE_P(Modes, GoldenReplay, ::testing::ValuesIn(kReplays),
                         [](const ::testing::TestParamInfo<Replay>& info) {
                             return std::string(info.param.mode);
                         });

}  // namespace
