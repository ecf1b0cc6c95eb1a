// A run played in a window, whose frames wander in length, replays to the same end: each step
// of the replay runs as long as it did, whatever the host's frames are now. Classic's score is
// its time, the sum of its steps, so a step run a little longer or shorter shows.

#include <string>

#include "board/ReplayWatch.h"
#include "controller/GameReplay.h"
#include "mainflow_env.h"

namespace mainflow_test {
namespace {

class ReplayFrames : public MainFlowTest {
protected:
    // Frames of a window: around 1/60 s, never quite.
    void wanderingFrames(int n) {
        static const float kLengths[] = {1 / 60.f, 1 / 52.f, 1 / 71.f, 1 / 60.5f, 1 / 45.f};
        for (int i = 0; i < n; ++i) mv::Director::getInstance()->tick(kLengths[step_++ % 5]);
    }
    // Plays the replay at the host's even 1/60 s; how it ended.
    replay_watch::Outcome watch(const replay::Replay& r) {
        std::string error;
        EXPECT_TRUE(replay_watch::watch(r, error)) << error;
        for (int i = 0; i < 5000 && replay_watch::watching(); ++i) frames(1);
        EXPECT_FALSE(replay_watch::watching());
        return replay_watch::lastOutcome();
    }
    unsigned step_ = 0;
};

TEST_F(ReplayFrames, ARunOfWanderingFramesReplaysToTheSameTime) {
    showMain();
    startGame("classic_25");
    ASSERT_NE(board(), nullptr);
    for (int i = 0; i < 30 && board() && board()->getGameState() != GAME_STATE_OVER; ++i) {
        BlockSprite* tile = rowTile(board(), true);
        if (!tile) break;
        const mv::Size& s = board()->getTileSize();
        tapAt(board()->getBlockLayer()->convertToWorldSpace(tile->getPosition() +
                                                            mv::Vec2(s.width / 2, s.height / 2)));
        wanderingFrames(7);
    }
    wanderingFrames(200);
    const replay::Replay run = replay::last();
    ASSERT_EQ(run.gameId, "classic_25");
    ASSERT_GT(run.result.score, 0);
    ASSERT_EQ(run.result.tapCount, 25);

    const replay_watch::Outcome again = watch(run);
    EXPECT_TRUE(again.finished);
    EXPECT_EQ(static_cast<float>(again.result.score), static_cast<float>(run.result.score));
    EXPECT_EQ(again.result.tapCount, run.result.tapCount);
    EXPECT_EQ(again.result.result, run.result.result);

    // The same touches at the host's frames would not come to the same time.
    replay::Replay withoutTimes = run;
    withoutTimes.steps.clear();
    EXPECT_NE(static_cast<float>(watch(withoutTimes).result.score),
              static_cast<float>(run.result.score));
}

}  // namespace
}  // namespace mainflow_test
