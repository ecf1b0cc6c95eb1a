#pragma once
// A small Standard MIDI File writer of ours, for tests: the built-in songs exported to MIDI,
// and files shaped to show one case of the reader (running status, SMPTE time, a damaged
// length). Events at the same tick keep the order they were added in, note-offs first.

#include <cstdint>
#include <string>
#include <vector>

namespace midi_writer {

class Track {
public:
    // A note from `tick` for `length` ticks; the note-off is a note-on of velocity 0 when asked.
    void note(int64_t tick, int64_t length, int key, int channel = 0, int velocity = 80,
              bool offAsNoteOn = false);
    void meta(int64_t tick, int type, const std::string& data);
    void name(const std::string& text) { meta(0, 0x03, text); }
    void tempo(int64_t tick, uint32_t microsPerQuarter);
    // Any bytes of one event (a status byte first), written as they are.
    void raw(int64_t tick, std::vector<uint8_t> bytes);

    // The chunk's body; with running status, a channel message of the same status as the one
    // before it leaves its status byte out.
    std::vector<uint8_t> body(bool runningStatus) const;

private:
    struct Event {
        int64_t tick;
        int order;  // note-offs (0) before everything else (1) at the same tick
        size_t seq;
        std::vector<uint8_t> bytes;
    };
    std::vector<Event> events_;
};

// Header and tracks. `division`: ticks per quarter note, or an SMPTE word (bit 15 set).
std::vector<uint8_t> file(int format, uint16_t division, const std::vector<Track>& tracks,
                          bool runningStatus = false);

void appendVarLength(std::vector<uint8_t>& out, uint32_t value);

}  // namespace midi_writer
