#pragma once
// The screen over the board during play: the score or time, a progress bar, a pulsing start
// label over the start tile, a short-lived hint, the mode's title and goal that slide away when
// play starts, and a panel of the mode's own (named after the mode type) that some modes fill.
// The board opens it when it becomes ready and then drives it through the calls below.

#include <string>

#include "engine/base/Geometry.h"
#include "framework/UI_Base.h"

namespace mv {
class Label;
class LoadingBar;
class Node;
class Text;
}  // namespace mv

class UI_Game : public UI_Base {
public:
    static constexpr const char* kLayoutFile = "ui/GameUI.csb";

    static UI_Game* create();

    void initUI() override;
    void updateUI() override;

    // show: the start label fades in; otherwise it fades out and the mode's description leaves.
    void startGame(bool show);
    void showStartLabel(bool show);
    // World position of the start label (the centre of the start tile).
    void setStartLabelPos(const mv::Vec2& position);
    void setProgress(float percent);
    void setScoreForInt(int score);
    void setScoreForString(const std::string& score);
    // Shows a text for a moment; a new hint replaces one still showing.
    void showHint(const std::string& text);
    void hidenModeDescription();
    // The panel named after the running mode's type, or null when the layout has none.
    mv::Node* getModePanel() const { return modeTypePanel; }

    mv::Label* getStartLabel() const { return startLabel; }
    mv::Text* getScoreText() const { return scoreText; }
    mv::Text* getHintText() const { return hintText; }
    mv::Text* getTitleText() const { return titleText; }
    mv::Text* getDescriptionText() const { return descriptionText; }
    mv::LoadingBar* getProgressBar() const { return progressBar; }

    const char* kindName() const override { return "UI_Game"; }

protected:
    UI_Game() = default;
    // The layer, the layout "ui/GameUI.csb", then initUI().
    bool initWithLayout();

private:
    mv::Node* modeTypePanel = nullptr;
    mv::Label* startLabel = nullptr;
    mv::LoadingBar* progressBar = nullptr;
    mv::Text* scoreText = nullptr;
    mv::Text* titleText = nullptr;
    mv::Text* descriptionText = nullptr;
    mv::Text* hintText = nullptr;
    mv::Node* modePanel = nullptr;  // "mode_panel": title and description

    // Moves the goal card off the start tile of a board that starts near the top.
    void keepGoalClearOf(const mv::Vec2& start);
};
