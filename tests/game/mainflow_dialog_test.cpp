// The game-over dialog after a failed Relay game (continue for tokens, the host's free continue,
// too few tokens) and the message dialog (one instance per kind, its buttons and callbacks).

#include "mainflow_env.h"

#include "controller/common_function.h"
#include "engine/ui/Button.h"
#include "screens/UI_Dialog.h"

namespace mainflow_test {
namespace {

constexpr int kOverKey = GAME_UI_OVER_DIALOG * 100;
// Screens are keyed by type times 100; a dialog adds its kind, so the token and alert messages can
// be open side by side.
constexpr int kTokenDialogKey = GAME_UI_DIALOG * 100 + DIALOG_TYPE_TOKEN;
constexpr int kAlertDialogKey = GAME_UI_DIALOG * 100 + DIALOG_TYPE_ALERT;

// Fails Relay games by tapping a wrong tile and checks which ways to go on are offered. Continue 1
// costs tokens and continue 2 is the host's free one; a way already used in the game is not
// offered again.
class GameOverDialog : public MainFlowTest {
protected:
    // addToken() takes a change, not a balance, so the difference is added: with 100 in hand, a
    // target of 499 adds 399.
    void setTokens(int amount) { gc_->addToken(amount - gc_->getToken()); }
    // From a board waiting on its start tile: start, a correct tap, then a wrong one; the
    // failure's follow-up (dialog or game over) has run afterwards.
    void failOnce() {
        tapTile(true);
        tapTile(true);
        tapTile(false);
        runFor(1.6f);
    }
    // Searches below the game-over dialog alone, so a node of the same name elsewhere is not
    // picked up. The dialog must be registered, as getUI() gives null otherwise.
    mv::Node* overNode(const std::string& name) const {
        return mv::findDescendantByName(UIManage::getInstance()->getUI(kOverKey), name);
    }
};

TEST_F(GameOverDialog, TokenContinueResumesAndTheNextFailureOffersOnlyTheOtherWay) {
    startGame("relay_10");
    failOnce();
    ASSERT_TRUE(registered(kOverKey));
    EXPECT_TRUE(overNode("continue_btn")->isVisible());
    EXPECT_TRUE(overNode("continue_free_btn")->isVisible());
    EXPECT_EQ(textOf("score_text"), board()->getScoreStr());
    // the first game beats a best of 0
    EXPECT_EQ(textOf("tips"), gc_->getTidForKey("one_more_time"));

    // Exactly the price of a token continue, so the balance ends at 0; one token less is refused
    // in a later test.
    setTokens(500);
    tapNode("continue_btn");
    EXPECT_EQ(gc_->getToken(), 0);
    EXPECT_EQ(gc_->canContinue(), 1);
    EXPECT_FALSE(registered(kOverKey));
    runFor(1.0f);
    // Ready means the board waits on its start tile again, which is where failOnce() has to begin.
    EXPECT_EQ(board()->getGameState(), GAME_STATE_READY);

    failOnce();
    ASSERT_TRUE(registered(kOverKey));
    EXPECT_FALSE(overNode("continue_btn")->isVisible());
    mv::Node* freeButton = overNode("continue_free_btn");
    EXPECT_TRUE(freeButton->isVisible());
    // With one way left, its button moves from its place in the pair to half the parent's width.
    EXPECT_EQ(freeButton->getPositionX(), freeButton->getParent()->getContentSize().width / 2);

    // the host grants the free continue after its video; the next failure ends the game
    gc_->continueGame(2);
    EXPECT_FALSE(registered(kOverKey));
    runFor(1.0f);
    failOnce();
    EXPECT_FALSE(registered(kOverKey));
    runFor(1.0f);
    EXPECT_TRUE(registered(GAME_UI_RESULT * 100));
    EXPECT_EQ(gc_->canContinue(), 0);
}

TEST_F(GameOverDialog, AfterTheFreeContinueOnlyTheTokenButtonStandsInTheMiddle) {
    startGame("relay_10");
    failOnce();
    ASSERT_TRUE(registered(kOverKey));
    // Calls the controller directly, as the host does after its video, so no button is tapped and
    // the dialog has to close by itself.
    gc_->continueGame(2);
    runFor(1.0f);
    failOnce();
    ASSERT_TRUE(registered(kOverKey));
    EXPECT_FALSE(overNode("continue_free_btn")->isVisible());
    mv::Node* tokenButton = overNode("continue_btn");
    EXPECT_TRUE(tokenButton->isVisible());
    EXPECT_EQ(tokenButton->getPositionX(), tokenButton->getParent()->getContentSize().width / 2);
}

TEST_F(GameOverDialog, TooFewTokensOpenTheMessageAndSpendNothing) {
    startGame("relay_10");
    failOnce();
    ASSERT_TRUE(registered(kOverKey));
    // One token short of the price of 500.
    setTokens(499);
    runFor(0.5f);
    tapNode("continue_btn");
    EXPECT_EQ(gc_->getToken(), 499);
    EXPECT_EQ(gc_->canContinue(), 0);
    EXPECT_TRUE(registered(kOverKey));
    ASSERT_TRUE(registered(kTokenDialogKey));
    EXPECT_EQ(textOf("content_text"), gc_->getTidForKey("Insufficient coins"));

    // the message only informs; the game-over dialog is still there to end the game
    runFor(0.5f);
    tapNode("ok_btn");
    EXPECT_FALSE(registered(kTokenDialogKey));
    EXPECT_TRUE(registered(kOverKey));
    runFor(0.5f);
    tapNode("over_btn");
    runFor(1.0f);
    EXPECT_TRUE(registered(GAME_UI_RESULT * 100));
    // The refused continue took nothing; ending the game then adds one token per tap to the 499.
    EXPECT_EQ(gc_->getToken(), 499 + gc_->getLastTapCount());
}

TEST_F(GameOverDialog, TipsShowTheGapToABetterBest) {
    // Must be on record before the failure, since the dialog compares the score with the best.
    // Without it the best is 0 and the tips show "one_more_time", as in the first test.
    gc_->addReport("relay_10", 50.f);
    startGame("relay_10");
    failOnce();
    ASSERT_TRUE(registered(kOverKey));
    const float score = board()->getScore();
    // The expected text comes from the same diffScore(), so this checks the numbers and mode
    // passed to it, not the wording.
    EXPECT_EQ(textOf("tips"), common_function::instance()->diffScore(score, 50.f, "Relay"));
}

TEST_F(GameOverDialog, TheStartTileTakesTheFirstTapWhileTheDialogAnimatesOut) {
    // The dialog leaves in a short animation; the board already shows its start tile, so a tap
    // on it starts the game at once, on a tap-advance and on a scrolling board. Any other touch
    // the leaving dialog still takes: a quick second tap on its continue button lands on a
    // light tile of the new start row, which on the tap-advance board would be a wrong tap.
    for (const char* id : {"relay_10", "arcade"}) {
        for (int wait : {0, 1, 4, 8, 30}) {
            SCOPED_TRACE(std::string(id) + " after " + std::to_string(wait) + " frames");
            startGame(id);
            tapTile(true);
            board()->gameOver(GAME_RESULT_FAIL);
            runFor(1.6f);
            ASSERT_TRUE(registered(kOverKey));
            setTokens(500);
            const mv::Vec2 button = centre(overNode("continue_btn"));
            tapAt(button);
            ASSERT_EQ(board()->getGameState(), GAME_STATE_READY);
            tapAt(button);  // the second tap of a double tap
            EXPECT_EQ(board()->getGameState(), GAME_STATE_READY);
            for (const BlockSprite* t : board()->getBlocks()) EXPECT_FALSE(t->isTapedError());
            frames(wait);
            BlockSprite* start = rowTile(board(), true);
            ASSERT_NE(start, nullptr);
            const mv::Size& s = board()->getTileSize();
            tapAt(board()->getBlockLayer()->convertToWorldSpace(
                start->getPosition() + mv::Vec2(s.width / 2, s.height / 2)));
            EXPECT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
            EXPECT_TRUE(start->isTaped());
            gc_->gameOver();  // the next case is a new game with both continues
        }
    }
}

class MessageDialog : public MainFlowTest {
protected:
    void SetUp() override {
        MainFlowTest::SetUp();
        showMain();
    }
    UI_Dialog* dialog(int key) const {
        return dynamic_cast<UI_Dialog*>(UIManage::getInstance()->getUI(key));
    }
    // Looks inside one dialog because both kinds have an "ok_btn", and a search of the whole scene
    // could hit the other one.
    void tapIn(int key, const std::string& name) {
        mv::Node* n = mv::findDescendantByName(dialog(key), name);
        ASSERT_NE(n, nullptr) << name;
        tapAt(centre(n));
    }
};

TEST_F(MessageDialog, OneInstancePerKindWhoseLatestCallbacksRun) {
    std::vector<std::string> calls;
    auto record = [&calls](const char* what) {
        // The label is captured by value because the callback runs after record() has returned;
        // calls is held by reference and has to outlive the dialogs.
        return [&calls, what](mv::Ref*) { calls.push_back(what); };
    };
    auto* manager = UIManage::getInstance();
    manager->showDialog(DIALOG_TYPE_TOKEN, "first", record("ok 1"), record("cancel 1"));
    UI_Dialog* first = dialog(kTokenDialogKey);
    ASSERT_NE(first, nullptr);
    // The same kind is still open, so this reuses its dialog and replaces both the text and the
    // callbacks.
    manager->showDialog(DIALOG_TYPE_TOKEN, "second", record("ok 2"), record("cancel 2"));
    EXPECT_EQ(dialog(kTokenDialogKey), first);
    EXPECT_EQ(first->getContent(), "second");

    manager->showDialog(DIALOG_TYPE_ALERT, "alert", record("ok alert"), nullptr);
    UI_Dialog* alert = dialog(kAlertDialogKey);
    ASSERT_NE(alert, nullptr);
    EXPECT_NE(alert, first);
    runFor(0.5f);

    // the one-button kind centres ok and hides cancel; the two-button kind keeps both
    mv::Node* ok = mv::findDescendantByName(alert, "ok_btn");
    EXPECT_EQ(ok->getPositionX(),
              mv::findDescendantByName(alert, "rootPanel")->getContentSize().width / 2);
    EXPECT_FALSE(mv::findDescendantByName(alert, "cancel_btn")->isVisible());
    EXPECT_TRUE(mv::findDescendantByName(first, "cancel_btn")->isVisible());

    tapIn(kAlertDialogKey, "ok_btn");
    // The key is free at once while the dialog's nodes stay for the closing animation, so ok can
    // still be tapped below.
    EXPECT_FALSE(registered(kAlertDialogKey));
    // a second tap while it animates out runs nothing again
    tapAt(centre(ok));
    runFor(1.0f);
    tapIn(kTokenDialogKey, "ok_btn");
    // A single "ok alert" shows that the second tap ran nothing, and "ok 2" without "ok 1" that
    // the later callbacks replaced the earlier ones.
    EXPECT_EQ(calls, (std::vector<std::string>{"ok alert", "ok 2"}));
}

TEST_F(MessageDialog, CloseRunsNoCallbackAndCancelRunsOnlyCancel) {
    struct Case {
        const char* button;
        std::vector<std::string> calls;
    } cases[] = {
        {"close_btn", {}},
        {"cancel_btn", {"cancel"}},
        {"ok_btn", {"ok"}},
    };
    for (const Case& c : cases) {
        // A new list for each round: the callbacks refer to it, so the dialog must be closed
        // before the round ends.
        std::vector<std::string> calls;
        UIManage::getInstance()->showDialog(
            DIALOG_TYPE_TOKEN, "message", [&calls](mv::Ref*) { calls.push_back("ok"); },
            [&calls](mv::Ref*) { calls.push_back("cancel"); });
        runFor(0.5f);
        tapIn(kTokenDialogKey, c.button);
        EXPECT_FALSE(registered(kTokenDialogKey)) << c.button;
        EXPECT_EQ(calls, c.calls) << c.button;
        // Gives the closed dialog time to animate out before the next round opens the same kind.
        runFor(1.0f);
    }
}

}  // namespace
}  // namespace mainflow_test
