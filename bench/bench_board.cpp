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
#include <cmath>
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
#include "engine/scene/Texture.h"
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

// The pixels one frame draws, in screens: every quad and triangle the board and its in-game
// screen send, its area on the screen (cut to the screen) over the screen's, and what is drawn
// into a canvas or render texture by that texture's pixels (and its clear) over the screen's
// pixels, for the window the game opens on the measuring display (518 x 921). The software
// rasteriser's cost follows these pixels: a board that draws its screen more than once over
// spends it on pixels nobody sees.
struct Fill {
    double screens = 0;
};

double areaOn(const mv::Rect& view, float x0, float y0, float x1, float y1, float x2, float y2) {
    // A triangle's area, scaled by how much of its bounding box is on the screen.
    const double area = std::fabs((x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0)) / 2;
    const float left = std::min({x0, x1, x2}), right = std::max({x0, x1, x2});
    const float bottom = std::min({y0, y1, y2}), top = std::max({y0, y1, y2});
    const double box = double(right - left) * double(top - bottom);
    if (box <= 0) return 0;
    const double w =
        std::max(0.f, std::min(right, view.getMaxX()) - std::max(left, view.getMinX()));
    const double h =
        std::max(0.f, std::min(top, view.getMaxY()) - std::max(bottom, view.getMinY()));
    return area * (w * h / box);
}

// Draws the window's renderer leaves out because they change no pixel (the darkness of a board
// still fully lit, a light tile): transparent colours under a blend that adds nothing of them.
bool changesNothing(const mv::BlendFunc& blend, bool everyAlphaZero, bool everyColourClear) {
    if (blend.dst != mv::BlendFactor::One && blend.dst != mv::BlendFactor::OneMinusSrcAlpha)
        return false;
    if (blend.src == mv::BlendFactor::SrcAlpha) return everyAlphaZero;
    if (blend.src == mv::BlendFactor::One) return everyColourClear;
    return false;
}

Fill fillOf(const mv::HeadlessRenderer::Frame& frame) {
    constexpr double kScreenPixels = 518.0 * 921.0;
    const mv::Rect& view = frame.view;
    const double viewArea = double(view.size.width) * double(view.size.height);
    Fill fill;
    if (viewArea <= 0) return fill;
    for (const auto& b : frame.batches) {
        bool zeroAlpha = true, clear = true;
        for (const auto& v : b.vertices) {
            zeroAlpha = zeroAlpha && v.color.a == 0;
            clear = clear && v.color.a == 0 && v.color.r == 0 && v.color.g == 0 && v.color.b == 0;
        }
        if (changesNothing(b.blend, zeroAlpha, clear)) continue;
        double screens = 0;
        for (size_t q = 0; q + 3 < b.vertices.size(); q += 4) {
            const auto& v = b.vertices;
            if (b.target) {
                // Into a texture: its pixels, whole (cut to the texture).
                const double area = std::fabs((v[q + 1].x - v[q].x) * (v[q + 2].y - v[q].y) -
                                              (v[q + 2].x - v[q].x) * (v[q + 1].y - v[q].y));
                const double most =
                    double(b.target->getPixelsWide()) * double(b.target->getPixelsHigh());
                screens += std::min(area, most) / kScreenPixels;
            } else {
                screens +=
                    (areaOn(view, v[q].x, v[q].y, v[q + 1].x, v[q + 1].y, v[q + 2].x, v[q + 2].y) +
                     areaOn(view, v[q + 1].x, v[q + 1].y, v[q + 2].x, v[q + 2].y, v[q + 3].x,
                            v[q + 3].y)) /
                    viewArea;
            }
        }
        fill.screens += screens;
    }
    for (const auto& g : frame.geometry) {
        const auto& v = g.vertices;
        bool zeroAlpha = true, clear = true;
        for (const auto& c : v) {
            zeroAlpha = zeroAlpha && c.color.a == 0.f;
            clear = clear && c.color.a == 0.f && c.color.r == 0.f && c.color.g == 0.f &&
                    c.color.b == 0.f;
        }
        if (changesNothing(g.blend, zeroAlpha, clear)) continue;
        double area = 0;
        for (size_t i = 2; i < v.size(); ++i) {
            size_t a = 0, b = 0, c = 0;
            if (g.primitive == mv::Primitive::Triangles) {
                if (i % 3 != 2) continue;
                a = i - 2, b = i - 1, c = i;
            } else if (g.primitive == mv::Primitive::TriangleStrip) {
                a = i - 2, b = i - 1, c = i;
            } else {
                a = 0, b = i - 1, c = i;
            }
            area += areaOn(view, v[a].x, v[a].y, v[b].x, v[b].y, v[c].x, v[c].y);
        }
        fill.screens += area / viewArea;
    }
    fill.screens += double(frame.targetPixelsCleared) / kScreenPixels;
    return fill;
}

// Every board played for ten seconds by a player clearing a row every third frame: the
// pixels a frame draws, in screens (the mean over the frames, and the most in one frame).
void BM_BoardFill(benchmark::State& state) {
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
    double sum = 0, most = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        for (int i = 0; i < 600; ++i) {
            if (board->getGameState() != GAME_STATE_PLAYING) board = bench.start(id);
            if (!board) break;
            if (++frame % 3 == 0) bench.tapCurrentRow();
            director->tick(kFrame);
            if (board->getGameState() != GAME_STATE_PLAYING) continue;
            const Fill f = fillOf(bench.recorder_.lastFrame());
            sum += f.screens;
            most = std::max(most, f.screens);
            frames += 1;
        }
    }
    state.counters["screens"] = frames ? sum / double(frames) : 0.0;
    state.counters["screens_most"] = most;
}
BENCHMARK(BM_BoardFill)
    ->DenseRange(0, int(sizeof kBoards / sizeof *kBoards) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
