/*
 * Builds a Standard MIDI File in memory. A Track gathers events with absolute ticks, in whatever
 * order they are added; body sorts a copy and turns the ticks into deltas, and file puts the
 * header in front and wraps each body in a chunk. As body leaves the track unchanged, the same
 * track can be written both with and without running status.
 */
#include "tests/support/MidiWriter.h"

#include <algorithm>

namespace midi_writer {

// Seven bits to a byte, highest group first, the top bit set on all but the last. The groups come
// out lowest first and are written backwards: 200 gives 0x48, 0x01 and is written 0x81 0x48. Zero
// still takes one byte; 32 bits need at most five.
void appendVarLength(std::vector<uint8_t>& out, uint32_t value) {
    uint8_t bytes[5];
    int n = 0;
    do {
        bytes[n++] = value & 0x7F;
        value >>= 7;
    } while (value != 0);
    while (n-- > 0) out.push_back(static_cast<uint8_t>(bytes[n] | (n > 0 ? 0x80 : 0)));
}

void Track::note(int64_t tick, int64_t length, int key, int channel, int velocity,
                 bool offAsNoteOn) {
    const auto ch = static_cast<uint8_t>(channel & 0x0F);
    events_.push_back({tick,
                       1,
                       events_.size(),
                       {static_cast<uint8_t>(0x90 | ch), static_cast<uint8_t>(key),
                        static_cast<uint8_t>(velocity)}});
    if (offAsNoteOn) {
        // A note-on of velocity 0 ends a note by the MIDI standard, and its status byte can be
        // left out under running status.
        events_.push_back({tick + length,
                           0,
                           events_.size(),
                           {static_cast<uint8_t>(0x90 | ch), static_cast<uint8_t>(key), 0}});
    } else {
        events_.push_back({tick + length,
                           0,
                           events_.size(),
                           {static_cast<uint8_t>(0x80 | ch), static_cast<uint8_t>(key), 64}});
    }
}

void Track::meta(int64_t tick, int type, const std::string& data) {
    std::vector<uint8_t> bytes = {0xFF, static_cast<uint8_t>(type)};
    appendVarLength(bytes, static_cast<uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    events_.push_back({tick, 1, events_.size(), bytes});
}

// Three bytes, high byte first: 500000 becomes 07 A1 20. Bits above the 24th are lost.
void Track::tempo(int64_t tick, uint32_t micros) {
    meta(tick, 0x51,
         std::string{static_cast<char>(micros >> 16), static_cast<char>(micros >> 8),
                     static_cast<char>(micros)});
}

void Track::raw(int64_t tick, std::vector<uint8_t> bytes) {
    events_.push_back({tick, 1, events_.size(), std::move(bytes)});
}

std::vector<uint8_t> Track::body(bool runningStatus) const {
    std::vector<Event> sorted = events_;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Event& a, const Event& b) {
        // At one tick a note's end sorts before the next start, so a key struck again at once
        // isn't silenced by the earlier note's end.
        if (a.tick != b.tick) return a.tick < b.tick;
        if (a.order != b.order) return a.order < b.order;
        return a.seq < b.seq;
    });
    std::vector<uint8_t> out;
    int64_t now = 0;
    uint8_t running = 0;
    for (const Event& e : sorted) {
        // Ticks 0, 480, 480 are written as deltas 0, 480, 0.
        appendVarLength(out, static_cast<uint32_t>(e.tick - now));
        now = e.tick;
        const uint8_t status = e.bytes.empty() ? 0 : e.bytes[0];
        const bool channel = status >= 0x80 && status < 0xF0;
        const size_t from = runningStatus && channel && status == running ? 1 : 0;
        out.insert(out.end(), e.bytes.begin() + static_cast<long>(from), e.bytes.end());
        running = channel ? status : running;
    }
    // Delta 0 and the end-of-track event, which callers therefore don't add themselves.
    out.insert(out.end(), {0x00, 0xFF, 0x2F, 0x00});
    return out;
}

std::vector<uint8_t> file(int format, uint16_t division, const std::vector<Track>& tracks,
                          bool runningStatus) {
    auto be32 = [](std::vector<uint8_t>& out, uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
    };
    std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
    be32(out, 6);
    out.push_back(0);
    out.push_back(static_cast<uint8_t>(format));
    out.push_back(static_cast<uint8_t>(tracks.size() >> 8));
    out.push_back(static_cast<uint8_t>(tracks.size()));
    out.push_back(static_cast<uint8_t>(division >> 8));
    out.push_back(static_cast<uint8_t>(division));
    for (const Track& t : tracks) {
        // Built before the chunk header, which has to state its length; a track without events
        // still gives four bytes.
        std::vector<uint8_t> body = t.body(runningStatus);
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        be32(out, static_cast<uint32_t>(body.size()));
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

}  // namespace midi_writer
