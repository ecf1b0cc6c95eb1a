#pragma once
// The page after a game: the mode and song just played, the score, the best score or a "NEW
// BEST" / "DAILY BEST" banner, how this run did against the ghost of the best one, the tokens won,
// and the ways on: play again, a random game, back to the main page, a video for coins, and one
// button that offers whatever the player can collect next (a task reward, the free gift, a song to
// buy, a review, or sharing the score).

#include <string>

#include "framework/UI_Base.h"

namespace mv {
class Button;
class Node;
class Text;
enum class TouchPhase;
}  // namespace mv

class UI_Result : public UI_Base {
public:
    // The multi-purpose button is found by this tag whatever role (name) it has.
    static constexpr int kMultiButtonTag = 500;

    // The roles of the multi-purpose button, in order of preference.
    struct Role {
        const char* name;
        const char* captionKey;
        const char* icon;
    };
    // The first role whose condition holds.
    static const Role& chooseRole(bool rewardWaiting, bool giftReady, bool songAffordable,
                                  bool mayReview);
    // The gift button's caption for the time left to the next gift.
    static std::string giftCaption(double secondsToGift);

    static UI_Result* create();

    bool init() override;
    void initUI() override;
    void updateUI() override;
    // After "show": sounds, the score entrance, the button animations, then an interstitial.
    void idelUI() override;
    // Keeps the gift countdown on the multi-purpose button current.
    void update(float dt) override;
    // Enter plays the same game again.
    mv::Widget* confirmButton() const override;

    void afterCaptured(bool success, const std::string& path);
    // A text with one "%s" filled in ("Best %s", "%s tiles").
    static std::string fillText(const std::string& format, const std::string& value);

    double getLastBestScore() const { return lastBestScore; }
    double getLastDailyBestScore() const { return lastDailyBestScore; }

protected:
    UI_Result() = default;

private:
    void onTouch(mv::Ref* sender, mv::TouchPhase phase);
    // Watch and Export, for the replay of the run on the page, and the line that says where an
    // exported replay went. False for any other button.
    void initReplayButtons();
    bool onReplayButton(const std::string& name);
    bool isNewRecord() const;
    void shakePanel();
    // Practice: the steps played, the wrong taps and the time, and the best of the song and
    // variant (or that this run became it), under the best score.
    void showPracticeRun();
    static constexpr float kPracticeLinesDelay = 3.5f;
    // The scores' arrival under calm motion.
    void showScoresCalmly();
    // This run against the ghost of the best one, when it raced one.
    void showGhostDelta();

    double lastBestScore = 0;
    double lastDailyBestScore = 0;
    float panelX = 0;

    mv::Node* panel = nullptr;
    mv::Button* multiButton = nullptr;
    mv::Text* currentScore = nullptr;
    mv::Text* bestScore = nullptr;
    mv::Text* ghostDelta = nullptr;
    mv::Text* exportNote = nullptr;
};
