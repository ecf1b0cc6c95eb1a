#pragma once
// The pause dialog over a held game: go on (after a 3-2-1 count on the board), start the game
// again, or go back to the main page. Escape, the back key and Enter go on.

#include "framework/UI_Base.h"

namespace mv {
class Button;
class Widget;
enum class TouchPhase;
}  // namespace mv

class UI_Pause : public UI_Base {
public:
    static constexpr const char* kLayoutFile = "ui/PauseDialog.csb";

    static UI_Pause* create();

    bool init() override;
    void initUI() override;
    void updateUI() override {}

    mv::Widget* backButton() const override;
    mv::Widget* confirmButton() const override;

    const char* kindName() const override { return "UI_Pause"; }

protected:
    UI_Pause() = default;

private:
    void onTouch(mv::Ref* sender, mv::TouchPhase phase);

    mv::Button* resumeButton = nullptr;
    mv::Button* restartButton = nullptr;
    mv::Button* homeButton = nullptr;
};
