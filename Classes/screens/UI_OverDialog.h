#pragma once
// Offered over the play scene when a game has failed but may still go on: the score, a word of
// encouragement, how far the best is, and three ways on: continue for 500 tokens, continue for
// free (granted by the host after a video), or end the game. Each way of continuing is offered
// once per game, so after one has been used the other button stands alone in the middle.

#include "framework/UI_Base.h"

namespace mv {
class Button;
class Node;
class Widget;
enum class TouchPhase;
}  // namespace mv

class UI_OverDialog : public UI_Base {
public:
    static constexpr int kContinueCost = 500;

    static UI_OverDialog* create();

    bool init() override;
    void initUI() override;
    void updateUI() override;

    // Escape and the back key give up, as the end button does; Enter continues, with the token
    // button where it is offered, else the free one.
    mv::Widget* backButton() const override;
    mv::Widget* confirmButton() const override;

    // What the "Insufficient coins" message does on ok: it only informs.
    void onToken(mv::Ref* sender);

protected:
    UI_OverDialog() = default;
    // Below it is the board: after a continue it already shows its start tile, and a tap on it
    // starts the game while the dialog is still on its way out. Every other touch the dialog
    // still takes, so a second tap on the continue button does not land on the board.
    bool passesTouchesWhileClosing() const override { return true; }
    bool passesTouchWhileClosing(const mv::Vec2& worldPoint) const override;

private:
    void onTouch(mv::Ref* sender, mv::TouchPhase phase);

    mv::Node* panel = nullptr;
    mv::Button* overButton = nullptr;
    mv::Button* continueButton = nullptr;
    mv::Button* continueFreeButton = nullptr;
};
