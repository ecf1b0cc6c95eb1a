/*
 * Keeps a list of sound starts until takeStarts() empties it, and fills pulled blocks from the
 * mixer or with zeros. The mutex covers only that list; open(), close() and pull() use the mixer
 * pointer without it.
 */
#include "engine/audio/HeadlessAudioDevice.h"

#include <algorithm>

#include "engine/audio/Mixer.h"

namespace mv {

HeadlessAudioDevice::HeadlessAudioDevice(bool renders) : renders_(renders) {}

bool HeadlessAudioDevice::open(Mixer& mixer) {
    mixer_ = &mixer;
    return true;
}

void HeadlessAudioDevice::close() {
    mixer_ = nullptr;
}

void HeadlessAudioDevice::soundStarted(const SoundStart& start) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A run nobody reads (an autoplay) must not grow without end; readers read every frame.
    constexpr size_t kKept = 4096;
    // Dropping the older half at once spares an erase on each later start: the 4097th start
    // removes 2048, leaving 2049 entries after the push.
    if (starts_.size() >= kKept) starts_.erase(starts_.begin(), starts_.begin() + kKept / 2);
    starts_.push_back(start);
}

AudioOutputInfo HeadlessAudioDevice::outputInfo() const {
    AudioOutputInfo info;
    info.kind = renders_ ? "offline" : "recording";
    return info;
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
