// Heartbeat on the real controller: the stock of hearts, +1 a correct tap, -5 a wrong tap or a
// missed tile, the end at none, the broken heart, and the refill on a continue.

#include "board_env.h"

#include "board/UI_Game.h"
#include "engine/layout/NodePath.h"
#include "engine/ui/Text.h"
#include "modes/DistanceScore.h"
#include "modes/ImplementContext_Heart.h"

namespace board_test {
namespace {

class HeartbeatTest : public BoardTest {
protected:
    ImplementContext_Heart* start() {
        auto* board = dynamic_cast<ImplementContext_Heart*>(play("heartbeat"));
        EXPECT_NE(board, nullptr);
        return board;
    }
    std::string counter() {
        auto* text =
            dynamic_cast<mv::Text*>(mv::findNodeByPath(nullptr, "Heartbeat/heart_bg/heart_num"));
        EXPECT_NE(text, nullptr);
        return text ? text->getString() : std::string();
    }
    // Broken hearts showing on the board.
    static int brokenHearts(const ImplementContext_Heart* board) {
        int n = 0;
        for (const mv::Node* child : board->getChildren()) {
            n += child->getName() == ImplementContext_Heart::kBrokenHeartName;
        }
        return n;
    }
};

TEST_F(HeartbeatTest, CorrectTapsGainOneWrongTapsCostFiveAndNoneLeftFails) {
    ImplementContext_Heart* board = start();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getHearts(), 50);
    EXPECT_EQ(counter(), "50");

    // The start tile is a correct tap: 51, and the heart pulses.
    tapCurrent(board);
    EXPECT_EQ(board->getHearts(), 51);
    EXPECT_EQ(counter(), "51");
    mv::Node* picture = mv::findNodeByPath(nullptr, "Heartbeat/heart_bg/heart");
    ASSERT_NE(picture, nullptr);
    frames(3);
    EXPECT_NE(picture->getScale(), 1.f);
    runFor(0.3f);
    EXPECT_FLOAT_EQ(picture->getScale(), 1.f);

    // A wrong tap costs five; the board goes on while hearts remain, with a broken heart.
    mv::Vec2 point;
    BlockSprite* light = nullptr;
    ASSERT_TRUE(wrongTapPoint(board, &point, &light));
    tapAt(point);
    EXPECT_TRUE(light->isTapedError());
    EXPECT_EQ(board->getHearts(), 46);
    EXPECT_EQ(counter(), "46");
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    EXPECT_EQ(brokenHearts(board), 1);
    mv::Node* broken = mv::findNodeByPath(nullptr, "broken_heart");
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(mv::isShownOnScreen(broken));

    // With one heart left, the next wrong tap takes the stock to 0, never below, and fails.
    board->heart(-45);
    EXPECT_EQ(counter(), "1");
    ASSERT_TRUE(wrongTapPoint(board, &point));
    tapAt(point);
    EXPECT_EQ(board->getHearts(), 0);
    EXPECT_EQ(counter(), "0");
    EXPECT_EQ(board->getGameState(), GAME_STATE_OVER);
    EXPECT_EQ(board->getGameResult(), GAME_RESULT_FAIL);
    EXPECT_EQ(brokenHearts(board), 2);
    // The broken hearts fade and go.
    runFor(1.0f);
    EXPECT_EQ(brokenHearts(board), 0);
}

TEST_F(HeartbeatTest, AMissedTileCostsFiveOnceAndTheBoardGoesOn) {
    ImplementContext_Heart* board = start();
    ASSERT_NE(board, nullptr);
    const float th = board->getTileSize().height;
    const int firstRow = board->nextIndex(board->getCurrentRow(), 1);
    tapCurrent(board);  // 51
    BlockSprite* missed = darkTile(board, firstRow);
    ASSERT_NE(missed, nullptr);

    int belowAt = -1, lostAt = -1;
    float yBefore = 0.f;
    for (int frame = 0; frame < 200 && lostAt < 0; ++frame) {
        yBefore = board->getBlockLayer()->getPositionY();
        frames(1);
        if (belowAt < 0 && worldOrigin(board, missed).y < -th) belowAt = frame;
        if (board->getHearts() < 51) lostAt = frame;
    }
    ASSERT_GE(lostAt, 0);
    EXPECT_LE(std::abs(lostAt - belowAt), 1);
    EXPECT_EQ(board->getHearts(), 46);
    EXPECT_TRUE(missed->isCheckDrag());
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    // No slide back and no blink: the board moved on down.
    EXPECT_LT(board->getBlockLayer()->getPositionY(), yBefore);
    mv::Node* broken = mv::findNodeByPath(nullptr, "broken_heart");
    ASSERT_NE(broken, nullptr);
    EXPECT_FLOAT_EQ(broken->getParent()->convertToWorldSpace(broken->getPosition()).y, 200.f);

    // Once only, however long the tile stays below the edge, until the next row leaves.
    const int next = board->nextIndex(firstRow, 1);
    for (int frame = 0; frame < 200 && board->getBottomRow() != next; ++frame) {
        frames(1);
        if (board->getBottomRow() != next) {
            ASSERT_EQ(board->getHearts(), 46) << "frame " << frame;
        }
    }
    EXPECT_EQ(board->getBottomRow(), next);
}

TEST_F(HeartbeatTest, TheStockMayPassFiftyAndTheScoreIsTheDistance) {
    ImplementContext_Heart* board = start();
    ASSERT_NE(board, nullptr);
    tapCurrent(board);
    playFrames(board, 600);
    ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    EXPECT_EQ(board->getHearts(), 50 + board->getTapCount());
    EXPECT_GT(board->getHearts(), 60);
    EXPECT_EQ(board->getHud()->getScoreText()->getString(),
              distance_score::text(board->getRowsPassed()));
    EXPECT_EQ(board->getScoreStr(), distance_score::text(board->getRowsPassed()));
    EXPECT_FLOAT_EQ(board->getScore(), static_cast<float>(board->getRowsPassed() / 4));
}

TEST_F(HeartbeatTest, AContinueRefillsTheStockAndRestartsSlowly) {
    ImplementContext_Heart* board = start();
    ASSERT_NE(board, nullptr);
    tapCurrent(board);
    playFrames(board, 60);
    // A continue the board does not take (during play) refills nothing.
    board->heart(-30);
    const int hearts = board->getHearts();
    board->continueGame();
    EXPECT_EQ(board->getHearts(), hearts);
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);

    // Let the tiles go by until the stock is gone.
    board->setSpeed(40.f);
    ASSERT_TRUE(runUntilOver(board, 30.f));
    EXPECT_EQ(board->getGameResult(), GAME_RESULT_FAIL);
    EXPECT_EQ(board->getHearts(), 0);
    const float speed = board->getSpeed();
    runFor(1.4f);
    ASSERT_TRUE(board->isContinueOffered());
    gc_->continueGame(1);
    ASSERT_EQ(board->getGameState(), GAME_STATE_READY);
    EXPECT_EQ(board->getHearts(), 50);
    EXPECT_EQ(counter(), "50");
    EXPECT_FLOAT_EQ(board->getSpeed(), 27.f);
    EXPECT_FLOAT_EQ(board->getResumeSpeed(), speed);
}

}  // namespace
}  // namespace board_test
