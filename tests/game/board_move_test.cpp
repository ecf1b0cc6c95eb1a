// The tap-advance board's movement: one row per completed row in 0.15 s, faster rows stacking
// up exactly, and a row coming back at the top only once it is wholly below the screen.

#include "board_env.h"

#include "board/TapMoveContext.h"

namespace board_test {
namespace {

TEST_F(BoardTest, EachCompletedRowMovesTheBoardOneRowIn015s) {
    auto* board = dynamic_cast<TapMoveContext*>(play("limit_3"));
    ASSERT_NE(board, nullptr);
    const float th = board->getTileSize().height;
    mv::Layer* layer = board->getBlockLayer();

    tapCurrent(board);
    frames(6);  // 0.1 s: on the way
    EXPECT_LT(layer->getPositionY(), 0.f);
    EXPECT_GT(layer->getPositionY(), -th);
    frames(4);  // past 0.15 s: there
    EXPECT_FLOAT_EQ(layer->getPositionY(), -th);

    // Two rows inside one move's time still land exactly two rows lower.
    tapCurrent(board);
    frames(2);
    tapCurrent(board);
    EXPECT_FLOAT_EQ(board->getLayerTargetY(), -3 * th);
    frames(12);
    EXPECT_FLOAT_EQ(layer->getPositionY(), -3 * th);
    EXPECT_FLOAT_EQ(layer->getPositionX(), 0.f);
}

TEST_F(BoardTest, ARowComesBackOnlyOnceWhollyBelowTheScreen) {
    struct Case {
        float layerY;  // in tile heights
        bool recycled;
    };
    const Case cases[] = {{-1.f, false}, {-1.5f, false}, {-1.5f - 1.f / 552, true}, {-2.f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layerY);
        auto* board = dynamic_cast<TapMoveContext*>(play("limit_3"));
        ASSERT_NE(board, nullptr);
        const float th = board->getTileSize().height;
        board->getBlockLayer()->setPositionY(c.layerY * th);
        board->checkMove();
        EXPECT_EQ(board->getBottomRow(), c.recycled ? 2 : 1);
        KeyfallContext::TileList row1;
        board->blocksWithRow(1, row1);
        for (const BlockSprite* t : row1) {
            EXPECT_FLOAT_EQ(t->getPositionY(), c.recycled ? 7 * th : 0.f);
            EXPECT_FLOAT_EQ(t->getPositionX(), (t->getX() - 1) * board->getTileSize().width);
        }
        // A recycled row is a fresh row: one dark tile.
        if (c.recycled) {
            int dark = 0;
            for (const BlockSprite* t : row1) dark += t->canTap();
            EXPECT_EQ(dark, 1);
        }
    }
}

}  // namespace
}  // namespace board_test
