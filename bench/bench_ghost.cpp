// The ghost's look-up at a game's start: the best kept run of the game id, read from a full
// replay folder (the last 20 games and the best of 20 other game ids, each a minute of Limit:
// 400 taps, their touches and their moments of play).

#include "controller/GameGhost.h"
#include "controller/GameReplay.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string tempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "benchghost-XXXXXX").string();
    return mkdtemp(pattern.data());
}

replay::Replay minuteOfLimit(const std::string& gameId, int taps) {
    replay::Replay r;
    r.gameId = gameId;
    r.gameType = "Limit";
    r.music = "ode_to_joy";
    r.randomState = "1 2 3 4 5 6 7 8";
    r.clock = 1700000000;
    for (int i = 0; i < taps; ++i) {
        const long frame = 60 + i * 9;
        for (mv::TouchPhase phase : {mv::TouchPhase::Began, mv::TouchPhase::Ended}) {
            replay::Touch t;
            t.frame = frame;
            t.input.phase = phase;
            t.input.points.push_back({0, 465.75f + 310.5f * static_cast<float>(i % 3), 828.f});
            r.touches.push_back(t);
        }
        r.progress.push_back(i * 150);
    }
    r.starts.push_back(0);
    r.result.result = 3;
    r.result.score = taps;
    r.result.tapCount = taps;
    r.result.frames = 60 + taps * 9 + 60;
    return r;
}

void BM_GhostPrepareFromAFullFolder(benchmark::State& state) {
    mv::setLogEcho(false);
    const std::string dir = tempDir();
    mv::FileUtils& files = mv::FileUtils::getInstance();
    files.setWritablePath(dir);
    size_t bytes = 0;
    for (int id = 1; id <= 40; ++id) {
        // Ids 1..20 the bests of other games, 21..40 the last games of this one.
        const std::string game = id <= 20 ? "game_" + std::to_string(id) : "limit_60";
        const std::string text = replay::toJson(minuteOfLimit(game, 300 + id));
        bytes += text.size();
        files.writeStringToFile(text, files.getWritablePath() + replay::fileName(id));
    }
    for (auto _ : state) {
        ghost::prepare("limit_60", "Limit", false);
        benchmark::DoNotOptimize(ghost::current().progress.data());
    }
    state.counters["folder_bytes"] = static_cast<double>(bytes);
    state.counters["ghost_taps"] = static_cast<double>(ghost::current().progress.size());
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GhostPrepareFromAFullFolder)->Unit(benchmark::kMillisecond);

}  // namespace
