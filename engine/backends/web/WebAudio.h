#pragma once
// Sound in the browser. The engine's own mixer keeps working as on the desktop; only the two ends
// change:
// - Decoding: the browser decodes every sound file (ogg, mp3, m4a, wav) with Web Audio's
//   decodeAudioData before the game starts (the page does it, see web/page/miravel-runtime.js),
//   at the mixer's rate. The engine's decoder then only copies the decoded samples, synchronously,
//   so the sample cache works as before, on the game thread (the page runs no threads).
// - Output: a Web Audio processing node calls the mixer for each block of 256 frames and hands
//   the block to the audio graph. The node's callback runs on the page's main thread, which is
//   also the game thread; the mixer's control side and render side never run at the same time.
//
// LIMITATIONS
// - A file the browser could not decode fails like a broken file on the desktop (logged once).
// - Until the player first touches the page a browser may hold the audio graph suspended; the
//   page resumes it on the first touch, click or key.

#include "engine/audio/HeadlessAudioDevice.h"

namespace mv::web {

// Plays the mix through Web Audio and, like the recording device, remembers which sounds
// started (so the page's driver can answer `sounds`).
class WebAudioDevice : public HeadlessAudioDevice {
public:
    WebAudioDevice() : HeadlessAudioDevice(/*renders=*/true) {}
    bool open(Mixer& mixer) override;
    void close() override;
    void soundStarted(const SoundStart& start) override;
};

}  // namespace mv::web
