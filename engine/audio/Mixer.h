#pragma once
// The mixer: up to a fixed number of voices, each a Sample played at a pitch (resampling ratio),
// pan, gain and with or without loop, summed with headroom and a soft clip into stereo float.
//
// Two sides. The control side (one thread at a time: the game thread, or whoever holds the
// AudioSystem's lock) starts and stops voices; render() runs on the device's thread. They meet
// only through lock-free single-producer queues: render() never allocates, locks or touches a
// file. Samples stay alive on the control side until render() reports their voice finished.
//
// At the voice cap a new voice takes the place of the oldest one. A stopped or displaced voice is
// not cut but faded out over a few milliseconds, so neither makes a click.
//
// The render side may also live elsewhere (a Remote): in the browser it runs on the audio
// thread, which shares no memory with the page, so the control side hands it each command as a
// message instead of queueing it for render(), and hears back which voices ended there.

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Sample.h"

namespace mv {

class Mixer {
public:
    static constexpr int kRate = 48000;
    static constexpr int kDefaultVoices = 32;
    static constexpr int kGroups = 2;  // one per AudioPlayerKind
    // Every voice is scaled by this before summing, so a six-note chord stays mostly linear...
    static constexpr float kHeadroom = 0.5f;
    // ...and only what still rises above this is bent smoothly towards +/-1.
    static constexpr float kSoftClipKnee = 0.75f;
    // Length of the fade of a stopped or displaced voice (2.7 ms), and how many voices may be
    // fading beyond the cap at once.
    static constexpr int kReleaseFrames = 128;
    static constexpr int kReleaseSlots = 8;

    // A render side of its own, elsewhere, that follows the same rules as render(). Every
    // value it gets has been checked and clamped as for render().
    class Remote {
    public:
        virtual ~Remote() = default;
        virtual void start(SoundId id, const std::shared_ptr<const Sample>& sample,
                           const PlayParams& params, int group) = 0;
        virtual void stop(SoundId id) = 0;
        virtual void stopGroup(int group) = 0;
        virtual void stopAll() = 0;
        virtual void setGain(SoundId id, float gain) = 0;
        virtual void setGroupGain(int group, float gain) = 0;
    };

    explicit Mixer(int voiceCap = kDefaultVoices);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Control side. start() is false when the queue to render() is full (the sound is dropped).
    bool start(SoundId id, std::shared_ptr<const Sample> sample, const PlayParams& params,
               int group);
    void stop(SoundId id);
    void stopGroup(int group);
    void stopAll();
    void setGain(SoundId id, float gain);
    void setGroupGain(int group, float gain);
    float groupGain(int group) const;
    // Lets go of the samples of voices that ended; returns how many ended since the last call.
    int reclaim();
    // Voices started and not yet reported ended.
    int liveVoices() const { return static_cast<int>(held_.size()); }

    // Device side: renders `frames` interleaved stereo frames into out (overwrites it).
    void render(float* out, int frames);
    // Device side: voices sounding (or fading out) after the last render().
    int activeVoices() const { return active_.load(std::memory_order_relaxed); }

    int voiceCap() const { return voiceCap_; }

    // Control side, while no device calls render() (a device's open() and close()). From now on
    // commands go to `remote` (null: back to render()); it is told the group gains at once. The
    // voices the previous render side held are let go.
    void setRemote(Remote* remote);
    // Control side: the remote render side says that this voice ended.
    void remoteEnded(SoundId id);

    // The curve render() applies to the summed signal; exposed so tests can hold it to its promise.
    static float softClip(float x);

private:
    struct Command;
    struct Voice;
    template <typename T>
    class Ring;

    void applyCommand(const Command& c);
    void release(Voice& v);
    void finish(Voice& v);

    int voiceCap_;
    std::unique_ptr<Ring<Command>> commands_;  // control -> render
    std::unique_ptr<Ring<SoundId>> ended_;     // render -> control
    std::vector<Voice> voices_;                // render side only
    uint64_t startCounter_ = 0;                // render side: age of voices, for stealing
    std::atomic<float> groupGain_[kGroups];
    std::atomic<int> active_{0};
    // Control side: the sample of every voice started and not yet reported ended. A list with
    // room made for every voice and a full queue, so a start allocates nothing.
    std::vector<std::pair<SoundId, std::shared_ptr<const Sample>>> held_;
    bool holds(SoundId id) const;
    void letGo(SoundId id);
    Remote* remote_ = nullptr;  // control side
};

}  // namespace mv
