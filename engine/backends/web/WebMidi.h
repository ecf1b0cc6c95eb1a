#pragma once
// MIDI keyboards in the browser, through the Web MIDI API where the browser has it. The browser
// is asked for MIDI access only when start() is called, that is when the player turns the MIDI
// keyboard on in the settings (the browser may ask the player in turn); never at load. Inputs
// are offered as "manufacturer:name"; the chosen one (or every one) is listened to, and the list
// is told again whenever an input is connected or disconnected. Notes arrive on the page's
// thread, the game's own, and are handed to the game at once.
//
// LIMITATIONS
// - A browser without Web MIDI (or a refusal) leaves the keyboard off, with the reason told
//   by MidiInput::problem().

#include "engine/event/MidiInput.h"

namespace mv::web {

class WebMidi : public MidiBackend {
public:
    bool start(const std::string& deviceId) override;
    void stop() override;
};

}  // namespace mv::web
