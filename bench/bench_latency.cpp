// Tap to sound: the time from a touch event reaching the game to the first sample of its note
// entering the mix. The real controller and board on the shipped data, notes preloaded as at
// start-up, and a recording device that runs the real mixer whenever it is pulled, so one pull
// stands for the sound card's next callback.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "LatencyRig.h"
#include "board/BlockSprite.h"
#include "board/KeyfallContext.h"
#include "common/GameDefines.h"
#include "controller/AppDelegate.h"
#include "controller/GameController.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/backends/headless/HeadlessRenderer.h"
#include "engine/base/Log.h"
#include "engine/event/TouchInput.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "framework/UIManage.h"

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr int kBlock = 128;  // the device buffer the desktop asks for

void BM_TapToFirstSampleInMix(benchmark::State& state) {
    const std::string dir = latency_rig::useScratchFolder("mvbench-tap-XXXXXX");
    auto owned = std::make_unique<mv::HeadlessAudioDevice>(/*renders=*/true);
    mv::HeadlessAudioDevice* device = owned.get();
    mv::AudioSystem& audio = mv::AudioSystem::shared();
    audio.setDevice(std::move(owned));
    mv::HeadlessRenderer recorder;
    mv::Director* director = mv::Director::getInstance();
    director->reset();
    director->setRenderBackend(&recorder);

    latency_rig::bootWithNotes(GameController::getInstance());

    std::vector<float> block(kBlock * 2);
    KeyfallContext* board = latency_rig::freshGame();
    long silentTaps = 0;
    uint64_t tapAllocations = 0;
    for (auto _ : state) {
        BlockSprite* tile = latency_rig::nextTileOrFreshGame(board);
        // Where the next dark tile is, as a finger would find it.
        const mv::Vec2 at = latency_rig::tileCentre(board, tile);
        // Let earlier notes ring out so the next block holds only the new one.
        audio.stopAll(mv::AudioPlayerKind::Effect);
        audio.stopAll(mv::AudioPlayerKind::Audio);
        for (int i = 0; i < 4; ++i) device->pull(block.data(), kBlock);
        mv::TouchInput input;
        input.phase = mv::TouchPhase::Began;
        input.points.push_back({0, at.x, at.y});

        const auto t0 = std::chrono::steady_clock::now();
        const uint64_t before = bench::threadAllocationCount();
        director->handleTouchInput(input);
        tapAllocations += bench::threadAllocationCount() - before;
        device->pull(block.data(), kBlock);
        const auto t1 = std::chrono::steady_clock::now();
        if (!latency_rig::anySound(block)) ++silentTaps;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());

        input.phase = mv::TouchPhase::Ended;
        director->handleTouchInput(input);
        director->tick(kFrame);
        device->takeStarts();
    }
    state.counters["silent_taps"] = double(silentTaps);
    // Allocations on the game thread for the tap and the note it starts (the recording device
    // keeps a copy of each start, which the sound card's device does not).
    state.counters["allocs_per_tap"] = double(tapAllocations) / double(state.iterations());

    director->reset();
    director->setRenderBackend(nullptr);
    UIManage::getInstance()->cleanAllUI();
    audio.setDevice(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_TapToFirstSampleInMix)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Start-up as the program does it, to the first frame drawn with every note decoded: the data
// files, the record, the main scene and the preload of the piano bank on the worker threads.
void BM_StartUpToFirstFrameWithNotes(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "mvbench-boot-XXXXXX").string();
    const std::string dir = mkdtemp(pattern.data());
    mv::setLogEcho(false);
    mv::FileUtils& files = mv::FileUtils::getInstance();
    files.setWritablePath(dir);
    mv::AudioSystem& audio = mv::AudioSystem::shared();
    audio.setDevice(std::make_unique<mv::HeadlessAudioDevice>(false));
    mv::HeadlessRenderer recorder;
    mv::Director* director = mv::Director::getInstance();
    double firstFrame = 0, notesReady = 0;
    for (auto _ : state) {
        state.PauseTiming();
        director->reset();
        UIManage::getInstance()->cleanAllUI();
        GameController::purgeInstance();
        audio.uncacheAll();
        files.setResourceRoot("");
        files.setSearchPaths({MIRAVEL_RESOURCES_DIR});
        director->setRenderBackend(&recorder);
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        AppDelegate app;
        app.applicationDidFinishLaunching();
        director->tick(kFrame);
        const auto framed = std::chrono::steady_clock::now();
        audio.waitUntilIdle();
        const auto ready = std::chrono::steady_clock::now();
        firstFrame += std::chrono::duration<double, std::milli>(framed - start).count();
        notesReady += std::chrono::duration<double, std::milli>(ready - start).count();
    }
    // When the first frame is up and when every note and effect is decoded, from the launch.
    state.counters["first_frame_ms"] = firstFrame / double(state.iterations());
    state.counters["sounds_ready_ms"] = notesReady / double(state.iterations());
    director->reset();
    director->setRenderBackend(nullptr);
    UIManage::getInstance()->cleanAllUI();
    audio.setDevice(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_StartUpToFirstFrameWithNotes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
