// The continue of the modes that lay out their own restart or add to it (Color, Heartbeat, Twins,
// Bomb, Bilayer, Shift): taken only while a failed game waits in its game-over dialog, and only
// once.

#include "board_env.h"

#include <vector>

#include "board/MoveContext.h"
#include "modes/ImplementContext_Heart.h"

namespace board_test {
namespace {

struct TileState {
    bool dark;
    mv::Color4F color;
    float y;
};

std::vector<TileState> snapshot(const KeyfallContext* board) {
    std::vector<TileState> out;
    for (const BlockSprite* t : board->getBlocks())
        out.push_back({t->canTap(), t->getBlockColor(), t->getPositionY()});
    return out;
}

bool same(const std::vector<TileState>& a, const std::vector<TileState>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].dark != b[i].dark || !(a[i].color == b[i].color) || a[i].y != b[i].y) return false;
    }
    return true;
}

TEST_F(BoardTest, TheModesTakeAContinueOnlyFromTheGameOverDialogAndOnce) {
    for (const char* id : {"color_2", "heartbeat", "twins_1", "bomb", "bilayer", "shift"}) {
        SCOPED_TRACE(id);
        auto* board = dynamic_cast<MoveContext*>(play(id));
        ASSERT_NE(board, nullptr);
        auto* heart = dynamic_cast<ImplementContext_Heart*>(board);
        tapCurrent(board);
        playFrames(board, 60);
        ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);
        board->setSpeed(50.f);
        if (heart) heart->heart(-20);

        // During play.
        std::vector<TileState> before = snapshot(board);
        board->continueGame();
        EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
        EXPECT_TRUE(same(snapshot(board), before));
        EXPECT_FLOAT_EQ(board->getSpeed(), 50.f);
        if (heart) {
            EXPECT_EQ(heart->getHearts(), 50 + board->getTapCount() - 20);
        }

        // During the game-over delay.
        board->gameOver(GAME_RESULT_FAIL);
        runFor(0.5f);
        before = snapshot(board);
        board->continueGame();
        EXPECT_EQ(board->getGameState(), GAME_STATE_OVER);
        EXPECT_TRUE(same(snapshot(board), before));

        // From the dialog, once; a repeated call changes nothing more.
        runFor(1.0f);
        ASSERT_TRUE(board->isContinueOffered());
        board->continueGame();
        ASSERT_EQ(board->getGameState(), GAME_STATE_READY);
        if (heart) {
            EXPECT_EQ(heart->getHearts(), 50);
        }
        const int row = board->getCurrentRow();
        const float speed = board->getSpeed();
        before = snapshot(board);
        board->continueGame();
        EXPECT_EQ(board->getCurrentRow(), row);
        EXPECT_FLOAT_EQ(board->getSpeed(), speed);
        EXPECT_TRUE(same(snapshot(board), before));
    }
}

}  // namespace
}  // namespace board_test
