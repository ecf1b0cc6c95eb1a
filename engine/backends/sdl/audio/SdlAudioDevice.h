#pragma once
// The desktop's sound card output. Asks SDL for the default device at the mixer's rate, float
// stereo, 128-frame blocks (2.7 ms: a note started between two blocks waits at most one), and runs
// the mixer in SDL's callback. If the card wants another rate or format, SDL converts; the mixer
// always runs at its own rate.
//
// Opening a sound card can take a while (SDL tries its drivers in turn, and one that finds no card
// may wait on its own thread before it gives up), so open() hands the work to a thread of its own
// and returns at once: the game's first frame never waits for the sound card. Sounds started while
// the card is opening wait in the mixer and play the moment it is open; if none can be opened,
// failed() says so and the audio system goes silent.
//
// LIMITATIONS: one device, the default one; a device that disappears while playing goes silent
// until the program restarts.

#include <atomic>
#include <cstdint>

#include "engine/audio/AudioDevice.h"

struct SDL_Thread;

namespace mv {

class SdlAudioDevice : public AudioDevice {
public:
    SdlAudioDevice() = default;
    ~SdlAudioDevice() override;

    bool open(Mixer& mixer) override;
    void close() override;
    bool rendersMixer() const override { return state_ == State::Opening || state_ == State::Open; }
    bool failed() const override { return state_ == State::Failed; }

    // Blocks until the card is open or known to be unavailable (tests, benchmarks).
    void waitUntilOpen();
    // Once open: the frames of one block SDL granted (the mixer renders that many at a time),
    // and the driver SDL chose. 0 and "" before.
    int blockFrames() const { return blockFrames_; }
    const char* driverName() const { return driver_; }
    // How the device has kept its pace since the last resetPace(): the blocks it asked for,
    // the longest time between two of them, and how many came later than one and a half
    // blocks after the one before (a late wake of the sound thread, or a server that fell
    // behind). For benchmarks: a note can leave the mixer no sooner than the next block.
    struct Pace {
        long blocks = 0;
        double longestGapMs = 0;
        long lateBlocks = 0;
    };
    Pace pace() const;
    void resetPace();

private:
    enum class State { Closed, Opening, Open, Failed };
    static void callback(void* self, uint8_t* stream, int len);
    void openNow();  // on the opening thread

    Mixer* mixer_ = nullptr;
    uint32_t device_ = 0;
    bool ownsSubsystem_ = false;
    std::atomic<State> state_{State::Closed};
    int blockFrames_ = 0;
    const char* driver_ = "";
    // Written by the callback only (nanoseconds of the steady clock); resetPace() asks it to
    // start over at its next block.
    std::atomic<int64_t> lastBlockNs_{0};
    std::atomic<int64_t> longestGapNs_{0};
    std::atomic<long> blocks_{0};
    std::atomic<long> lateBlocks_{0};
    std::atomic<bool> paceReset_{false};
    // An SDL thread rather than a std::thread: SDL frees its per-thread state (the text of the
    // last error, set when no card can be opened) only for threads it started itself.
    SDL_Thread* opener_ = nullptr;
};

}  // namespace mv
