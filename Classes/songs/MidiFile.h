#pragma once
// A Standard MIDI File read into its notes: formats 0 and 1, every track, running status,
// note-on with velocity 0 as a note-off, meta and SysEx events skipped by their length, the
// tempo map and time signatures, and both kinds of time division (ticks per quarter note and
// SMPTE frames). Format 2 (a set of separate patterns, not one song) is refused.
//
// Our own reader rather than Debian's libsmf: that one needs GLib, which the web build cannot
// take, and the game only needs the notes and their times.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace midi {

// What stops a file from being read.
enum class ReadError {
    None,
    NotMidi,    // no "MThd" header
    Truncated,  // the file ends inside its header or a track
    Format2,    // independent patterns: no single song to play
    Damaged,    // bytes that are no MIDI events (a data byte with no status, a bad length)
    TooLarge,   // over kMaxFileBytes, kMaxEvents or kMaxNotes
};

// A file this large is no song a player taps through; the bound also keeps a hostile file from
// costing memory and time.
constexpr size_t kMaxFileBytes = 4u << 20;
constexpr size_t kMaxEvents = 2000000;
constexpr size_t kMaxNotes = 200000;

struct Note {
    int track = 0;
    int channel = 0;  // 0-15; channel 9 (the tenth) is the drum kit
    int key = 0;      // 0-127, 60 is middle C
    int velocity = 0;
    int64_t start = 0;  // ticks
    int64_t end = 0;    // ticks; a note never closed ends where its track ends
};

struct Tempo {
    int64_t tick = 0;
    uint32_t microsPerQuarter = 500000;
};

struct TimeSignature {
    int64_t tick = 0;
    int numerator = 4;
    int denominator = 4;
};

struct File {
    int format = 0;
    int trackCount = 0;  // tracks actually read
    // Time division: ticks per quarter note, or (SMPTE) frames per second and ticks per frame.
    bool smpte = false;
    int ticksPerQuarter = 0;
    int framesPerSecond = 0;  // 24, 25, 29 (29.97, drop-frame) or 30
    int ticksPerFrame = 0;
    std::vector<Note> notes;              // in the order they start, then by track
    std::vector<Tempo> tempos;            // sorted by tick
    std::vector<TimeSignature> meters;    // sorted by tick
    std::vector<std::string> trackNames;  // one per track read ("" when it has none)

    // Seconds from the start to each tempo change (filled by read()).
    std::vector<double> tempoSeconds;

    // The time of a tick in seconds, through the tempo map (or the SMPTE rate).
    double secondsAt(int64_t tick) const;
};

// Reads the whole file from memory. On failure `out` is left empty and the error says why.
ReadError read(const uint8_t* data, size_t size, File& out);

const char* describe(ReadError error);

}  // namespace midi
