// Which touch hits which tile: the tap-advance board's current row with a third of a tile to
// spare, the board engine's rows from the bottom up with half a tile, the ready state, and
// several fingers in one event. Also the board's timer and its continue.

#include "board_env.h"

#include "board/TapMoveContext.h"
#include "board/UI_Game.h"
#include "engine/scene/Label.h"

namespace board_test {
namespace {

// The board engine as it is, with nothing of a mode: the base touches, rows and timer.
class PlainBoard : public KeyfallContext {
public:
    static PlainBoard* create(const std::string& gameId) { return createBoard<PlainBoard>(gameId); }
    void setTimeInterval(float seconds) { timeInterval = seconds; }
    void doingForTime() override { events.push_back(timer); }
    void dogingForHint() override { hints.push_back(timer); }
    std::vector<float> events, hints;

protected:
    PlainBoard() = default;
    friend class KeyfallContext;
};

// A point relative to a tile: (fx, fy) in tile sizes from its bottom-left corner.
mv::Vec2 near(const KeyfallContext* board, const BlockSprite* tile, float fx, float fy) {
    const mv::Size& s = board->getTileSize();
    return board->getBlockLayer()->convertToWorldSpace(tile->getPosition() +
                                                       mv::Vec2(fx * s.width, fy * s.height));
}

class TouchTest : public BoardTest {
protected:
    PlainBoard* plainBoard() {
        mv::Director::getInstance()->reset();
        UIManage::getInstance()->cleanAllUI();
        gc_->setGame("limit_3");
        mv::Scene* scene = mv::Scene::create();
        PlainBoard* board = PlainBoard::create("limit_3");
        scene->addChild(board);
        mv::Director::getInstance()->runWithScene(scene);
        board->readyGame();
        return board;
    }
    int errors(const KeyfallContext* board) {
        int n = 0;
        for (const BlockSprite* t : board->getBlocks()) n += t->isTapedError();
        return n;
    }
};

TEST_F(TouchTest, TapAdvanceStartTileTakesAThirdOfATileAround) {
    enum Outcome { Starts, Nothing, WrongTap };
    struct Case {
        const char* name;
        float fx, fy;  // from the start tile's corner, in tiles; x mirrored towards a neighbour
        Outcome outcome;
    };
    const Case cases[] = {
        {"centre", 0.5f, 0.5f, Starts},
        {"a third above", 0.5f, 1.3f, Starts},
        {"into the row above", 0.5f, 1.4f, Nothing},
        {"a third below", 0.5f, -0.3f, Starts},
        {"into the row below", 0.5f, -0.4f, Nothing},
        {"a third to the side", 1.3f, 0.5f, Starts},
        {"on the light neighbour", 1.4f, 0.5f, WrongTap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyfallContext* board = play("classic_5");
        ASSERT_NE(board, nullptr);
        BlockSprite* start = darkTile(board, board->getCurrentRow());
        ASSERT_NE(start, nullptr);
        // Towards a neighbour in the same row: right of columns 1..3, left of column 4.
        const float fx = start->getX() < 4 ? c.fx : 1.f - c.fx;
        tapAt(near(board, start, fx, c.fy));
        switch (c.outcome) {
            case Starts:
                EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
                EXPECT_TRUE(start->isTaped());
                break;
            case Nothing:
                EXPECT_EQ(board->getGameState(), GAME_STATE_READY);
                EXPECT_EQ(board->getTapCount(), 0);
                EXPECT_EQ(errors(board), 0);
                break;
            case WrongTap:  // even before the start, a light tile of the start row is a wrong tap
                EXPECT_EQ(errors(board), 1);
                EXPECT_EQ(board->getGameResult(), GAME_RESULT_END);
                break;
        }
    }
}

TEST_F(TouchTest, TapAdvanceOnlyTheCurrentRowReacts) {
    KeyfallContext* board = play("classic_5");
    ASSERT_NE(board, nullptr);
    tapCurrent(board);
    frames(12);
    const int row = board->getCurrentRow();
    // The dark tile of the row above, and a light tile of the row above.
    BlockSprite* ahead = darkTile(board, board->nextIndex(row, 1));
    ASSERT_NE(ahead, nullptr);
    tapAt(centreOf(board, ahead));
    EXPECT_FALSE(ahead->isTaped());
    BlockSprite* lightAhead = tileAt(board, ahead->getY(), ahead->getX() == 1 ? 4 : 1);
    tapAt(centreOf(board, lightAhead));
    EXPECT_FALSE(lightAhead->isTapedError());
    EXPECT_EQ(board->getTapCount(), 1);
    EXPECT_EQ(board->getCurrentRow(), row);
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
}

TEST_F(TouchTest, BoardEngineReadyStateListensOnlyToTheStartTile) {
    PlainBoard* board = plainBoard();
    ASSERT_EQ(board->getGameState(), GAME_STATE_READY);
    BlockSprite* start = darkTile(board, board->getCurrentRow());
    ASSERT_NE(start, nullptr);

    // A light tile two columns away from the start tile, and the dark tile of the row above
    // (touched in its upper part, out of the start tile's reach).
    BlockSprite* farLight = tileAt(board, start->getY(), start->getX() <= 2 ? 4 : 1);
    tapAt(centreOf(board, farLight));
    BlockSprite* above = darkTile(board, 3);
    tapAt(near(board, above, 0.5f, 0.8f));
    EXPECT_EQ(board->getGameState(), GAME_STATE_READY);
    EXPECT_EQ(board->getTapCount(), 0);
    EXPECT_EQ(errors(board), 0);

    // Within half a tile below the start tile (on the light bottom row) starts the game.
    tapAt(near(board, start, 0.5f, -0.45f));
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    EXPECT_TRUE(start->isTaped());
}

TEST_F(TouchTest, BoardEngineHitsDarkTilesFirstAndTakesSeveralFingers) {
    PlainBoard* board = plainBoard();
    tapCurrent(board);
    ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);

    // On a light tile, but within half a tile of the dark one beside it: a correct tap.
    BlockSprite* dark3 = darkTile(board, 3);
    const bool left = dark3->getX() > 1;
    BlockSprite* light3 = tileAt(board, 3, dark3->getX() + (left ? -1 : 1));
    tapAt(near(board, dark3, left ? -0.4f : 1.4f, 0.5f));
    EXPECT_TRUE(dark3->isTaped());
    EXPECT_FALSE(light3->isTapedError());

    // Two fingers in one event clear the dark tiles of two different rows.
    BlockSprite* dark4 = darkTile(board, 4);
    BlockSprite* dark5 = darkTile(board, 5);
    touch({centreOf(board, dark5), centreOf(board, dark4)});
    EXPECT_TRUE(dark4->isTaped());
    EXPECT_TRUE(dark5->isTaped());
    EXPECT_EQ(board->getTapCount(), 4);

    // A light tile out of every dark tile's reach is a wrong tap; the engine alone never ends
    // the game for it.
    // (Low in the tile: out of reach of the row above too; the row below is cleared.)
    BlockSprite* dark6 = darkTile(board, 6);
    BlockSprite* far6 = tileAt(board, 6, dark6->getX() <= 2 ? 4 : 1);
    tapAt(near(board, far6, 0.5f, 0.2f));
    EXPECT_TRUE(far6->isTapedError());
    EXPECT_EQ(board->getTapCount(), 4);
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
}

// The board engine's continue, as the scrolling boards use it, wherever the board stood when
// the game failed: the new start tile is the column-3 tile in the screen's second row (counted
// from the top when the board is upside down), rows ahead of it get a fresh dark tile, rows at
// or behind it are all light, and the start label comes back over the tile's centre.
TEST_F(TouchTest, BoardEngineContinueRebuildsAroundAColumn3StartTile) {
    const struct {
        float layerY;  // the block layer's y, in tile heights (how far the board had scrolled)
        bool upsideDown;
        int startRow;
    } cases[] = {
        {0.f, false, 2}, {-0.6f, false, 3}, {-1.8f, false, 4}, {0.f, true, 2}, {-0.6f, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "layer y " << c.layerY << (c.upsideDown ? ", upside down" : ""));
        PlainBoard* board = plainBoard();
        const mv::Size tile = board->getTileSize();
        tapCurrent(board);
        ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);
        frames(3);
        board->gameOver(GAME_RESULT_FAIL);
        runFor(1.4f);  // the game-over delay: now the dialog offers the continue
        ASSERT_TRUE(board->isContinueOffered());
        UIManage::getInstance()->removeUI(GAME_UI_OVER_DIALOG, 0);
        board->getBlockLayer()->setPositionY(c.layerY * tile.height);
        if (c.upsideDown) board->setRotation(180.f);

        const float timer = board->getTimer();
        board->continueGame();
        EXPECT_EQ(board->getGameState(), GAME_STATE_READY);
        ASSERT_EQ(board->getCurrentRow(), c.startRow);
        BlockSprite* start = tileAt(board, c.startRow, 3);
        for (int row = 1; row <= board->getRowCount(); ++row) {
            KeyfallContext::TileList tiles;
            board->blocksWithRow(row, tiles);
            int dark = 0;
            for (const BlockSprite* t : tiles) dark += t->canTap() && !t->isTaped();
            const bool ahead = tiles.front()->getPositionY() > start->getPositionY();
            EXPECT_EQ(dark, row == c.startRow || ahead ? 1 : 0) << "row " << row;
        }
        EXPECT_TRUE(start->canTap());

        frames(40);  // the label has faded in; the board stays where it is
        mv::Label* label = board->getHud()->getStartLabel();
        EXPECT_EQ(label->getOpacity(), 255);
        const mv::Vec2 at = label->getParent()->convertToWorldSpace(label->getPosition());
        const mv::Vec2 centre = centreOf(board, start);
        EXPECT_NEAR(at.x, centre.x, 0.5f);
        EXPECT_NEAR(at.y, centre.y, 0.5f);
        EXPECT_GT(timer, 0.f);
        EXPECT_EQ(board->getTimer(), timer);  // kept across the continue, and not running
        EXPECT_EQ(board->getGameState(), GAME_STATE_READY);
        tapAt(centre);
        EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
        EXPECT_TRUE(start->isTaped());
    }
}

TEST_F(TouchTest, TimerWarnsThenFiresOncePerPeriod) {
    PlainBoard* board = PlainBoard::create("limit_3");
    board->setTimeInterval(10.f);
    float previous = 0.f;
    int restartedAt = -1;
    for (int frame = 0; frame < 12 * 60; ++frame) {
        board->checkTime(kFrame);
        if (board->getTimer() < previous && restartedAt < 0) restartedAt = frame;
        previous = board->getTimer();
    }
    ASSERT_EQ(board->hints.size(), 1u);
    EXPECT_GT(board->hints[0], 8.5f);
    EXPECT_LT(board->hints[0], 8.5f + kFrame + 1e-4f);
    ASSERT_EQ(board->events.size(), 1u);
    EXPECT_GT(board->events[0], 10.f);
    EXPECT_LT(board->events[0], 10.f + kFrame + 1e-4f);
    EXPECT_GE(restartedAt, 0);
    EXPECT_LT(board->getTimer(), 2.1f);  // counted again from 0 after the event

    // Without a period nothing fires and the timer is the time played.
    PlainBoard* open = PlainBoard::create("limit_3");
    for (int frame = 0; frame < 60 * 20; ++frame) open->checkTime(kFrame);
    EXPECT_TRUE(open->hints.empty());
    EXPECT_TRUE(open->events.empty());
    EXPECT_NEAR(open->getTimer(), 20.f, 0.01f);
}

}  // namespace
}  // namespace board_test
