#pragma once
// The sound output of a host that pulls the mix itself: a phone app's audio callback (an
// AudioTrack written from its own thread, or an AAudio data callback) asks for the next block of
// interleaved 16-bit stereo at the host's own rate and buffer size. The mixer runs at its own rate
// inside render(); another host rate is resampled on the way (linear, enough for the game's
// notes). Like the recording device, it remembers which sounds started, so the host's automation
// can tell.
//
// render() runs on the host's audio thread and never blocks, allocates or touches a file: its
// buffers are made when the device is, for the block size the host named; a longer request is
// mixed in pieces of that size.

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/audio/HeadlessAudioDevice.h"

namespace mv {

class HostAudioDevice : public HeadlessAudioDevice {
public:
    // hostRate: frames a second the host plays (8000 to 192000; anything else reads as the
    // mixer's rate). framesPerBuffer: the host's usual block (the mixer mixes that much at once).
    HostAudioDevice(int hostRate, int framesPerBuffer);

    bool open(Mixer& mixer) override;
    void close() override;

    // The host's audio thread: fills `frames` stereo frames (2 * frames values) with the mix, or
    // silence before open() and after close(). Returns frames.
    int render(int16_t* out, int frames);

    int hostRate() const { return rate_; }
    int blockFrames() const { return block_; }

private:
    // The next mixer frame for the resampler, mixing a new block when the last is used up.
    void nextSourceFrame(float& left, float& right);

    std::atomic<Mixer*> mixer_{nullptr};
    int rate_;
    int block_;
    double step_;                // mixer frames per host frame
    std::vector<float> source_;  // one mixed block, interleaved
    int sourceUsed_ = 0;         // frames of source_ already handed out
    int sourceFrames_ = 0;       // frames of source_ mixed
    double phase_ = 0;           // between the two frames below, 0..1
    float a_[2] = {0, 0}, b_[2] = {0, 0};
};

}  // namespace mv
