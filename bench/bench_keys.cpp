// Key to sound beside click to sound, through the real window: the time from an input event
// waiting in SDL's queue to the first sample of its note in the mix. The front end takes the
// event, a lane key asks the board where it presses, and the touch goes the same way a mouse
// click's does. A MIDI keyboard's key is posted to the engine's MIDI input as its backend posts
// it, which wakes the window with an event of its own; the key mapper presses the next dark
// tile. Needs a display (Xvfb will do) or SDL's offscreen driver.

#ifdef MIRAVEL_HAS_WINDOW

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "KeyboardPlay.h"
#include "LatencyRig.h"
#include "board/BlockSprite.h"
#include "board/KeyfallContext.h"
#include "board/MidiKeys.h"
#include "common/GameDefines.h"
#include "controller/GameController.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/backends/sdl/WindowFrontEnd.h"
#include "engine/base/Log.h"
#include "engine/event/MidiInput.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "framework/UIManage.h"

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr int kBlock = 256;  // the device buffer the desktop asks for
const SDL_Scancode kLanes[] = {SDL_SCANCODE_D, SDL_SCANCODE_F, SDL_SCANCODE_J, SDL_SCANCODE_K};

void pushKey(SDL_Scancode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = key;
    SDL_PushEvent(&e);
}

void pushClick(const mv::Vec2& design, mv::sdl::WindowSize window, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<int>(design.x / 1242.f * window.width);
    e.button.y = static_cast<int>((1.f - design.y / 2208.f) * window.height);
    SDL_PushEvent(&e);
}

// range(0): 0 clicks the mouse on the tile, 1 presses its lane key, 2 strikes the step's note
// on a MIDI keyboard.
void BM_InputEventToFirstSampleInMix(benchmark::State& state) {
    const bool byKey = state.range(0) == 1;
    const bool byMidi = state.range(0) == 2;
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const std::string dir = latency_rig::useScratchFolder("mvbench-key-XXXXXX");

    mv::sdl::WindowFrontEnd window;
    mv::sdl::WindowConfig config;
    config.size = {405, 720};
    config.hidden = true;
    config.vsync = false;
    if (!window.open(config)) {
        state.SkipWithError("no window");
        return;
    }
    window.setKeyHandlers(desktop::gameKeyHandlers());
    auto owned = std::make_unique<mv::HeadlessAudioDevice>(/*renders=*/true);
    mv::HeadlessAudioDevice* device = owned.get();
    mv::AudioSystem& audio = mv::AudioSystem::shared();
    audio.setDevice(std::move(owned));
    mv::Director* director = mv::Director::getInstance();
    director->setDesignResolution(mv::Size(1242.f, 2208.f));

    GameController::purgeInstance();
    latency_rig::bootWithNotes(GameController::getInstance());
    midi_keys::install();
    mv::MidiInput& midi = mv::MidiInput::getInstance();
    int midiKey = 0;

    std::vector<float> block(kBlock * 2);
    KeyfallContext* board = latency_rig::freshGame();
    long silentTaps = 0;
    for (auto _ : state) {
        BlockSprite* tile = latency_rig::nextTileOrFreshGame(board);
        const mv::Size& s = board->getTileSize();
        const mv::Vec2 centre = latency_rig::tileCentre(board, tile);
        const SDL_Scancode key = kLanes[static_cast<int>(centre.x / s.width)];
        audio.stopAll(mv::AudioPlayerKind::Effect);
        audio.stopAll(mv::AudioPlayerKind::Audio);
        for (int i = 0; i < 4; ++i) device->pull(block.data(), kBlock);
        if (byMidi) {
            GameController* gc = GameController::getInstance();
            const GameController::StepKeys step = gc->stepKeys(gc->getNoteIndex());
            midiKey = step.empty() ? 60 : step.front();
            midi.post({true, midiKey, 100});
        } else if (byKey) {
            pushKey(key, true);
        } else {
            pushClick(centre, window.windowSize(), true);
        }

        const auto t0 = std::chrono::steady_clock::now();
        window.pumpEvents();
        device->pull(block.data(), kBlock);
        const auto t1 = std::chrono::steady_clock::now();
        if (!latency_rig::anySound(block)) ++silentTaps;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());

        if (byMidi) {
            midi.post({false, midiKey, 0});
        } else if (byKey) {
            pushKey(key, false);
        } else {
            pushClick(centre, window.windowSize(), false);
        }
        window.pumpEvents();
        director->tick(kFrame);
        device->takeStarts();
    }
    state.counters["silent_taps"] = double(silentTaps);
    state.SetLabel(byMidi ? "MIDI key" : byKey ? "lane key" : "mouse click");

    midi_keys::releaseAll();
    midi.reset();
    director->reset();
    UIManage::getInstance()->cleanAllUI();
    window.close();
    audio.setDevice(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_InputEventToFirstSampleInMix)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

#endif  // MIRAVEL_HAS_WINDOW
