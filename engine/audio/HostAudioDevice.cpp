/*
 * Hands a host's audio callback 16-bit stereo pulled from the mixer. render() takes frames one at
 * a time from nextSourceFrame(), which mixes a whole block whenever the last is spent, and
 * interpolates when the two rates differ. open() and close() publish the mixer through an atomic
 * pointer that is read once per block, while the block and phase state belongs to the rendering
 * thread.
 */
#include "engine/audio/HostAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Mixer.h"

namespace mv {
namespace {

int16_t toPcm16(float v) {
    // Clamping before the conversion keeps a loud mix from overflowing 16 bits: 1.5 gives 32767
    // and -1.5 gives -32767.
    const float scaled = std::clamp(v, -1.0f, 1.0f) * 32767.0f;
    return static_cast<int16_t>(std::lrint(scaled));
}

}  // namespace

HostAudioDevice::HostAudioDevice(int hostRate, int framesPerBuffer)
    : HeadlessAudioDevice(/*renders=*/true),
      rate_(hostRate >= 8000 && hostRate <= 192000 ? hostRate : Mixer::kRate),
      block_(std::clamp(framesPerBuffer, 16, 8192)),
      step_(double(Mixer::kRate) / rate_),
      source_(static_cast<size_t>(block_) * 2) {}

bool HostAudioDevice::open(Mixer& mixer) {
    HeadlessAudioDevice::open(mixer);
    mixer_.store(&mixer, std::memory_order_release);
    return true;
}

void HostAudioDevice::close() {
    mixer_.store(nullptr, std::memory_order_release);
    HeadlessAudioDevice::close();
}

void HostAudioDevice::nextSourceFrame(float& left, float& right) {
    // Both counters start at zero, so the first call mixes; frames left over wait for the next
    // render().
    if (sourceUsed_ == sourceFrames_) {
        Mixer* mixer = mixer_.load(std::memory_order_acquire);
        if (mixer) {
            mixer->render(source_.data(), block_);
        } else {
            std::fill(source_.begin(), source_.end(), 0.0f);
        }
        sourceFrames_ = block_;
        sourceUsed_ = 0;
    }
    left = source_[size_t(sourceUsed_) * 2];
    right = source_[size_t(sourceUsed_) * 2 + 1];
    ++sourceUsed_;
}

int HostAudioDevice::render(int16_t* out, int frames) {
    if (frames <= 0) return 0;
    if (rate_ == Mixer::kRate) {
        // The mixer's own rate: its frames as they come, block by block.
        for (int i = 0; i < frames; ++i) {
            float l, r;
            nextSourceFrame(l, r);
            out[size_t(i) * 2] = toPcm16(l);
            out[size_t(i) * 2 + 1] = toPcm16(r);
        }
        return frames;
    }
    for (int i = 0; i < frames; ++i) {
        // Linear between the two mixer frames around the host frame's instant.
        while (phase_ >= 1.0) {
            // With a step of 1.5 the phase runs 0, 0.5, 0: the second host frame takes in one
            // mixer frame, the third two.
            phase_ -= 1.0;
            a_[0] = b_[0];
            a_[1] = b_[1];
            nextSourceFrame(b_[0], b_[1]);
        }
        const float t = static_cast<float>(phase_);
        out[size_t(i) * 2] = toPcm16(a_[0] + (b_[0] - a_[0]) * t);
        out[size_t(i) * 2 + 1] = toPcm16(a_[1] + (b_[1] - a_[1]) * t);
        phase_ += step_;
    }
    return frames;
}

}  // namespace mv
