#pragma once
// The settings page: the way to the songs, themes, report card and language screens, the tap
// sound style (each press moves on to the next one and says which it is), the ghost of the best
// run (each press turns it on or off), more games, and a review button once the player has had
// the game for a day.

#include "framework/UI_Base.h"

namespace mv {
class Button;
class Node;
class Text;
}  // namespace mv

class UI_Setting : public UI_Base {
public:
    // The caption key of a sound style; null for a number that is no style.
    static const char* soundCaptionKey(int soundType);

    static UI_Setting* create();

    bool init() override;
    void initUI() override;
    void updateUI() override;
    void clickEvent(mv::Ref* sender);

    int getSoundType() const { return soundType; }

protected:
    // One thumb: the rows stacked in the lower half, the back arrow beside the lowest.
    void arrangeForThumb(bool oneThumb) override;

    UI_Setting() = default;

private:
    void initGhostRow(mv::Node* rootPanel);
    void updateGhostRow();
    void toggleGhost();

    int soundType = SOUND_TYPE_PIANO;
    mv::Button* commentButton = nullptr;
    mv::Text* soundText = nullptr;
    mv::Text* ghostText = nullptr;
};
