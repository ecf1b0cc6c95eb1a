#include "engine/backends/sdl/audio/SdlAudioDevice.h"

#include <SDL.h>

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
    state_ = State::Opening;
    opener_ = SDL_CreateThread(
        [](void* self) {
            static_cast<SdlAudioDevice*>(self)->openNow();
            return 0;
        },
        "miravel-audio-open", this);
    if (!opener_) openNow();  // no thread to be had: open it here, the first frame waits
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
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSubsystem_ = false;
        state_ = State::Failed;
        return;
    }
    log("audio: output through %s at %d Hz, %d channels, %d-frame blocks",
        SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?", have.freq, have.channels,
        have.samples);
    blockFrames_ = have.samples;
    driver_ = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?";
    state_ = State::Open;
    SDL_PauseAudioDevice(device_, 0);
}

void SdlAudioDevice::close() {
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

void SdlAudioDevice::callback(void* self, uint8_t* stream, int len) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    device->mixer_->render(reinterpret_cast<float*>(stream),
                           len / static_cast<int>(2 * sizeof(float)));
}

}  // namespace mv
