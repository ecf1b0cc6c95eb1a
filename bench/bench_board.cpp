// CPU cost of one frame of a running board: the real controller and the shipped data, a
// tap-advance game on the screen with its in-game screen, visited and recorded by the headless
// backend. Two cases: the board only counting time, and a quick player clearing a row every
// fourth frame (row moves, recycling, notes started); then a few scrolling modes left to scroll.

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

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
#include "screens/UIManage.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

class BoardBench {
public:
    BoardBench() {
        std::string pattern = (std::filesystem::temp_directory_path() / "mvbench-board-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        mv::setLogEcho(false);
        mv::FileUtils& files = mv::FileUtils::getInstance();
        files.setWritablePath(dir_);
        files.setResourceRoot("");
        files.setSearchPaths({MIRAVEL_RESOURCES_DIR});
        mv::AudioSystem::shared().setDevice(std::make_unique<mv::HeadlessAudioDevice>(false));
        mv::AudioSystem::shared().setPathResolver(
            [](const std::string& p) { return mv::FileUtils::getInstance().fullPathForFilename(p); });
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
        board_ = dynamic_cast<KeyfallContext*>(gc->getCurrentPlayLayer()->getContext());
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
    bench::AllocationMeter allocations;
    for (auto _ : state) {
        director->tick(kFrame);
        benchmark::DoNotOptimize(board->getTimer());
    }
    state.counters["allocs_per_frame"] = allocations.perIteration(state.iterations());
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

}  // namespace
