#pragma once
// The daily greeting over the main scene: today's coins of the sign-in calendar and the promise
// of tomorrow's. It signs the day in when the player presses its button, or by itself three
// seconds after it was filled; either way a day is paid once.

#include "framework/UI_Base.h"

namespace mv {
class Button;
enum class TouchPhase;
}  // namespace mv

class UI_DaySign : public UI_Base {
public:
    static constexpr float kAutoSignSeconds = 3.0f;

    static UI_DaySign* create();

    bool init() override;
    void initUI() override;
    // Works out today's calendar day, fills the texts and starts the automatic sign-in.
    void updateUI() override;
    // Enter signs today in, as the screen's one button does.
    mv::Widget* confirmButton() const override;

    int getSignDay() const { return signDay; }
    long long getToday() const { return today; }

protected:
    UI_DaySign() = default;

private:
    void onTouch(mv::Ref* sender, mv::TouchPhase phase);
    // Signs today in unless that has happened already (by the button or by the timer).
    void signOnce();

    int signDay = 1;
    long long today = 0;
    mv::Button* okButton = nullptr;
};
