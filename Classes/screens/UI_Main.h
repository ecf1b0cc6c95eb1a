#pragma once
// The main page, first page of the main scene: the logo, the start button, and the buttons of
// songs, free coins for a video, tasks and themes. Red dots flag a song the player can afford
// and a task reward waiting to be collected. While saves of the record fail (a full disk, a
// read-only folder) a line under the logo tells the player that progress is not being kept.

#include "framework/UI_Base.h"

namespace mv {
class Button;
class ImageView;
class Node;
class Text;
}  // namespace mv

class UI_Main : public UI_Base {
public:
    static UI_Main* create();
    ~UI_Main() override;

    bool init() override;
    void initUI() override;
    void updateUI() override;
    // The main page has nothing to go back to; Enter presses Start.
    mv::Widget* backButton() const override { return nullptr; }
    mv::Widget* confirmButton() const override;
    // From a page of modes Escape scrolls back to this page; here it does nothing.
    bool pressBackKey() override;

    // "POST_UPDATE_DOT": refresh the hint dots.
    void updateDot(mv::Ref* sender);
    void clickEvent(mv::Ref* sender);

protected:
    UI_Main();

private:
    mv::Button* startButton = nullptr;
    mv::Button* musicButton = nullptr;
    mv::Button* giftButton = nullptr;
    mv::Button* taskButton = nullptr;
    mv::Button* themeButton = nullptr;
    mv::Node* musicDot = nullptr;
    mv::Node* giftDot = nullptr;
    mv::Node* taskDot = nullptr;
    mv::ImageView* logo = nullptr;
    mv::Text* saveWarning = nullptr;
};
