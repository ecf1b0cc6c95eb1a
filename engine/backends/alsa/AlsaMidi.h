#pragma once
// MIDI keyboards on Linux through the ALSA sequencer: every readable port of every other client
// is a keyboard to offer, the chosen one (or every one) is subscribed to our own input port,
// and a subscription to the system's announce port tells when a keyboard is plugged in or
// out, so the list stays true and a keyboard plugged in while the game runs plays at once.
// Notes are read on a thread of the backend's own and posted to the engine's MIDI input.
//
// LIMITATIONS
// - Needs the sequencer device (/dev/snd/seq, the snd-seq kernel module); without it start()
//   fails with the reason, and the game plays on without a keyboard.
// - Only notes are read (on, off, on with velocity 0); pedals, pitch bend and the rest are
//   dropped.

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "engine/event/MidiInput.h"

typedef struct _snd_seq snd_seq_t;

namespace mv::alsa {

class AlsaMidi : public MidiBackend {
public:
    explicit AlsaMidi(MidiInput& input);
    ~AlsaMidi() override;
    AlsaMidi(const AlsaMidi&) = delete;
    AlsaMidi& operator=(const AlsaMidi&) = delete;

    bool start(const std::string& deviceId) override;
    void stop() override;

    // The name our client and port carry in the sequencer (what `aconnect -l` shows).
    static constexpr const char* kClientName = "Miravel";
    static constexpr const char* kPortName = "Miravel keys";

private:
    void run();
    // Lists the ports, connects the chosen ones, lets go of keys of ports that went away.
    void scan();
    void fail(const std::string& why);

    MidiInput& input_;
    snd_seq_t* seq_ = nullptr;
    int port_ = -1;
    std::string chosen_;
    std::thread reader_;
    int wake_[2] = {-1, -1};
    std::set<std::pair<int, int>> connected_;  // (client, port)
};

}  // namespace mv::alsa
