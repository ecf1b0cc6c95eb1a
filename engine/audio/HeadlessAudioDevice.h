#pragma once
// The device for tests and the driver: needs no sound card and plays nothing. It records every
// sound that starts; made with rendering on, it also runs the mixer whenever pull() is called, so a
// test can render the real mix offline, block by block, in place of a sound card's callback.

#include <mutex>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace mv {

class HeadlessAudioDevice : public AudioDevice {
public:
    explicit HeadlessAudioDevice(bool renders = false);

    bool open(Mixer& mixer) override;
    void close() override;
    bool rendersMixer() const override { return renders_; }
    bool wantsStarts() const override { return true; }
    void soundStarted(const SoundStart& start) override;
    AudioOutputInfo outputInfo() const override;

    // Starts recorded since the previous call (the last few thousand).
    std::vector<SoundStart> takeStarts();

    // Renders `frames` stereo frames (interleaved) into out; silence when not rendering.
    void pull(float* out, int frames);

private:
    bool renders_;
    Mixer* mixer_ = nullptr;
    std::mutex mutex_;
    std::vector<SoundStart> starts_;
};

}  // namespace mv
