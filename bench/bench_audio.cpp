// Sound: how fast a play call reaches the mix, what a block costs per voice, how fast the piano
// bank decodes on one thread and on several, and how much memory the decoded bank takes.

#include <benchmark/benchmark.h>
#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/Decoder.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SampleCache.h"
#include "engine/base/Log.h"

namespace {

const std::string kNoteDir = std::string(MIRAVEL_RESOURCES_DIR) + "/sounds/Piano_mp3/";

std::vector<std::string> noteFiles() {
    std::vector<std::string> files;
    if (DIR* d = opendir(kNoteDir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ogg") == 0) {
                files.push_back(kNoteDir + name);
            }
        }
        closedir(d);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// From the game thread's play call to the moment the sound card's next block holds the note's
// first samples. What the player waits on top of this is at most one block (256 frames, 5.3 ms).
void BM_PlayToFirstSampleInMix(benchmark::State& state) {
    mv::setLogEcho(false);
    mv::AudioSystem system;
    auto device = std::make_unique<mv::HeadlessAudioDevice>(true);
    mv::HeadlessAudioDevice* out = device.get();
    system.setDevice(std::move(device));
    system.setPathResolver([](const std::string& p) { return kNoteDir + p; });
    mv::AudioEngine engine(system);
    engine.preload("C4.ogg");
    system.waitUntilIdle();
    std::vector<float> block(256 * 2);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        mv::SoundId id = engine.play2d("C4.ogg");
        out->pull(block.data(), 256);
        auto t1 = std::chrono::steady_clock::now();
        if (system.mixer().activeVoices() != 1) state.SkipWithError("note did not reach the mix");
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        engine.stop(id);
        out->pull(block.data(), mv::Mixer::kReleaseFrames);  // let the stopped note fade out
    }
    static_cast<mv::HeadlessAudioDevice&>(system.device()).takeStarts();
}
BENCHMARK(BM_PlayToFirstSampleInMix)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One 256-frame block with N voices sounding (looping, at a pitch that needs interpolation);
// the second argument 1 holds the note packed, as the sample cache keeps notes.
void BM_MixBlock(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    mv::Mixer mixer(32);
    auto note = std::make_shared<mv::Sample>();
    note->pcm.resize(48000);
    for (size_t i = 0; i < note->pcm.size(); ++i) {
        note->pcm[i] = static_cast<int16_t>(20000 * std::sin(i * 0.05));
    }
    if (state.range(1)) note->pack();
    for (int v = 0; v < voices; ++v) {
        mv::PlayParams p;
        p.loop = true;
        p.pitch = 1.0f + 0.01f * v;
        p.pan = -1.0f + 2.0f * v / std::max(1, voices);
        mixer.start(v + 1, note, p, 1);
    }
    std::vector<float> block(256 * 2);
    for (auto _ : state) {
        mixer.render(block.data(), 256);
        benchmark::DoNotOptimize(block.data());
    }
    // Seconds of one voice's share of a block.
    state.counters["per_voice"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * voices,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixBlock)
    ->Args({1, 0})
    ->Args({6, 0})
    ->Args({32, 0})
    ->Args({1, 1})
    ->Args({6, 1})
    ->Args({32, 1})
    ->Unit(benchmark::kMicrosecond);

// The whole piano bank decoded through the sample cache with 1 or N worker threads, as the
// game's preload does at start-up. Reports the memory the decoded bank holds.
void BM_PreloadNoteBank(benchmark::State& state) {
    mv::setLogEcho(false);
    const std::vector<std::string> files = noteFiles();
    if (files.empty()) {
        state.SkipWithError("no notes under Resources/sounds/Piano_mp3");
        return;
    }
    size_t bytes = 0;
    for (auto _ : state) {
        mv::SampleCache cache(mv::defaultDecoder(), mv::Mixer::kRate,
                              static_cast<int>(state.range(0)));
        for (const std::string& f : files) cache.load(f);
        cache.waitUntilIdle();
        bytes = cache.bytes();
    }
    state.counters["notes"] = static_cast<double>(files.size());
    state.counters["bank_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_PreloadNoteBank)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
