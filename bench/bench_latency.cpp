// Tap to sound: the time from a touch event reaching the game to the first sample of its note
// entering the mix. The real controller and board on the shipped data, notes preloaded as at
// start-up, and a recording device that runs the real mixer whenever it is pulled, so one pull
// stands for the sound card's next callback.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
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
#include "engine/audio/Mixer.h"
#include "engine/backends/headless/HeadlessRenderer.h"
#include "engine/base/Log.h"
#include "engine/event/TouchInput.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "framework/UIManage.h"

#ifdef MIRAVEL_HAS_WINDOW
#include "engine/backends/sdl/audio/SdlAudioDevice.h"
#endif

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr int kBlock = 128;  // the device buffer the desktop asks for

// Runs the mixer when pulled, as the sound card's callback does, and like the sound card's
// device keeps no list of the sounds that started.
class CardLikeDevice : public mv::HeadlessAudioDevice {
public:
    CardLikeDevice() : HeadlessAudioDevice(/*renders=*/true) {}
    bool wantsStarts() const override { return false; }
};

void BM_TapToFirstSampleInMix(benchmark::State& state) {
    const std::string dir = latency_rig::useScratchFolder("mvbench-tap-XXXXXX");
    auto owned = std::make_unique<CardLikeDevice>();
    CardLikeDevice* device = owned.get();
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
    long songEnds = 0;
    uint64_t tapAllocations = 0;
    GameController* gc = GameController::getInstance();
    for (auto _ : state) {
        // Every tap of whole games, the tap that plays a song's last step (and moves the game on
        // to the next song) among them.
        BlockSprite* tile = latency_rig::nextTileOfWholeGames(board);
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
        // Back at the first step: this tap played a song's last step.
        if (gc->getNoteIndex() == 1) ++songEnds;

        input.phase = mv::TouchPhase::Ended;
        director->handleTouchInput(input);
        director->tick(kFrame);
    }
    state.counters["silent_taps"] = double(silentTaps);
    state.counters["song_ends"] = double(songEnds);
    // Allocations on the game thread for the tap and the note it starts.
    state.counters["allocs_per_tap"] = double(tapAllocations) / double(state.iterations());

    latency_rig::leaveScratchFolder(dir);
}
BENCHMARK(BM_TapToFirstSampleInMix)->UseManualTime()->Unit(benchmark::kMicrosecond);

#ifdef MIRAVEL_HAS_WINDOW
// Tap to the first sample of its note leaving the mixer, through the desktop's own sound card
// device: the touch reaches the board at a random moment between the device's blocks, and the
// time runs until the mixer has rendered the block that holds the note (it says so as that
// block leaves it). On a machine without a sound card SDL's "dummy" driver stands in: it asks
// for blocks at the same size on a timer of whole milliseconds (a 2.7 ms block every 2 or 3 ms).
// Through a sound server (bench/process/run --sound-server starts one with a null sink) SDL's
// blocks keep the server's time instead. The label names the driver; the counters give the
// block SDL granted and the device's pace (its longest gap between blocks, and the blocks that
// came late). The output latency after the mixer (the server's buffer) is not something SDL 2
// reports; the server states it (bench/process/run reads it from the server).
void BM_TapToMixerOutput(benchmark::State& state) {
    const std::string dir = latency_rig::useScratchFolder("mvbench-card-XXXXXX");
    mv::AudioSystem& audio = mv::AudioSystem::shared();
    auto openCard = [&audio]() -> mv::SdlAudioDevice* {
        auto owned = std::make_unique<mv::SdlAudioDevice>();
        mv::SdlAudioDevice* card = owned.get();
        audio.setDevice(std::move(owned));
        card->waitUntilOpen();
        return card->failed() ? nullptr : card;
    };
    mv::SdlAudioDevice* card = openCard();
    if (!card && !std::getenv("SDL_AUDIODRIVER")) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        card = openCard();
    }
    if (!card) {
        audio.setDevice(nullptr);
        state.SkipWithError("no sound device, not even SDL's dummy one");
        return;
    }
    mv::HeadlessRenderer recorder;
    mv::Director* director = mv::Director::getInstance();
    director->reset();
    director->setRenderBackend(&recorder);
    latency_rig::bootWithNotes(GameController::getInstance());

    mv::Mixer& mixer = audio.mixer();
    std::minstd_rand random(7);
    std::uniform_int_distribution<int> offset(0, 5000);  // microseconds: across a block or two
    std::vector<double> latencies;
    KeyfallContext* board = latency_rig::freshGame();
    long missed = 0;
    // A device is open before its blocks flow: a sound server starts a stream only once it holds
    // a buffer's worth. Taps are timed from the device's steady pace on.
    const auto flowing = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (card->pace().blocks < 20 && std::chrono::steady_clock::now() < flowing)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    card->resetPace();
    for (auto _ : state) {
        BlockSprite* tile = latency_rig::nextTileOrFreshGame(board);
        const mv::Vec2 at = latency_rig::tileCentre(board, tile);
        audio.stopAll(mv::AudioPlayerKind::Effect);
        audio.stopAll(mv::AudioPlayerKind::Audio);
        const auto quiet = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        while (mixer.activeVoices() > 0 && std::chrono::steady_clock::now() < quiet)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        audio.poll();
        std::this_thread::sleep_for(std::chrono::microseconds(offset(random)));

        mv::TouchInput input;
        input.phase = mv::TouchPhase::Began;
        input.points.push_back({0, at.x, at.y});
        const auto t0 = std::chrono::steady_clock::now();
        director->handleTouchInput(input);
        const auto limit = t0 + std::chrono::milliseconds(50);
        auto t1 = t0;
        while (mixer.activeVoices() == 0 && (t1 = std::chrono::steady_clock::now()) < limit) {
        }
        if (mixer.activeVoices() == 0) {
            ++missed;
            state.SetIterationTime(0.05);
        } else {
            const double s = std::chrono::duration<double>(t1 - t0).count();
            latencies.push_back(s * 1000.0);
            state.SetIterationTime(s);
        }
        input.phase = mv::TouchPhase::Ended;
        director->handleTouchInput(input);
        director->tick(kFrame);
    }
    std::sort(latencies.begin(), latencies.end());
    auto at = [&latencies](double q) {
        return latencies.empty() ? 0.0 : latencies[size_t(q * double(latencies.size() - 1))];
    };
    state.counters["median_ms"] = at(0.5);
    state.counters["p90_ms"] = at(0.9);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = latencies.empty() ? 0.0 : latencies.back();
    state.counters["block_frames"] = card->blockFrames();
    state.counters["block_ms"] = card->blockFrames() * 1000.0 / mv::Mixer::kRate;
    // Taps whose note had not left the mixer 50 ms later (the device stood still).
    state.counters["no_sound"] = double(missed);
    // How the device kept its pace meanwhile (see SdlAudioDevice::pace).
    const mv::SdlAudioDevice::Pace pace = card->pace();
    state.counters["longest_gap_ms"] = pace.longestGapMs;
    state.counters["late_blocks"] = double(pace.lateBlocks);
    state.counters["blocks"] = double(pace.blocks);
    state.SetLabel(card->driverName());

    latency_rig::leaveScratchFolder(dir);
}
BENCHMARK(BM_TapToMixerOutput)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
#endif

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
    latency_rig::leaveScratchFolder(dir);
}
BENCHMARK(BM_StartUpToFirstFrameWithNotes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
