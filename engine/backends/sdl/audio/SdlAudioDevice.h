#pragma once
// The desktop's sound card output. Asks SDL for the default device at the mixer's rate, float
// stereo, 256-frame blocks (about 5 ms), and runs the mixer in SDL's callback. If the card wants
// another rate or format, SDL converts; the mixer always runs at its own rate.
//
// LIMITATIONS: one device, the default one; a device that disappears while playing goes silent
// until the program restarts.

#include <cstdint>

#include "engine/audio/AudioDevice.h"

namespace mv {

class SdlAudioDevice : public AudioDevice {
public:
    SdlAudioDevice() = default;
    ~SdlAudioDevice() override;

    bool open(Mixer& mixer) override;
    void close() override;
    bool rendersMixer() const override { return device_ != 0; }

private:
    static void callback(void* self, uint8_t* stream, int len);

    Mixer* mixer_ = nullptr;
    uint32_t device_ = 0;
    bool ownsSubsystem_ = false;
};

}  // namespace mv
