#pragma once
// The player's MIDI keyboard choices, kept in the settings store so they outlive a restart:
// whether a keyboard plays at all, which one ("" every keyboard there is), and whether any key
// taps (the easier way) or only the step's own note. Turning the keyboard on or choosing
// another one applies at once: the engine's MIDI input listens, or stops.

#include <string>

namespace midi_options {

constexpr const char* kOnKey = "midi_input";
constexpr const char* kDeviceKey = "midi_device";
constexpr const char* kAnyKey = "midi_any_key";

bool enabled();
void setEnabled(bool on);
// The chosen keyboard's id ("" every keyboard).
std::string device();
void setDevice(const std::string& id);
// Read from the store once and kept (read again by apply).
bool anyKey();
void setAnyKey(bool on);

// Makes the engine's MIDI input listen as the stored choice says (at start, after a change).
void apply();

// How loud a key sounds, by how hard it was struck (velocity 1..127): from a tenth for the
// lightest touch to full for the hardest, rising with the square as the ear hears it.
float volumeForVelocity(int velocity);

}  // namespace midi_options
