#pragma once
// Sound in the browser. The game's sounds, samples and voices work as on the desktop; the ends
// change:
// - Decoding: the browser decodes every sound file (ogg, mp3, m4a, wav) with Web Audio's
//   decodeAudioData, at the mixer's rate, while the game already runs (the page does it, the
//   selected song's notes first; see web/page/miravel-runtime.js). The engine's decoder then only
//   copies the decoded samples; a file the browser is still decoding waits in the sample cache
//   (Decoder::ready) and is copied the moment the page says it is done.
// - Output, where the browser has audio worklets: the mix is made on the browser's audio thread
//   by the page's worklet (web/page/miravel-audio-worklet.js), which mixes by the engine mixer's
//   rules. The page shares no memory with that thread, so this device is the mixer's Remote: each
//   note's samples go over once, each start, stop and gain as a small message, and the worklet
//   says which voices ended. Nothing on the page's thread (a long frame, a layout) can delay or
//   break the sound.
// - Output elsewhere (a browser without worklets, or `?audio=script`): a ScriptProcessorNode asks
//   the engine's own mixer for each block of 256 frames on the page's thread, between frames.
//
// LIMITATIONS
// - A file the browser could not decode fails like a broken file on the desktop (logged once).
// - Until the player first touches the page a browser may hold the audio graph suspended; the
//   page resumes it on the first touch, click or key.
// - The worklet keeps the notes it was given until the engine lets go of them (a song's notes
//   removed from the cache are forgotten there with the next new note).

#include <memory>
#include <unordered_map>

#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/audio/Mixer.h"

namespace mv::web {

// Plays the mix through Web Audio and, like the recording device, remembers which sounds
// started (so the page's driver can answer `sounds`).
class WebAudioDevice : public HeadlessAudioDevice, private Mixer::Remote {
public:
    WebAudioDevice() : HeadlessAudioDevice(/*renders=*/true) {}
    bool open(Mixer& mixer) override;
    void close() override;
    void soundStarted(const SoundStart& start) override;
    AudioOutputInfo outputInfo() const override;

    // The worklet says that a voice ended.
    void voiceEnded(SoundId id);

private:
    // Mixer::Remote: the worklet's mixer.
    void start(SoundId id, const std::shared_ptr<const Sample>& sample, const PlayParams& params,
               int group) override;
    void stop(SoundId id) override;
    void stopGroup(int group) override;
    void stopAll() override;
    void setGain(SoundId id, float gain) override;
    void setGroupGain(int group, float gain) override;

    // The worklet's number for a note, sending its samples the first time.
    int noteFor(const std::shared_ptr<const Sample>& sample);

    struct Note {
        std::weak_ptr<const Sample> sample;
        int id;
    };
    enum class Output { None, ScriptProcessor, Worklet };
    Output output_ = Output::None;
    Mixer* mixer_ = nullptr;
    std::unordered_map<const Sample*, Note> notes_;
    int nextNote_ = 1;
};

}  // namespace mv::web
