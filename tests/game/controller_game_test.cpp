// A whole game through the controller: the board's taps turn into tokens, the score into the
// record, and the result fields show the best as it stood before the game.

#include "board_env.h"

using board_test::BoardTest;

namespace {

class ControllerGameTest : public BoardTest {
protected:
    // Plays classic_5 to its end and lets the controller record it.
    float playClassicToTheEnd() {
        KeyfallContext* board = play("classic_5");
        EXPECT_NE(board, nullptr);
        if (!board) return 0.f;
        for (int tap = 1; tap <= 5; ++tap) {
            tapCurrent(board);
            frames(tap < 5 ? 12 + tap : 1);  // each game a slightly different time
        }
        float score = board->getScore();
        runFor(1.2f);
        return score;
    }
};

}  // namespace

TEST_F(ControllerGameTest, FinishedGamesPayTheirTapsAndCountTowardsTask5) {
    int tokens = gc_->getToken();
    float first = playClassicToTheEnd();
    EXPECT_EQ(gc_->getLastTapCount(), 5);
    EXPECT_EQ(gc_->getToken(), tokens + 5);
    EXPECT_EQ(gc_->getTaskProgress(5), 1);
    EXPECT_DOUBLE_EQ(gc_->getLastBestScore(), 0.0);  // no best before the first game
    EXPECT_FLOAT_EQ(static_cast<float>(gc_->getReport("classic_5")), first);

    float second = playClassicToTheEnd();
    EXPECT_EQ(gc_->getToken(), tokens + 10);
    EXPECT_EQ(gc_->getTaskProgress(5), 2);
    EXPECT_FLOAT_EQ(static_cast<float>(gc_->getLastBestScore()), first);
    EXPECT_FLOAT_EQ(static_cast<float>(gc_->getLastScore()), second);
    // Classic keeps the faster time.
    EXPECT_FLOAT_EQ(static_cast<float>(gc_->getReport("classic_5")), std::min(first, second));
    const auto& entry =
        mv::json::getMember(mv::json::getMember(gc_->getRecord(), "game_scores"), "classic_5");
    EXPECT_EQ(mv::json::getInt(entry, "count"), 2);
    EXPECT_EQ(mv::json::getInt(entry, "tap_count"), 10);
}
