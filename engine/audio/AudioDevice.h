#pragma once
// What plays the mix. The two players never know which device is behind them: the desktop opens
// the sound card, tests and the driver use a device that only records which sounds started.

#include <string>

namespace mv {

class Mixer;

// Which of the two players started a sound.
enum class AudioPlayerKind { Effect = 0, Audio = 1 };

// "effect" or "audio", the names the driver reports.
const char* audioPlayerName(AudioPlayerKind kind);

// One sound that started: the player, the path as the game gave it, and the game frame it
// started in.
struct SoundStart {
    std::string player;
    std::string path;
    long frame = 0;
    float gain = 1.f;  // the volume it was started at
};

// What plays the mix and how late, as far as the platform tells (the driver's `audio`).
struct AudioOutputInfo {
    // "none" (unknown), "recording" (plays nothing), "offline" (rendered on request), "worklet"
    // and "script processor" (the browser's audio graph).
    std::string kind = "none";
    int blockFrames = 0;        // frames mixed at once; 0 when not known
    double baseLatency = -1;    // seconds from the mix to the platform's output stage; < 0 unknown
    double outputLatency = -1;  // seconds from there to the speaker; < 0 unknown
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // Starts the output. A device that renders calls mixer.render() from its own thread from now
    // on until close(). False when no output could be opened; the game then runs silent.
    virtual bool open(Mixer& mixer) = 0;
    virtual void close() = 0;

    // Whether this device runs the mixer. One that does not gets no voices, so nothing queues up.
    virtual bool rendersMixer() const = 0;
    // A device that opens in the background says here that it could not open after all; the
    // audio system then drops it (on its next poll) and runs silent.
    virtual bool failed() const { return false; }

    // Whether soundStarted() is to be called: a device that keeps no list of starts says no, so a
    // tap builds no record of its sound.
    virtual bool wantsStarts() const { return false; }
    // Called on the game thread for every sound that starts, in order.
    virtual void soundStarted(const SoundStart& start) {}

    virtual AudioOutputInfo outputInfo() const { return {}; }
};

}  // namespace mv
