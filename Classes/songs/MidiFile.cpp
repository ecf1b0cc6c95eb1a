#include "songs/MidiFile.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>

namespace midi {
namespace {

// Ticks past this are no music (a delta of up to 2^28 - 1 per event adds up only so far in a
// file of bounded size, but a hostile one may try); they are read as damage.
constexpr int64_t kMaxTick = int64_t(1) << 40;

uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint16_t be16(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

// A cursor over one track's bytes.
struct Reader {
    const uint8_t* p;
    const uint8_t* end;

    bool left(size_t n) const { return static_cast<size_t>(end - p) >= n; }

    // A variable-length quantity: at most four bytes of seven bits.
    ReadError varLength(uint32_t& out) {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            if (p >= end) return ReadError::Truncated;
            const uint8_t b = *p++;
            out = (out << 7) | (b & 0x7F);
            if ((b & 0x80) == 0) return ReadError::None;
        }
        return ReadError::Damaged;
    }
};

// Data bytes of each channel message kind (0x8n ... 0xEn).
int dataBytes(uint8_t status) {
    switch (status & 0xF0) {
        case 0xC0:
        case 0xD0:
            return 1;
        default:
            return 2;
    }
}

struct TrackState {
    // Note-ons waiting for their note-off, first in first out, per channel and key.
    std::map<int, std::deque<size_t>> open;
};

ReadError readTrack(const uint8_t* data, size_t size, int track, File& out, size_t& events) {
    Reader r{data, data + size};
    TrackState state;
    int64_t tick = 0;
    uint8_t running = 0;
    std::string name;
    bool named = false;
    while (r.p < r.end) {
        uint32_t delta = 0;
        if (ReadError e = r.varLength(delta); e != ReadError::None) return e;
        tick += delta;
        if (tick > kMaxTick) return ReadError::Damaged;
        if (++events > kMaxEvents) return ReadError::TooLarge;
        if (!r.left(1)) return ReadError::Truncated;
        uint8_t status = *r.p;
        if (status & 0x80) {
            ++r.p;
        } else if (running != 0) {
            status = running;  // running status: the data bytes follow at once
        } else {
            return ReadError::Damaged;
        }
        if (status == 0xFF) {
            if (!r.left(1)) return ReadError::Truncated;
            const uint8_t type = *r.p++;
            uint32_t length = 0;
            if (ReadError e = r.varLength(length); e != ReadError::None) return e;
            if (!r.left(length)) return ReadError::Truncated;
            const uint8_t* body = r.p;
            r.p += length;
            if (type == 0x2F) break;  // end of track: what follows in the chunk is not read
            if (type == 0x03 && !named) {
                name.assign(reinterpret_cast<const char*>(body), length);
                named = true;
            } else if (type == 0x51 && length >= 3) {
                uint32_t micros = (uint32_t(body[0]) << 16) | (uint32_t(body[1]) << 8) | body[2];
                if (micros > 0) out.tempos.push_back({tick, micros});
            } else if (type == 0x58 && length >= 2) {
                TimeSignature meter;
                meter.tick = tick;
                meter.numerator = body[0];
                meter.denominator = body[1] < 16 ? 1 << body[1] : 0;
                out.meters.push_back(meter);
            }
            // Meta events keep the running status: writers that rely on it after a meta event
            // exist, and a file that follows the rules never depends on it either way.
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            uint32_t length = 0;
            if (ReadError e = r.varLength(length); e != ReadError::None) return e;
            if (!r.left(length)) return ReadError::Truncated;
            r.p += length;
            continue;
        }
        if (status >= 0xF0) return ReadError::Damaged;  // system messages have no place here
        running = status;
        const int n = dataBytes(status);
        if (!r.left(static_cast<size_t>(n))) return ReadError::Truncated;
        const uint8_t a = r.p[0];
        const uint8_t b = n > 1 ? r.p[1] : 0;
        r.p += n;
        if ((a & 0x80) || (b & 0x80)) return ReadError::Damaged;
        const int channel = status & 0x0F;
        const int kind = status & 0xF0;
        const int slot = channel * 128 + a;
        if (kind == 0x90 && b > 0) {
            if (out.notes.size() >= kMaxNotes) return ReadError::TooLarge;
            Note note;
            note.track = track;
            note.channel = channel;
            note.key = a;
            note.velocity = b;
            note.start = tick;
            note.end = -1;
            state.open[slot].push_back(out.notes.size());
            out.notes.push_back(note);
        } else if (kind == 0x80 || kind == 0x90) {
            auto it = state.open.find(slot);
            if (it != state.open.end() && !it->second.empty()) {
                out.notes[it->second.front()].end = tick;
                it->second.pop_front();
            }
        }
    }
    // Notes still sounding when the track ends stop there.
    for (auto& entry : state.open) {
        for (size_t index : entry.second) out.notes[index].end = tick;
    }
    out.trackNames.push_back(name);
    return ReadError::None;
}

ReadError readAll(const uint8_t* data, size_t size, File& out) {
    if (size > kMaxFileBytes) return ReadError::TooLarge;
    if (size < 4 || std::memcmp(data, "MThd", 4) != 0) return ReadError::NotMidi;
    if (size < 14) return ReadError::Truncated;
    const uint32_t headerLength = be32(data + 4);
    if (headerLength < 6) return ReadError::Damaged;
    if (headerLength > size - 8) return ReadError::Truncated;
    out.format = be16(data + 8);
    const int declaredTracks = be16(data + 10);
    const uint16_t division = be16(data + 12);
    if (out.format == 2) return ReadError::Format2;
    if (out.format > 2) return ReadError::Damaged;
    if (division & 0x8000) {
        out.smpte = true;
        out.framesPerSecond = -static_cast<int8_t>(division >> 8);
        out.ticksPerFrame = division & 0xFF;
        const int fps = out.framesPerSecond;
        if ((fps != 24 && fps != 25 && fps != 29 && fps != 30) || out.ticksPerFrame == 0) {
            return ReadError::Damaged;
        }
    } else {
        out.ticksPerQuarter = division;
        if (division == 0) return ReadError::Damaged;
    }

    size_t at = 8 + headerLength;
    size_t events = 0;
    int track = 0;
    while (track < declaredTracks) {
        if (size - at < 8) return ReadError::Truncated;
        const uint32_t length = be32(data + at + 4);
        const bool isTrack = std::memcmp(data + at, "MTrk", 4) == 0;
        at += 8;
        if (length > size - at) return ReadError::Truncated;
        // Chunks of other kinds are allowed by the format and skipped.
        if (isTrack) {
            if (ReadError e = readTrack(data + at, length, track, out, events);
                e != ReadError::None) {
                return e;
            }
            ++track;
        }
        at += length;
    }
    out.trackCount = track;

    std::stable_sort(out.tempos.begin(), out.tempos.end(),
                     [](const Tempo& a, const Tempo& b) { return a.tick < b.tick; });
    std::stable_sort(
        out.meters.begin(), out.meters.end(),
        [](const TimeSignature& a, const TimeSignature& b) { return a.tick < b.tick; });
    std::stable_sort(out.notes.begin(), out.notes.end(), [](const Note& a, const Note& b) {
        return a.start != b.start ? a.start < b.start : a.track < b.track;
    });
    // Seconds at every tempo change, so a tick's time is one binary search away.
    out.tempoSeconds.clear();
    double seconds = 0;
    int64_t lastTick = 0;
    double micros = 500000;  // 120 beats a minute until the first tempo event
    for (const Tempo& t : out.tempos) {
        seconds += double(t.tick - lastTick) * micros / 1e6 / out.ticksPerQuarter;
        out.tempoSeconds.push_back(seconds);
        lastTick = t.tick;
        micros = t.microsPerQuarter;
    }
    return ReadError::None;
}

}  // namespace

double File::secondsAt(int64_t tick) const {
    if (smpte) {
        const double fps = framesPerSecond == 29 ? 29.97 : framesPerSecond;
        return double(tick) / (fps * ticksPerFrame);
    }
    if (ticksPerQuarter <= 0) return 0;
    // The last tempo change at or before the tick.
    auto it = std::upper_bound(tempos.begin(), tempos.end(), tick,
                               [](int64_t t, const Tempo& tempo) { return t < tempo.tick; });
    if (it == tempos.begin() || tempoSeconds.size() != tempos.size()) {
        return double(tick) * 0.5 / ticksPerQuarter;
    }
    const size_t i = static_cast<size_t>(it - tempos.begin()) - 1;
    return tempoSeconds[i] +
           double(tick - tempos[i].tick) * tempos[i].microsPerQuarter / 1e6 / ticksPerQuarter;
}

ReadError read(const uint8_t* data, size_t size, File& out) {
    out = File();
    ReadError e = data == nullptr ? ReadError::NotMidi : readAll(data, size, out);
    if (e != ReadError::None) out = File();
    return e;
}

const char* describe(ReadError error) {
    switch (error) {
        case ReadError::None:
            return "read";
        case ReadError::NotMidi:
            return "not a MIDI file";
        case ReadError::Truncated:
            return "the file is cut short";
        case ReadError::Format2:
            return "a format 2 MIDI file (separate patterns, not one song)";
        case ReadError::Damaged:
            return "the file holds bytes that are no MIDI events";
        case ReadError::TooLarge:
            return "the file is too large";
    }
    return "unreadable";
}

}  // namespace midi
