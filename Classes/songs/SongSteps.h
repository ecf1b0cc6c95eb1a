#pragma once
// The steps of a song made from a MIDI file's notes. A step of the game's songs is "the next
// note, with up to five notes sounded with it", and has no timing of its own, so any MIDI file
// gives one:
//
// - the melody is the highest voice among the pitched notes (the drum channel, the tenth, never
//   counts): at each moment notes start, the highest of them is the next melody note, unless a
//   melody note that began earlier is still held above it (then a lower voice moves under the
//   tune and makes no step). Notes that start together are one step.
// - the other notes that start with a melody note become its chords: at most five, those
//   closest to the melody kept, lowest first.
// - a melody note that lasts less than a thirty-second note (or than kShortSeconds at a fast
//   tempo) before the next one (a grace note, a quick repeat, a trill) merges into that next
//   step instead of being a tap of its own.
// - every note is moved by octaves into the piano bank's range, A0 (21) to C8 (108).

#include <string>
#include <vector>

#include "songs/MidiFile.h"

namespace songs {

// Notes closer together than this (seconds) start together: a played chord is rarely exact.
constexpr double kTogetherSeconds = 0.025;
// A melody note shorter than this (seconds, to the next melody note) is no tap of its own, even
// when it is as long as a thirty-second note.
constexpr double kShortSeconds = 0.06;
// More steps than this is no song to tap through (and would make a huge file).
constexpr size_t kMaxSteps = 10000;
constexpr int kMaxChords = 5;
constexpr int kLowestKey = 21;    // A0
constexpr int kHighestKey = 108;  // C8

struct Step {
    int key = 0;              // the melody note
    std::vector<int> chords;  // at most kMaxChords, lowest first, none equal to the key
};

enum class StepsError {
    None,
    NoNotes,       // the file has no notes at all
    OnlyDrums,     // only the drum channel plays
    TooManySteps,  // over kMaxSteps
};

StepsError makeSteps(const midi::File& file, std::vector<Step>& out);

// A key moved by octaves into the bank's range.
int intoBank(int key);
// The name the piano bank gives a key's file: "C4" for 60, "C#4", "A0" for 21.
std::string noteName(int key);
// The key of a bank name ("A#0" -> 22); -1 for anything else.
int keyOfName(const std::string& name);

}  // namespace songs
