// CPU cost of one frame of a running board: the real controller and the shipped data, a
// tap-advance game on the screen with its in-game screen, visited and recorded by the headless
// backend. Three cases: the board only counting time, a quick player clearing a row every
// fourth frame (row moves, recycling, notes started), and every kind of board played by a player
// who clears a row every few frames, the allocations of its frames counted (scrolling boards
// recycle rows as they scroll, tap-advance boards as they move on); then a few scrolling modes left
// to scroll.

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "board/BlockSprite.h"
#include "board/KeyfallContext.h"
#include "board/PlayLayer.h"
#include "controller/GameController.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/backends/headless/HeadlessRenderer.h"
#include "engine/base/Log.h"
#include "engine/event/TouchInput.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "framework/UIManage.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

class BoardBench {
public:
    BoardBench() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "mvbench-board-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        mv::setLogEcho(false);
        mv::FileUtils& files = mv::FileUtils::getInstance();
        files.setWritablePath(dir_);
        files.setResourceRoot("");
        files.setSearchPaths({MIRAVEL_RESOURCES_DIR});
        mv::AudioSystem::shared().setDevice(std::make_unique<mv::HeadlessAudioDevice>(false));
        mv::AudioSystem::shared().setPathResolver([](const std::string& p) {
            return mv::FileUtils::getInstance().fullPathForFilename(p);
        });
        mv::Director* director = mv::Director::getInstance();
        director->reset();
        director->setRenderBackend(&recorder_);
        GameController* gc = GameController::getInstance();
        gc->startUp();
    }
    ~BoardBench() {
        mv::Director::getInstance()->reset();
        mv::Director::getInstance()->setRenderBackend(nullptr);
        UIManage::getInstance()->cleanAllUI();
        mv::AudioSystem::shared().setDevice(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // The game on the screen at once, its first tile tapped: playing.
    KeyfallContext* start(const std::string& gameId) {
        mv::Director* director = mv::Director::getInstance();
        director->reset();
        UIManage::getInstance()->cleanAllUI();
        GameController* gc = GameController::getInstance();
        gc->setGame(gameId);
        director->runWithScene(PlayLayer::createScene());
        board_ = gc->getCurrentPlayLayer()
                     ? dynamic_cast<KeyfallContext*>(gc->getCurrentPlayLayer()->getContext())
                     : nullptr;
        if (!board_) return nullptr;
        tapCurrentRow();
        director->tick(kFrame);
        return board_;
    }

    void tapCurrentRow() {
        KeyfallContext::TileList row;
        board_->blocksWithRow(board_->getCurrentRow(), row);
        for (BlockSprite* tile : row) {
            if (!tile->canTap() || tile->isTaped()) continue;
            const mv::Size& s = board_->getTileSize();
            const mv::Vec2 p = board_->getBlockLayer()->convertToWorldSpace(
                tile->getPosition() + mv::Vec2(s.width / 2, s.height / 2));
            mv::TouchInput input;
            input.phase = mv::TouchPhase::Began;
            input.points.push_back({0, p.x, p.y});
            mv::Director::getInstance()->handleTouchInput(input);
            input.phase = mv::TouchPhase::Ended;
            mv::Director::getInstance()->handleTouchInput(input);
            return;
        }
    }

    mv::HeadlessRenderer recorder_;
    KeyfallContext* board_ = nullptr;

private:
    std::string dir_;
};

void BM_BoardFrameCounting(benchmark::State& state) {
    BoardBench bench;
    KeyfallContext* board = bench.start("classic_100");
    mv::Director* director = mv::Director::getInstance();
    // A second of frames first: the first frames of a sitting rasterise the timer's glyphs.
    for (int i = 0; i < 60; ++i) director->tick(kFrame);
    const uint64_t before = bench::threadAllocationCount();
    for (auto _ : state) {
        director->tick(kFrame);
        benchmark::DoNotOptimize(board->getTimer());
    }
    state.counters["allocs_per_frame"] = double(bench::threadAllocationCount() - before) /
                                         double(std::max<uint64_t>(state.iterations(), 1));
    state.counters["draws"] = double(bench.recorder_.lastFrame().draws.size());
}
BENCHMARK(BM_BoardFrameCounting);

void BM_BoardFrameTapping(benchmark::State& state) {
    BoardBench bench;
    KeyfallContext* board = bench.start("limit_60");
    mv::Director* director = mv::Director::getInstance();
    long frame = 0;
    for (auto _ : state) {
        if (board->getGameState() != GAME_STATE_PLAYING) {
            state.PauseTiming();
            board = bench.start("limit_60");
            state.ResumeTiming();
        }
        if (++frame % 4 == 0) bench.tapCurrentRow();
        director->tick(kFrame);
    }
    state.counters["taps"] = double(board->getTapCount());
}
BENCHMARK(BM_BoardFrameTapping);

// The scrolling modes with the most to draw or move besides the tiles: Candlelight (the darkness
// and the flame, resized as the light goes), Reverse (the board turned as a whole every 5 s) and
// Shaky with its shuffle. Nobody taps: the board scrolls and misses, and starts again when over.
void BM_ScrollingModeFrame(benchmark::State& state, const char* gameId) {
    BoardBench bench;
    KeyfallContext* board = bench.start(gameId);
    mv::Director* director = mv::Director::getInstance();
    for (auto _ : state) {
        if (board->getGameState() == GAME_STATE_OVER) {
            state.PauseTiming();
            board = bench.start(gameId);
            state.ResumeTiming();
        }
        director->tick(kFrame);
    }
    state.counters["draws"] = double(bench.recorder_.lastFrame().draws.size());
}
BENCHMARK_CAPTURE(BM_ScrollingModeFrame, candlelight, "candlelight");
BENCHMARK_CAPTURE(BM_ScrollingModeFrame, reverse, "reverse");
BENCHMARK_CAPTURE(BM_ScrollingModeFrame, shaky_2, "shaky_2");

// One board of each kind. The tap itself (input, not a frame) is left out of the count; every
// frame's own allocations (on the game thread: the note decoding workers run beside it) are
// counted, and the most any one frame made is reported too, so a board that allocates only when
// it recycles a row shows.
const char* const kBoards[] = {
    "classic_100", "arcade",    "limit_60", "variable_speed_1", "rush",      "flash",
    "racing",      "bomb",      "bilayer",  "color_1",          "heartbeat", "twins_1",
    "many_key_5",  "relay_10",  "cloudy",   "variation",        "shaky_1",   "shift",
    "candlelight", "overthrow", "reverse"};

void BM_BoardFramePlaying(benchmark::State& state) {
    const std::string id = kBoards[state.range(0)];
    state.SetLabel(id);
    BoardBench bench;
    KeyfallContext* board = bench.start(id);
    if (!board) {
        state.SkipWithError("no such board");
        return;
    }
    mv::Director* director = mv::Director::getInstance();
    long frame = 0;
    // A warm-up of ten seconds of play first: the first frames of a sitting rasterise glyphs
    // and grow the lists that later frames reuse.
    for (int i = 0; i < 600; ++i) {
        if (board->getGameState() != GAME_STATE_PLAYING) board = bench.start(id);
        if (++frame % 3 == 0) bench.tapCurrentRow();
        director->tick(kFrame);
    }
    if (board->getGameState() != GAME_STATE_PLAYING) board = bench.start(id);
    uint64_t counted = 0, frames = 0, most = 0, rows = 0;
    for (auto _ : state) {
        if (board->getGameState() != GAME_STATE_PLAYING) {
            state.PauseTiming();
            board = bench.start(id);
            state.ResumeTiming();
            if (!board) break;
        }
        if (++frame % 3 == 0) bench.tapCurrentRow();
        const int bottom = board->getBottomRow();
        const uint64_t before = bench::threadAllocationCount();
        director->tick(kFrame);
        const uint64_t made = bench::threadAllocationCount() - before;
        // Frames that ended the game (its result screen built) do not belong to a running board.
        if (board->getGameState() != GAME_STATE_PLAYING) continue;
        counted += made;
        most = std::max(most, made);
        frames += 1;
        if (board->getBottomRow() != bottom) rows += 1;
    }
    state.counters["allocs_per_frame"] = frames ? double(counted) / double(frames) : 0.0;
    state.counters["allocs_most"] = double(most);
    state.counters["recycling_frames"] = double(rows);
}
BENCHMARK(BM_BoardFramePlaying)->DenseRange(0, int(sizeof kBoards / sizeof *kBoards) - 1);

}  // namespace
