#pragma once
// The free-gift screen, opened from the token badge: the timed gift with its countdown and a
// wobbling box while it is ready, a video for coins, and one button for the next thing to do
// (rate the game, finish the tasks, or a note that all tasks are done). A tap beside the card
// closes it.

#include "framework/UI_Base.h"

namespace mv {
class Button;
class Node;
class Text;
}  // namespace mv

class UI_Reward : public UI_Base {
public:
    // The gift button's caption stays on one line between the stopwatch and the box.
    static constexpr float kTimeTextWidth = 500.f;
    static constexpr float kTimeTextSmallest = 36.f;

    static UI_Reward* create();

    bool init() override;
    void initUI() override;
    // The gift box wobbles while a gift is ready.
    void updateUI() override;
    // Escape closes the screen as a tap beside its panel does.
    mv::Widget* backButton() const override;
    // Keeps the gift's countdown current.
    void update(float dt) override;

    void clickEvent(mv::Ref* sender);

protected:
    UI_Reward() = default;

private:
    mv::Node* rootPanel = nullptr;
    mv::Button* adButton = nullptr;
    mv::Button* taskButton = nullptr;  // the multi-purpose button; its name tells its role
    mv::Button* giftButton = nullptr;
    mv::Node* watchImage = nullptr;
    mv::Text* timeText = nullptr;
    float timeTextSize = 60.f;  // the layout's size, before a long caption was shrunk
    mv::Node* giftBox = nullptr;
};
