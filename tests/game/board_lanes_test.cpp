// Where a keyboard lane presses on the board engine: the tiles on screen only, the lowest of
// them that still needs a tap, else the lowest one shown; and the press lands on that tile even
// where the enlarged targets of its neighbours reach over it.

#include "board_env.h"

namespace board_test {
namespace {

// The board engine's own rules, nothing of a mode.
class LaneBoard : public KeyfallContext {
public:
    static LaneBoard* create(const std::string& gameId) { return createBoard<LaneBoard>(gameId); }

protected:
    LaneBoard() = default;
    friend class KeyfallContext;
};

class LaneTest : public BoardTest {
protected:
    LaneBoard* laneBoard() {
        mv::Director::getInstance()->reset();
        UIManage::getInstance()->cleanAllUI();
        gc_->setGame("arcade");
        mv::Scene* scene = mv::Scene::create();
        LaneBoard* board = LaneBoard::create("arcade");
        scene->addChild(board);
        mv::Director::getInstance()->runWithScene(scene);
        board->readyGame();
        return board;
    }
    // The tile whose own rectangle holds a world point.
    static BlockSprite* tileUnder(const KeyfallContext* board, const mv::Vec2& world) {
        const mv::Vec2 p = board->getBlockLayer()->convertToNodeSpace(world);
        for (BlockSprite* t : board->getBlocks()) {
            if (mv::Rect(t->getPosition(), board->getTileSize()).containsPoint(p)) return t;
        }
        return nullptr;
    }
};

TEST_F(LaneTest, ALanePressesItsLowestTileOnScreenThatNeedsATapElseItsLowestTileShown) {
    LaneBoard* board = laneBoard();
    tapCurrent(board);  // playing: every row with a dark tile takes taps
    ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    const float h = board->getTileSize().height;

    // Rows 1..4 on screen: each lane presses its dark tile if one is there, else the bottom
    // row's tile (row 1 is light).
    for (int lane = 0; lane < 4; ++lane) {
        SCOPED_TRACE(lane);
        BlockSprite* expected = tileAt(board, 1, lane + 1);
        for (int row = 4; row >= 2; --row) {
            BlockSprite* t = tileAt(board, row, lane + 1);
            if (t->canTap() && !t->isTaped()) expected = t;
        }
        mv::Vec2 point;
        ASSERT_TRUE(board->lanePoint(lane, point));
        EXPECT_EQ(tileUnder(board, point), expected);
    }

    // Row 3's dark tile wholly below the screen is not pressed; half of it showing, it is.
    BlockSprite* dark = darkTile(board, 3);
    ASSERT_NE(dark, nullptr);
    const int lane = dark->getX() - 1;
    for (const auto& c : {std::make_pair(-3.05f, false), std::make_pair(-2.5f, true)}) {
        board->getBlockLayer()->setPositionY(c.first * h);
        mv::Vec2 point;
        ASSERT_TRUE(board->lanePoint(lane, point));
        EXPECT_EQ(tileUnder(board, point) == dark, c.second) << c.first;
        EXPECT_GE(point.y, c.second ? -h : 0.f);
    }

    // The press lands on its own tile although the dark tile below and to its left reaches
    // over it with its enlarged target (and is searched first).
    board->getBlockLayer()->setPositionY(0.f);
    const mv::Color4F black(0.f, 0.f, 0.f, 1.f), white(1.f, 1.f, 1.f, 1.f);
    for (int column = 1; column <= 4; ++column) {
        tileAt(board, 3, column)->reset(column == 2, column == 2 ? black : white);
        tileAt(board, 4, column)->reset(column == 3, column == 3 ? black : white);
    }
    mv::Vec2 point;
    ASSERT_TRUE(board->lanePoint(2, point));
    tapAt(point);
    EXPECT_TRUE(tileAt(board, 4, 3)->isTaped());
    EXPECT_FALSE(tileAt(board, 3, 2)->isTaped());
}

}  // namespace
}  // namespace board_test
