/*
 * Plays a Mixer through SDL's default audio device and measures how regularly its blocks are
 * requested. Opening runs on a helper thread that reports its outcome through the atomic state_,
 * and closing joins that thread before it touches the device. From then on SDL's callback pulls
 * sound from the mixer and updates the pace counters, which other threads read as relaxed atomics.
 * The mixer is borrowed, so it must outlive the open device.
 */
#include "engine/backends/sdl/audio/SdlAudioDevice.h"

#include <SDL.h>

#include <chrono>

#include "engine/audio/Mixer.h"
#include "engine/base/Log.h"

namespace mv {

namespace {
constexpr int kBlockFrames = 128;
}

SdlAudioDevice::~SdlAudioDevice() {
    close();
}

bool SdlAudioDevice::open(Mixer& mixer) {
    close();
    mixer_ = &mixer;
    // Set before the thread exists, since a later store could overwrite the Open or Failed it
    // reports.
    state_ = State::Opening;
    opener_ = SDL_CreateThread(
        [](void* self) {
            static_cast<SdlAudioDevice*>(self)->openNow();
            return 0;
        },
        "miravel-audio-open", this);
    if (!opener_) openNow();  // no thread to be had: open it here, the first frame waits
    // True means only that opening has begun; a failure shows up later in failed().
    return true;
}

void SdlAudioDevice::waitUntilOpen() {
    if (!opener_) return;
    SDL_WaitThread(opener_, nullptr);
    opener_ = nullptr;
}

void SdlAudioDevice::openNow() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: SDL audio unavailable: %s", SDL_GetError());
        state_ = State::Failed;
        return;
    }
    ownsSubsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = Mixer::kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kBlockFrames;
    want.callback = &SdlAudioDevice::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Only the block size may differ; SDL converts rate, format and channels for us.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (!device_) {
        log("audio: cannot open a sound device: %s", SDL_GetError());
        // Balances the init here and clears the flag, so close() won't release the subsystem
        // twice.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSubsystem_ = false;
        state_ = State::Failed;
        return;
    }
    log("audio: output through %s at %d Hz, %d channels, %d-frame blocks",
        SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?", have.freq, have.channels,
        have.samples);
    blockFrames_ = have.samples;
    lastBlockNs_.store(0, std::memory_order_relaxed);
    resetPace();
    driver_ = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?";
    state_ = State::Open;
    // SDL opens devices paused, so the callback can't run until here, after the block size and
    // counters it uses are set.
    SDL_PauseAudioDevice(device_, 0);
}

void SdlAudioDevice::close() {
    // Joining first means openNow() can no longer be writing device_ or ownsSubsystem_.
    waitUntilOpen();
    if (device_) {
        SDL_CloseAudioDevice(device_);  // waits for a running callback to return
        device_ = 0;
    }
    if (ownsSubsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSubsystem_ = false;
    }
    mixer_ = nullptr;
    blockFrames_ = 0;
    driver_ = "";
    state_ = State::Closed;
}

SdlAudioDevice::Pace SdlAudioDevice::pace() const {
    Pace p;
    p.blocks = blocks_.load(std::memory_order_relaxed);
    p.longestGapMs = static_cast<double>(longestGapNs_.load(std::memory_order_relaxed)) / 1e6;
    p.lateBlocks = lateBlocks_.load(std::memory_order_relaxed);
    return p;
}

void SdlAudioDevice::resetPace() {
    blocks_.store(0, std::memory_order_relaxed);
    longestGapNs_.store(0, std::memory_order_relaxed);
    lateBlocks_.store(0, std::memory_order_relaxed);
    // The stores above let pace() read zero at once; the flag makes the next callback clear the
    // counters again, dropping anything a running callback added meanwhile.
    paceReset_.store(true, std::memory_order_release);
}

void SdlAudioDevice::callback(void* self, uint8_t* stream, int len) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    // Swapped even on a reset, so the next gap is measured from this block and none spans the
    // reset.
    const int64_t last = device->lastBlockNs_.exchange(now, std::memory_order_relaxed);
    if (device->paceReset_.exchange(false, std::memory_order_acquire)) {
        device->blocks_.store(0, std::memory_order_relaxed);
        device->longestGapNs_.store(0, std::memory_order_relaxed);
        device->lateBlocks_.store(0, std::memory_order_relaxed);
    } else if (last != 0) {
        const int64_t gap = now - last;
        if (gap > device->longestGapNs_.load(std::memory_order_relaxed))
            device->longestGapNs_.store(gap, std::memory_order_relaxed);
        const int64_t block = int64_t(device->blockFrames_) * 1000000000 / Mixer::kRate;
        // Tests gap > 1.5 blocks in integers: with 2.7 ms blocks, a gap of 4 ms is on time and 4.2
        // ms is late.
        if (gap * 2 > block * 3) device->lateBlocks_.fetch_add(1, std::memory_order_relaxed);
    }
    device->blocks_.fetch_add(1, std::memory_order_relaxed);
    // len is in bytes and a stereo float frame takes 8, so 1024 bytes ask for 128 frames.
    device->mixer_->render(reinterpret_cast<float*>(stream),
                           len / static_cast<int>(2 * sizeof(float)));
}

}  // namespace mv
