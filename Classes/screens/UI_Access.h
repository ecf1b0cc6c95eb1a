#pragma once
// The accessibility page, opened from the settings page: one row per choice, its caption saying
// whether it is on; a press turns it over, keeps it in the settings store and applies at once.

#include <string>

#include "framework/UI_Base.h"

namespace mv {
class Text;
}  // namespace mv

class UI_Access : public UI_Base {
public:
    static UI_Access* create();

    bool init() override;
    void initUI() override;
    void updateUI() override;
    void clickEvent(mv::Ref* sender);

protected:
    // One thumb: the rows stacked in the lower half, the back arrow beside the lowest.
    void arrangeForThumb(bool oneThumb) override;

    UI_Access() = default;

private:
    // The rows of hands and text: the mirrored HUD, one-thumb menus, large text.
    void initHandRows(mv::Node* rootPanel);
    void updateHandRows();
    bool clickHandRow(const std::string& name);

    mv::Text* leftText = nullptr;
    mv::Text* thumbText = nullptr;
    mv::Text* largeText = nullptr;

    // The rows for colour and sound: colour-safe tiles and warning ticks.
    void initColourSoundRows(mv::Node* rootPanel);
    void updateColourSoundRows();
    // Whether the press was on one of those rows (and turned its choice over).
    bool clickColourSoundRow(const std::string& name);

    mv::Text* calmText = nullptr;
    mv::Text* cuesText = nullptr;
    mv::Text* safeText = nullptr;
    mv::Text* ticksText = nullptr;
};
