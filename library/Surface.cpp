#include "Surface.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>

#include "GameThread.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/HostAudioDevice.h"
#include "engine/backends/gles2/GlesRenderer.h"
#include "engine/base/Log.h"
#include "engine/platform/Capture.h"
#include "engine/platform/Director.h"
#include "framework/ScreenKeys.h"

namespace library {
namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kMaxPointerId = 31;

// GL-thread state, touched only with the frame lock held (inside runHostFrame).
std::unique_ptr<mv::sdl::GlesRenderer> gRenderer;
// A renderer whose surface went while its context may still live (pause, surfaceDestroyed): it is
// deleted on the GL thread's next call, or forgotten if a new context came first.
std::unique_ptr<mv::sdl::GlesRenderer> gRetired;
int gWidth = 0, gHeight = 0;
bool gSizeChanged = false;
double gOwed = 0;  // game frames due, in seconds
Clock::time_point gLast;
bool gTicking = false;

// The audio output: made once, before the game starts; read by the host's audio thread.
std::mutex gAudioConfigMutex;
int gAudioRate = 0, gAudioBlock = 0;
std::atomic<mv::HostAudioDevice*> gAudio{nullptr};

// Inside a frame: frames go back to the game thread, headless; the renderer waits for the GL
// thread to delete it.
void leaveSurface() {
    mv::Director* director = mv::Director::getInstance();
    if (gRenderer) {
        if (director->getRenderBackend() == gRenderer.get()) {
            director->setRenderBackend(headlessBackend());
        }
        mv::capture::setFrameSource(nullptr);
        gRetired = std::move(gRenderer);
    }
    gTicking = false;
}

// Inside a frame on the GL thread: a renderer for the current context, the director drawing
// through it.
bool enterSurface() {
    if (gRetired) gRetired.reset();  // same context as before (pause and back): delete properly
    if (!gRenderer) {
        auto renderer = std::make_unique<mv::sdl::GlesRenderer>();
        if (!renderer->init()) {
            mv::log("surface: the GL context cannot run the game's shaders");
            return false;
        }
        gRenderer = std::move(renderer);
        gSizeChanged = true;
    }
    if (gSizeChanged && gWidth > 0 && gHeight > 0) {
        gRenderer->setDrawableSize(gWidth, gHeight);
        mv::Director::getInstance()->setFrameSize(mv::Size(float(gWidth), float(gHeight)));
        gSizeChanged = false;
    }
    mv::Director* director = mv::Director::getInstance();
    if (director->getRenderBackend() != gRenderer.get()) {
        director->setRenderBackend(gRenderer.get());
        mv::capture::setFrameSource(gRenderer.get());
    }
    return true;
}

}  // namespace

void surfaceCreated() {
    runHostFrame([] {
        // Whatever drew before lived in a context that is gone now.
        leaveSurface();
        if (gRetired) gRetired->forgetContext();
        gRetired.reset();
        mv::log("surface: created");
    });
}

void surfaceChanged(int width, int height) {
    if (width <= 0 || height <= 0 || width > 65536 || height > 65536) {
        mv::log("surface: ignored a size of %d x %d", width, height);
        return;
    }
    runHostFrame([width, height] {
        gWidth = width;
        gHeight = height;
        gSizeChanged = true;
        mv::log("surface: %d x %d", width, height);
    });
}

void drawFrame() {
    const bool ran = runHostFrame([] {
        if (!enterSurface()) return;
        setHostDriven(true);
        runQueuedWork();
        const Clock::time_point now = Clock::now();
        if (!gTicking) {
            gTicking = true;
            gOwed = kFrameSeconds;
        } else {
            gOwed += std::chrono::duration<double>(now - gLast).count();
        }
        gLast = now;
        // Half a frame early rather than a frame late: a 60 Hz display ticks on every call.
        if (gOwed > 6 * kFrameSeconds) gOwed = kFrameSeconds;  // after a stall: no catch-up
        int frames = 0;
        while (gOwed >= 0.5 * kFrameSeconds && frames < 2) {
            mv::Director::getInstance()->tick(float(kFrameSeconds));
            gOwed -= kFrameSeconds;
            ++frames;
        }
        if (frames == 0) mv::Director::getInstance()->drawAgain();
    });
    if (!ran) setHostDriven(false);
}

void surfaceDestroyed() {
    runHostFrame([] {
        leaveSurface();
        mv::log("surface: destroyed");
    });
    setHostDriven(false);
}

void touches(mv::TouchPhase phase, const int* ids, const float* xs, const float* ys, int count) {
    // Kept in surface pixels until the game thread turns them into design points: the surface's
    // size belongs to the frames.
    mv::TouchInput input;
    input.phase = phase;
    for (int i = 0; i < count; ++i) {
        if (ids[i] < 0 || ids[i] > kMaxPointerId || !std::isfinite(xs[i]) ||
            !std::isfinite(ys[i])) {
            continue;
        }
        input.points.push_back({ids[i], xs[i], ys[i]});
    }
    if (input.points.empty()) return;
    postToGame("touches", [input]() mutable {
        mv::Director* director = mv::Director::getInstance();
        for (mv::TouchPoint& p : input.points) {
            const mv::Vec2 design = director->convertFrameToDesign(mv::Vec2(p.x, p.y));
            p.x = design.x;
            p.y = design.y;
        }
        director->handleTouchInput(input);
    });
}

void backPressed() {
    postToGame("back", [] { screen_keys::pressBack(); });
}

void configureAudio(int sampleRate, int framesPerBuffer) {
    std::lock_guard<std::mutex> lock(gAudioConfigMutex);
    if (gAudio.load()) return;
    gAudioRate = sampleRate;
    gAudioBlock = framesPerBuffer;
}

void installAudioDevice() {
    std::lock_guard<std::mutex> lock(gAudioConfigMutex);
    if (gAudioRate <= 0) {
        mv::AudioSystem::shared().setDevice(std::make_unique<mv::HeadlessAudioDevice>());
        return;
    }
    auto device = std::make_unique<mv::HostAudioDevice>(gAudioRate, gAudioBlock);
    gAudio.store(device.get());
    mv::AudioSystem::shared().setDevice(std::move(device));
    mv::log("audio: the host pulls %d Hz stereo in blocks of %d frames", gAudio.load()->hostRate(),
            gAudio.load()->blockFrames());
}

int renderAudio(int16_t* out, int frames) {
    mv::HostAudioDevice* device = gAudio.load(std::memory_order_acquire);
    if (!device) {
        std::fill(out, out + size_t(std::max(frames, 0)) * 2, int16_t(0));
        return std::max(frames, 0);
    }
    return device->render(out, frames);
}

}  // namespace library
