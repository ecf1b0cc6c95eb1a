/*
 * Runs the dialog that lets a failed game go on or end. The layout is loaded first, then the
 * buttons are found and a way of continuing already used up is taken away, and a later update
 * writes the title, the score and the distance to the best. Releases on the three buttons meet in
 * one handler, which pays, asks for a video or ends the game through GameController. The board is
 * looked up afresh when needed instead of being stored, so a missing board gives an empty score
 * rather than a stale pointer.
 */
#include "screens/UI_OverDialog.h"

#include <new>

#include "board/GameContext.h"
#include "board/KeyfallContext.h"
#include "board/PlayLayer.h"
#include "controller/AdviewAd.h"
#include "controller/GameController.h"
#include "controller/GameReplay.h"
#include "controller/common_function.h"
#include "engine/base/RefPtr.h"
#include "engine/event/TouchInput.h"
#include "engine/layout/NodePath.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/UIManage.h"

namespace {
// These are text keys: updateUI() passes the chosen one to getTidForKey(), so editing a string
// here also changes the key that is looked up.
const char* const overTitles[] = {
    "Get revived! Get higher!", "Come on! U can do better!",
    "Go for another new best!", "Faster! Faster! Faster!",
    "One more shot!",           "Superman never die!",
    "Never give up!",           "Break your limit!",
};
constexpr int overTitleCount = sizeof(overTitles) / sizeof(overTitles[0]);

// Null when no play layer is current. Both users allow for that: updateUI() shows an empty score,
// and passesTouchWhileClosing() lets no touch through.
GameContext* runningBoard() {
    PlayLayer* layer = GameController::getInstance()->getCurrentPlayLayer();
    return layer ? layer->getContext() : nullptr;
}

}  // namespace

UI_OverDialog* UI_OverDialog::create() {
    return createScreen(new (std::nothrow) UI_OverDialog());
}

bool UI_OverDialog::init() {
    if (!UI_Base::init("ui/GameOverDialog.csb")) return false;
    setName("over_dialog");
    initUI();
    return true;
}

void UI_OverDialog::initUI() {
    panel = mv::findNodeByPath(rootNode, "rootPanel/Panel");
    if (!panel) return;
    overButton = dynamic_cast<mv::Button*>(mv::findDescendantByName(panel, "over_btn"));
    continueButton = dynamic_cast<mv::Button*>(mv::findDescendantByName(panel, "continue_btn"));
    continueFreeButton =
        dynamic_cast<mv::Button*>(mv::findDescendantByName(panel, "continue_free_btn"));
    for (mv::Button* button : {overButton, continueButton, continueFreeButton}) {
        if (!button) continue;
        button->addTouchEventListener(
            [this](mv::Ref* sender, mv::TouchPhase phase) { onTouch(sender, phase); });
    }

    // Each way of continuing is offered once per game; the one left moves to the middle.
    const float middle = panel->getContentSize().width / 2;
    // 1 hides the token button and 2 the free one; with another value both stay where the layout
    // put them. Both must have been found, or hiding one could leave no way to continue.
    const int used = GameController::getInstance()->canContinue();
    if (used == 1 && continueButton && continueFreeButton) {
        continueButton->setVisible(false);
        continueFreeButton->setPositionX(middle);
    } else if (used == 2 && continueButton && continueFreeButton) {
        continueFreeButton->setVisible(false);
        continueButton->setPositionX(middle);
    }
}

void UI_OverDialog::updateUI() {
    auto* game = GameController::getInstance();
    auto* common = common_function::instance();
    if (auto* title = seek<mv::Text>("title")) {
        // The table has 8 entries, so the index asked for runs from 0 to 7; the bound follows the
        // table when titles are added.
        title->setString(game->getTidForKey(overTitles[common->randomFrom(0, overTitleCount - 1)]));
    }
    GameContext* board = runningBoard();
    const float score = board ? board->getScore() : 0.f;
    if (auto* scoreText = seek<mv::Text>("score_text")) {
        scoreText->setString(board ? board->getScoreStr() : std::string());
    }
    const float best = static_cast<float>(game->getReport(game->getGameId()));
    const std::string type = game->getType();
    if (auto* tips = seek<mv::Text>("tips")) {
        tips->setString(common->isOverScore(score, best, type)
                            ? game->getTidForKey("one_more_time")
                            : common->diffScore(score, best, type));
    }
}

mv::Widget* UI_OverDialog::backButton() const {
    return overButton && mv::isShownOnScreen(overButton) ? overButton : nullptr;
}

mv::Widget* UI_OverDialog::confirmButton() const {
    // The order is the rule: the token button wins while it is shown, and the free one is taken
    // when the other is hidden or absent.
    for (mv::Button* button : {continueButton, continueFreeButton}) {
        if (button && mv::isShownOnScreen(button)) return button;
    }
    return nullptr;
}

void UI_OverDialog::onToken(mv::Ref*) {}

bool UI_OverDialog::passesTouchWhileClosing(const mv::Vec2& worldPoint) const {
    // The cast gives null both for no board and for a board of another kind, so those cases return
    // false and the dialog keeps the touch.
    const auto* board = dynamic_cast<const KeyfallContext*>(runningBoard());
    return board && board->isStartTileAt(worldPoint);
}

void UI_OverDialog::onTouch(mv::Ref* sender, mv::TouchPhase phase) {
    if (phase != mv::TouchPhase::Ended) return;
    // While the dialog animates out it is no longer registered: a second tap on continue then
    // must not pay again.
    if (UIManage::getInstance()->getUI(GAME_UI_OVER_DIALOG * 100) != this) return;

    // Holds a reference until the method returns, because a branch below may close the dialog
    // while its members are still being compared.
    mv::RefPtr<UI_OverDialog> keepAlive(this);
    auto* game = GameController::getInstance();
    if (sender == continueButton) {
        // Tested before the balance, so a replay neither needs nor loses tokens.
        if (replay::playing()) {
            // A replay takes the continue the run took, and pays nothing for it.
            game->continueGame(1);
        } else if (game->getToken() >= kContinueCost) {
            game->addToken(-kContinueCost);
            game->continueGame(1);
        } else {
            // The message may outlive this dialog, so its callback keeps it alive.
            mv::RefPtr<UI_OverDialog> self(this);
            UIManage::getInstance()->showDialog(
                DIALOG_TYPE_TOKEN, game->getTidForKey("Insufficient coins"),
                [self](mv::Ref* s) { self->onToken(s); }, nullptr);
        }
    } else if (sender == overButton) {
        game->gameOver();
    } else if (sender == continueFreeButton) {
        // The free continue is paid by a video: the host plays it and, once watched, calls the
        // game back, which continues the board. Without a host nothing happens but the log line.
        AdviewAd::showVideo(1);
    }
    game->playSoundForClick();
}
