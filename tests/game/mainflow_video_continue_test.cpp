// A continue that the host grants after a rewarded video: it acts only while a failed game
// waits in its game-over dialog and the video continue of that game is unused. Otherwise it is
// logged and ignored, and the watched video still counts for the video task.

#include "controller/NativeEntry.h"
#include "mainflow_env.h"

namespace mainflow_test {
namespace {

constexpr int kOverKey = GAME_UI_OVER_DIALOG * 100;

class VideoContinue : public MainFlowTest {
protected:
    void failOnce() {
        tapTile(true);
        tapTile(true);
        tapTile(false);
        runFor(1.6f);
    }
    bool ignoredLogged() {
        for (const std::string& line : mv::takeLogLines()) {
            if (line.rfind("continueGame 2 ignored", 0) == 0) return true;
        }
        return false;
    }
};

TEST_F(VideoContinue, OnlyAFailedGameWaitingInItsDialogIsContinuedAndOnlyOnce) {
    startGame("relay_10");
    // a game that has not failed
    tapTile(true);
    mv::takeLogLines();
    native_entry::continueGame("");
    EXPECT_TRUE(ignoredLogged());
    EXPECT_EQ(gc_->canContinue(), 0);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
    EXPECT_EQ(gc_->getTaskProgress(2), 1);  // the video was watched all the same

    // failed, the dialog waits: the host's call continues it
    failOnce();
    ASSERT_TRUE(registered(kOverKey));
    native_entry::continueGame("");
    EXPECT_EQ(gc_->canContinue(), 2);
    EXPECT_FALSE(registered(kOverKey));
    EXPECT_EQ(board()->getGameState(), GAME_STATE_READY);
    EXPECT_EQ(gc_->getTaskProgress(2), 2);

    // a second call back (late, or twice) continues nothing more
    mv::takeLogLines();
    native_entry::continueGame("");
    EXPECT_TRUE(ignoredLogged());
    EXPECT_EQ(board()->getGameState(), GAME_STATE_READY);

    // failed again: the dialog offers only the token way, and the video way stays used up
    runFor(1.0f);
    failOnce();
    ASSERT_TRUE(registered(kOverKey));
    native_entry::continueGame("");
    EXPECT_TRUE(registered(kOverKey));
    EXPECT_EQ(gc_->canContinue(), 2);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_OVER);

    // and after the game is over there is nothing to continue
    tapNode("over_dialog/over_btn");
    runFor(1.0f);
    mv::takeLogLines();
    native_entry::continueGame("");
    EXPECT_TRUE(ignoredLogged());
    EXPECT_EQ(gc_->canContinue(), 0);
}

}  // namespace
}  // namespace mainflow_test
