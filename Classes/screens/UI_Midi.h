#pragma once
// The MIDI keyboard page, opened from the settings page: the keyboard on or off, which keyboard
// plays (every one there is, or one by its own name: each press moves on to the next one found),
// and whether any key taps or only the song's own note. A line below says how many keyboards
// were found, that none was, that the keyboard is off, or that there is no MIDI here. The page
// follows keyboards plugged in and out while it is open. Choices apply at once and are kept in
// the settings store (midi_options).

#include <string>

#include "framework/UI_Base.h"

namespace mv {
class Text;
}  // namespace mv

class UI_Midi : public UI_Base {
public:
    static UI_Midi* create();
    ~UI_Midi() override;

    bool init() override;
    void initUI() override;
    void updateUI() override;
    void clickEvent(mv::Ref* sender);

    // The keyboard after `current` in the list found ("" every keyboard, then each one found,
    // then every keyboard again). A chosen keyboard that is not plugged in moves on to the first.
    static std::string nextDevice(const std::string& current);

protected:
    UI_Midi() = default;
    // One thumb: the rows stacked at the foot of the page, as on the settings page.
    void arrangeForThumb(bool oneThumb) override;

private:
    mv::Text* onText = nullptr;
    mv::Text* deviceText = nullptr;
    mv::Text* anyText = nullptr;
    mv::Text* statusText = nullptr;
};
