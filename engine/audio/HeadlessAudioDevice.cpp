#include "engine/audio/HeadlessAudioDevice.h"

#include <algorithm>

#include "engine/audio/Mixer.h"

namespace mv {

HeadlessAudioDevice::HeadlessAudioDevice(bool renders) : renders_(renders) {}

bool HeadlessAudioDevice::open(Mixer& mixer) {
    mixer_ = &mixer;
    return true;
}

void HeadlessAudioDevice::close() { mixer_ = nullptr; }

void HeadlessAudioDevice::soundStarted(const SoundStart& start) {
    std::lock_guard<std::mutex> lock(mutex_);
    starts_.push_back(start);
}

std::vector<SoundStart> HeadlessAudioDevice::takeStarts() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<SoundStart> out;
    out.swap(starts_);
    return out;
}

void HeadlessAudioDevice::pull(float* out, int frames) {
    if (renders_ && mixer_) {
        mixer_->render(out, frames);
    } else {
        std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    }
}

}  // namespace mv
