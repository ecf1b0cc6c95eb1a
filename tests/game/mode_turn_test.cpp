// The turned boards: Overthrow upside down from the first frame, Reverse turning over every 5 s.
// Touches, misses, recycling and the restart tile through a board turned by any angle.

#include "board_env.h"

#include <cmath>

#include "board/MoveContext.h"
#include "board/UI_Game.h"
#include "engine/scene/Label.h"
#include "engine/ui/Text.h"
#include "modes/ImplementContext_Daozhuan.h"
#include "modes/ImplementContext_Diandao.h"

namespace board_test {
namespace {

class TurnTest : public BoardTest {
protected:
    TurningContext* playTurning(const std::string& id) {
        return dynamic_cast<TurningContext*>(play(id));
    }

    static float windowHeight() { return mv::Director::getInstance()->getVisibleSize().height; }

    // Every tile light, but for one dark tile at (row, column).
    static void onlyDark(KeyfallContext* board, int row, int column) {
        for (BlockSprite* t : board->getBlocks()) {
            if (t->getY() == row && t->getX() == column) {
                t->reset(true, mv::Color4F(0.2f, 0.2f, 0.2f, 1.f));
            } else {
                t->reset(false, mv::Color4F(1.f, 1.f, 1.f, 1.f));
            }
        }
    }

    // Taps the start tile only, then runs until the game is over; the frame it ended on.
    int framesUntilMissed(KeyfallContext* board) {
        tapCurrent(board);
        for (int frame = 1; frame <= 600; ++frame) {
            frames(1);
            if (board->getGameState() == GAME_STATE_OVER) return frame;
        }
        return -1;
    }
};

TEST_F(TurnTest, OverthrowIsUpsideDownFromTheFirstFrameAndItsTilesLeaveAtTheTop) {
    TurningContext* board = playTurning("overthrow");
    ASSERT_NE(board, nullptr);
    const float th = board->getTileSize().height;
    const float height = windowHeight();
    EXPECT_EQ(board->getRotation(), 180.f);
    EXPECT_EQ(board->getDirection(), 1);
    // The in-game screen is not turned with the board.
    ASSERT_NE(board->getHud(), nullptr);
    EXPECT_NE(board->getHud()->getParent(), board);
    EXPECT_EQ(board->getHud()->getRotation(), 0.f);

    // The first row to tap is the second row from the top, with the start label on it.
    BlockSprite* start = darkTile(board, board->getCurrentRow());
    ASSERT_NE(start, nullptr);
    const mv::Vec2 centre = centreOf(board, start);
    EXPECT_NEAR(centre.y, height - 1.5f * th, 0.5f);
    const mv::Vec2 label = board->getHud()->getStartLabel()->getPosition();
    EXPECT_NEAR(label.x, centre.x, 0.5f);
    EXPECT_NEAR(label.y, centre.y, 0.5f);

    // Untapped, the next row's dark tile rises and is missed once wholly above the top edge.
    BlockSprite* missed = darkTile(board, board->nextIndex(board->getCurrentRow(), 1));
    ASSERT_NE(missed, nullptr);
    tapCurrent(board);
    float lastY = centreOf(board, missed).y;
    float bottomAtMiss = 0.f;  // where the tile stood when the miss was seen
    for (int frame = 0; frame < 400 && board->getGameState() == GAME_STATE_PLAYING; ++frame) {
        bottomAtMiss = centreOf(board, missed).y - th / 2;
        frames(1);
        const float y = centreOf(board, missed).y;
        if (board->getGameState() == GAME_STATE_PLAYING) {
            EXPECT_GT(y, lastY) << "rising";
        }
        lastY = y;
    }
    ASSERT_EQ(board->getGameState(), GAME_STATE_OVER);
    EXPECT_EQ(board->getGameResult(), GAME_RESULT_FAIL);
    EXPECT_TRUE(missed->isCheckDrag());
    EXPECT_GT(bottomAtMiss, height);
    EXPECT_LE(bottomAtMiss, height + board->getSpeed() + 0.5f);

    // The board slides back one row, so the tile shows again at the top edge, and it blinks.
    frames(6);
    EXPECT_NEAR(centreOf(board, missed).y - th / 2, bottomAtMiss - th, 0.5f);
    bool blinked = false;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        blinked = blinked || !missed->isVisible();
    }
    EXPECT_TRUE(blinked);
}

TEST_F(TurnTest, ReverseTurnsOverEveryFiveSecondsOfPlayPausedWithTheHintBefore) {
    TurningContext* board = playTurning("reverse");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getRotation(), 0.f);
    EXPECT_EQ(board->getDirection(), -1);
    mv::Text* hint = board->getHud()->getHintText();
    ASSERT_NE(hint, nullptr);
    tapCurrent(board);

    std::vector<int> hints, pauses, resumes;
    float turnedTo[2] = {-1.f, -1.f};
    int directionAfter[2] = {0, 0};
    uint8_t hintOpacity = hint->getOpacity();
    for (int frame = 1; frame <= 700; ++frame) {
        const int before = board->getGameState();
        const float layerY = board->getBlockLayer()->getPositionY();
        const int bottom = board->getBottomRow();
        if (before == GAME_STATE_PLAYING) tapNextToLeave(board);
        frames(1);
        const int state = board->getGameState();
        ASSERT_NE(state, GAME_STATE_OVER) << "frame " << frame;
        if (hint->getOpacity() > 0 && hintOpacity == 0) hints.push_back(frame);
        hintOpacity = hint->getOpacity();
        if (before == GAME_STATE_PLAYING && state == GAME_STATE_PAUSE) pauses.push_back(frame);
        if (before == GAME_STATE_PAUSE && state == GAME_STATE_PAUSE) {
            // Nothing moves during the turn and touches count for nothing.
            EXPECT_FLOAT_EQ(board->getBlockLayer()->getPositionY(), layerY);
            EXPECT_EQ(board->getBottomRow(), bottom);
            const int taps = board->getTapCount();
            tapNextToLeave(board);
            EXPECT_EQ(board->getTapCount(), taps);
        }
        if (before == GAME_STATE_PAUSE && state == GAME_STATE_PLAYING) {
            if (resumes.size() < 2) {
                turnedTo[resumes.size()] = board->getRotation();
                directionAfter[resumes.size()] = board->getDirection();
            }
            resumes.push_back(frame);
        }
    }
    EXPECT_EQ(hint->getString(), gc_->getTidForKey("tip_reverse"));
    ASSERT_EQ(pauses.size(), 2u);
    ASSERT_EQ(resumes.size(), 2u);
    ASSERT_EQ(hints.size(), 2u);
    // Frame edges: one frame either way.
    EXPECT_NEAR(pauses[0], 300, 1);
    EXPECT_NEAR(hints[0], 210, 1);
    EXPECT_NEAR(resumes[0] - pauses[0], 30, 1);  // half a second
    EXPECT_NEAR(pauses[1] - resumes[0], 300, 1);
    EXPECT_NEAR(hints[1] - resumes[0], 210, 1);
    EXPECT_NEAR(resumes[1] - pauses[1], 30, 1);
    // Exactly over and exactly back: the angles never add up.
    EXPECT_EQ(turnedTo[0], 180.f);
    EXPECT_EQ(directionAfter[0], 1);
    EXPECT_EQ(turnedTo[1], 0.f);
    EXPECT_EQ(directionAfter[1], -1);
    // Neither turning mode speeds up.
    EXPECT_FLOAT_EQ(board->getSpeed(), MoveContext::kBaseSpeed);
}

TEST_F(TurnTest, AGameThatEndsDuringATurnStaysEnded) {
    TurningContext* board = playTurning("reverse");
    ASSERT_NE(board, nullptr);
    tapCurrent(board);
    for (int i = 0; i < 400 && board->getGameState() != GAME_STATE_PAUSE; ++i) playFrames(board, 1);
    ASSERT_EQ(board->getGameState(), GAME_STATE_PAUSE);
    frames(10);
    board->gameOver(GAME_RESULT_FAIL);
    frames(30);  // the turn ends meanwhile
    EXPECT_FALSE(board->isTurning());
    EXPECT_EQ(board->getRotation(), 180.f);
    EXPECT_EQ(board->getGameState(), GAME_STATE_OVER);
}

TEST_F(TurnTest, AMissOnlyBlinksOnTheOverthrowBoard) {
    const struct {
        const char* id;
        bool blinks;
    } cases[] = {{"overthrow", true}, {"reverse", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        TurningContext* board = playTurning(c.id);
        ASSERT_NE(board, nullptr);
        BlockSprite* missed = darkTile(board, board->nextIndex(board->getCurrentRow(), 1));
        ASSERT_NE(missed, nullptr);
        ASSERT_GT(framesUntilMissed(board), 0);
        EXPECT_TRUE(missed->isCheckDrag());
        bool blinked = false;
        for (int i = 0; i < 70; ++i) {
            frames(1);
            blinked = blinked || !missed->isVisible();
        }
        EXPECT_EQ(blinked, c.blinks);
    }
}

// The board turned by hand to angles a turn passes through: the finger hits the tile under it,
// and a tile is missed and its row recycled at the same place of the board whatever the angle.
TEST_F(TurnTest, TouchesMissesAndRecyclingHoldOnABoardTurnedByAnyAngle) {
    const float angles[] = {0.f, 37.5f, 90.f, 180.f, 270.f, -180.f};
    int missFrame[6] = {};
    int rowsAtMiss[6] = {};
    for (size_t i = 0; i < 6; ++i) {
        const float angle = angles[i];
        SCOPED_TRACE(angle);
        TurningContext* board = playTurning("reverse");
        ASSERT_NE(board, nullptr);
        board->setRotation(angle);
        tapCurrent(board);  // the start tile, found through the turned board
        ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);

        // One dark tile on the next row; a finger on it, then one on a light tile of its row.
        const int row = board->nextIndex(board->getCurrentRow(), 1);
        onlyDark(board, row, 1);
        BlockSprite* dark = tileAt(board, row, 1);
        BlockSprite* light = tileAt(board, row, 4);
        tapAt(centreOf(board, dark));
        EXPECT_TRUE(dark->isTaped());
        EXPECT_EQ(board->getTapCount(), 2);
        tapAt(centreOf(board, light));
        EXPECT_TRUE(light->isTapedError());
        int errors = 0;
        for (const BlockSprite* t : board->getBlocks()) errors += t->isTapedError();
        EXPECT_EQ(errors, 1);
        EXPECT_EQ(board->getGameResult(), GAME_RESULT_FAIL);

        // A fresh game at the same angle: the same miss at the same frame.
        board = playTurning("reverse");
        ASSERT_NE(board, nullptr);
        board->setRotation(angle);
        missFrame[i] = framesUntilMissed(board);
        rowsAtMiss[i] = board->getRowsPassed();
        ASSERT_GT(missFrame[i], 0);
    }
    for (size_t i = 1; i < 6; ++i) {
        EXPECT_NEAR(missFrame[i], missFrame[0], 1) << angles[i];
        EXPECT_EQ(rowsAtMiss[i], rowsAtMiss[0]) << angles[i];
    }
}

TEST_F(TurnTest, AContinuedOverthrowRestartsNearTheTopAtTheSameSpeed) {
    TurningContext* board = playTurning("overthrow");
    ASSERT_NE(board, nullptr);
    const float th = board->getTileSize().height;
    const float height = windowHeight();
    tapCurrent(board);
    playFrames(board, 600);
    ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    EXPECT_FLOAT_EQ(board->getSpeed(), MoveContext::kBaseSpeed);

    board->gameOver(GAME_RESULT_FAIL);
    runFor(1.4f);
    ASSERT_TRUE(board->isContinueOffered());
    gc_->continueGame(1);
    ASSERT_EQ(board->getGameState(), GAME_STATE_READY);
    EXPECT_EQ(board->getRotation(), 180.f);
    BlockSprite* start = darkTile(board, board->getCurrentRow());
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->getX(), 3);
    frames(30);  // the dialog goes; nothing moves before the start tile is tapped
    EXPECT_EQ(board->getGameState(), GAME_STATE_READY);
    // In the second row from the top of the screen (its origin is its top-right corner there).
    EXPECT_LE(std::fabs(worldOrigin(board, start).y - (height - th)), th / 2 + 0.5f);
    // Nothing dark is left between it and the edge where tiles leave.
    for (const BlockSprite* t : board->getBlocks()) {
        if (t->canTap() && t != start) {
            EXPECT_GT(board->boardY(t), board->boardY(start));
        }
    }
    tapAt(centreOf(board, start));
    ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    playFrames(board, 300);
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    EXPECT_FLOAT_EQ(board->getSpeed(), MoveContext::kBaseSpeed);
}

// The restart tile is looked for in the board's own coordinates: turned or shaken as a whole,
// the board restarts on the tile it would restart on at rest.
TEST_F(TurnTest, AContinueFindsTheSameRestartTileWhateverTheTurnOrShake) {
    const struct {
        float rotation, offsetY;
    } cases[] = {{0.f, 0.f}, {180.f, 0.f}, {180.f, 300.f}, {90.f, 0.f}, {-180.f, -130.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation << " " << c.offsetY);
        TurningContext* board = playTurning("reverse");
        ASSERT_NE(board, nullptr);
        const float th = board->getTileSize().height;
        tapCurrent(board);
        playFrames(board, 40);
        board->gameOver(GAME_RESULT_FAIL);
        runFor(1.4f);
        ASSERT_TRUE(board->isContinueOffered());
        board->setRotation(c.rotation);
        board->setPositionY(c.offsetY);
        board->continueGame();
        ASSERT_EQ(board->getGameState(), GAME_STATE_READY);
        BlockSprite* start = darkTile(board, board->getCurrentRow());
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->getX(), 3);
        EXPECT_LE(std::fabs(board->boardY(start) - th), th / 2 + 0.5f);
    }
}

}  // namespace
}  // namespace board_test
