#pragma once
// A MIDI keyboard plays the board. A key that goes down while a board takes touches is a finger
// on the board for as long as it is held, so every mode takes it through its own touch handling
// without knowing where it came from:
//
// - the step's main note (any key, when the player chose the easier way) presses the next dark
//   tile, where a lane key would (KeyfallContext::nextTilePoint); the tap sounds the key itself,
//   with the step's chords, louder the harder it was struck;
// - a chord note of the step, or of the step just played (a chord struck together arrives one
//   key after another), only sounds;
// - any other key is a wrong tap: it sounds, and presses a light tile of the next dark tile's
//   row (KeyfallContext::missPoint), which each mode answers as it answers a light tile (Practice
//   blinks and goes on, the others end).
//
// Away from a board, and over a paused one, keys do nothing. A key up lifts its finger; a key
// down with velocity 0 is a key up.

#include "engine/event/MidiInput.h"

namespace midi_keys {

// The finger id of a key: one per key, far above the small ids screen fingers get.
constexpr int kFingerBase = 1024;

// What a key going down did.
enum class Press {
    None,   // no board took it, or it was a key up
    Tap,    // pressed the next dark tile
    Chord,  // a note of the chord: it only sounded
    Wrong,  // pressed a light tile
};
const char* pressName(Press press);

// Makes the engine's MIDI notes the board's fingers and listens as the stored choice says.
void install();
// One note, as the engine hands it over.
Press play(const mv::MidiNote& note);
// What the last key down did.
Press lastPress();
// Lifts every key's finger (a new board, a test's fresh start).
void releaseAll();

}  // namespace midi_keys
