#pragma once
// The screen over the board during play: the score or time, a progress bar, a pulsing start
// label over the start tile, a short-lived hint, the mode's title and goal that slide away when
// play starts, and a panel of the mode's own (named after the mode type) that some modes fill.
// The board opens it when it becomes ready and then drives it through the calls below.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/KeyfallContext.h"
#include "engine/action/Action.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "framework/UI_Base.h"

namespace mv {
class Button;
class Label;
class LoadingBar;
class Node;
class Text;
class Widget;
}  // namespace mv

class UI_Game : public UI_Base {
public:
    static constexpr const char* kLayoutFile = "ui/GameUI.csb";
    // How much of a piece of the screen shows while a tile to tap lies under it (of 255).
    static constexpr uint8_t kSeeThrough = 56;
    // Seconds each number of the count before a paused game goes on stays.
    static constexpr float kCountStepSeconds = 0.7f;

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
    // Makes ready now what showing `text` as a hint takes (its glyphs, its layout's room, the
    // fade), so that a tap that shows it allocates nothing.
    void prepareHint(const std::string& text);
    void hidenModeDescription();
    // Says on the board why the game ended, until hideEndReason (None hides it too).
    void showEndReason(KeyfallContext::EndReason reason);
    void hideEndReason();
    // The count on the board before a paused game goes on: 3, 2, 1, then done runs. It runs
    // even while the screen itself is held; a new count, or stopCount, replaces it.
    void countDown(std::function<void()> done);
    void stopCount();
    bool isCounting() const { return counting; }

    // Escape and the phone's back key pause, as the pause button does, while a game can be
    // paused (also while the button has made way for a tile under it).
    bool pressBackKey() override;
    mv::Button* getPauseButton() const { return pauseButton; }

    // Every frame: a piece of the screen over a tile that still matters (one to tap, a
    // coloured or marked one) turns see-through at once, and comes back when the tile has gone.
    void update(float dt) override;
    // The same, at once, for a given board (the frame update uses the running one).
    void makeWayFor(const KeyfallContext& board, float dt);
    // The pieces that make way (each one's own opacity, or that of its children for a piece
    // that fades itself, the hint).
    const std::vector<mv::Node*>& getWayPieces() const { return wayPieces; }
    // A tile's face, in world points: the middle of the tile, where its mark is and where a
    // player aims. A piece of the screen over it hides the tile.
    static mv::Rect tileFace(const BlockSprite* tile);
    // Whether a tile still matters to the player: not yet tapped, and to tap, or coloured, or
    // marked.
    static bool tileMatters(const BlockSprite* tile);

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
    // The start label's fade out as the game starts, made with the label (not on the first tap).
    mv::RefPtr<mv::Action> startLabelHide;
    mv::LoadingBar* progressBar = nullptr;
    mv::Text* scoreText = nullptr;
    mv::Text* titleText = nullptr;
    mv::Text* descriptionText = nullptr;
    mv::Text* hintText = nullptr;
    // The hint's fade in, stay and fade out, made once and run again for each hint.
    mv::RefPtr<mv::Action> hintFade;
    mv::Node* modePanel = nullptr;  // "mode_panel": title and description
    mv::Button* pauseButton = nullptr;
    mv::Node* endPanel = nullptr;
    mv::Text* endText = nullptr;
    mv::Node* countPanel = nullptr;
    mv::Text* countText = nullptr;
    bool counting = false;
    std::vector<mv::Node*> wayPieces;
    std::vector<bool> wayOnChildren;
    std::vector<mv::Rect> faces;  // kept from frame to frame: no allocation while playing

    void addWayPiece(mv::Node* piece, bool onChildren);
    // The left-handed HUD: every piece over the board (and in the mode's own panel) stands
    // where its mirror image would, side for side; what is centred stays.
    static void mirrorForLeftHand(mv::Node* rootPanel);
    void setWayOpacity(size_t piece, uint8_t opacity);
    uint8_t wayOpacity(size_t piece) const;

    // Moves the goal card off the start tile of a board that starts near the top.
    void keepGoalClearOf(const mv::Vec2& start);
};
