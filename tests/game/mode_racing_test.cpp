// Racing on the real controller: levels of 30, 40, 50 ... taps, the seconds left carried into the
// next level, the level panel, the pause between levels and the end when the time runs out.

#include "board_env.h"

#include <cstdio>

#include "board/UI_Game.h"
#include "controller/TextFill.h"
#include "engine/layout/NodePath.h"
#include "engine/platform/Director.h"
#include "engine/scene/Label.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "modes/ImplementContext_Racing.h"

namespace board_test {
namespace {

class RacingTest : public BoardTest {
protected:
    ImplementContext_Racing* start() {
        auto* board = dynamic_cast<ImplementContext_Racing*>(play("racing"));
        EXPECT_NE(board, nullptr);
        return board;
    }
    // Taps the current row's dark tile `taps` times, `gap` frames apart (15 taps a second by
    // default, which the board's one-row moves keep up with).
    void tapRows(ImplementContext_Racing* board, int taps, int gap = 4) {
        for (int i = 0; i < taps; ++i) {
            tapCurrent(board);
            frames(gap);
        }
    }
    std::string text(const char* path) {
        mv::Node* node = mv::findNodeByPath(nullptr, path);
        EXPECT_NE(node, nullptr) << path;
        auto* t = dynamic_cast<mv::Text*>(node);
        return t ? t->getString() : std::string();
    }
    std::string level(int n) { return fillText(gc_->getTidForKey("Level %d"), n); }
};

TEST_F(RacingTest, EachLevelAsksTenMoreTapsAndCarriesTheTimeLeft) {
    ImplementContext_Racing* board = start();
    ASSERT_NE(board, nullptr);
    const float width = mv::Director::getInstance()->getVisibleSize().width;
    mv::Node* panel = mv::findNodeByPath(nullptr, "Racing/level_panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(text("Racing/level_index"), level(1));
    EXPECT_EQ(text("Racing/level_panel/target"), "30");
    EXPECT_EQ(text("Racing/level_panel/time"), fillText(gc_->getTidForKey("time"), 0.0));
    EXPECT_EQ(board->getTarget(), 30);
    EXPECT_FLOAT_EQ(board->getTimeInterval(), 10.f);

    // Level 1: 29 taps are not enough, the 30th completes it.
    tapRows(board, 29);
    EXPECT_EQ(board->getLevel(), 1);
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    const float used = board->getTimer();
    tapCurrent(board);
    EXPECT_EQ(board->getLevel(), 2);
    EXPECT_EQ(board->getGameState(), GAME_STATE_PAUSE);
    EXPECT_EQ(board->getTarget(), 40);
    EXPECT_EQ(board->getLevelTaps(), 0);
    EXPECT_FLOAT_EQ(board->getTimeInterval(), 20.f - used);
    EXPECT_EQ(board->getTimer(), 0.f);
    EXPECT_EQ(text("Racing/level_index"), level(2));
    EXPECT_EQ(text("Racing/level_panel/title"), level(2));
    EXPECT_EQ(text("Racing/level_panel/target"), "40");
    EXPECT_EQ(text("Racing/level_panel/time"), fillText(gc_->getTidForKey("time"), 10.f - used));

    // The panel comes in from the right edge, stays, and leaves to the left; the clock stands
    // and touches count for nothing meanwhile.
    EXPECT_FLOAT_EQ(panel->getPositionX(), width);
    runFor(0.3f);
    EXPECT_FLOAT_EQ(panel->getPositionX(), 0.f);
    tapCurrent(board);
    EXPECT_EQ(board->getTapCount(), 30);
    runFor(1.9f);
    EXPECT_EQ(board->getGameState(), GAME_STATE_PAUSE);
    EXPECT_FLOAT_EQ(panel->getPositionX(), 0.f);
    runFor(0.2f);  // 2.3 s after the level: the board waits for its new start tile
    EXPECT_EQ(board->getGameState(), GAME_STATE_READY);
    EXPECT_EQ(board->getTimer(), 0.f);
    runFor(0.4f);
    EXPECT_FLOAT_EQ(panel->getPositionX(), -width);

    // The new start tile: column 3 of the screen's second row, nothing to tap below it.
    BlockSprite* startTile = darkTile(board, board->getCurrentRow());
    ASSERT_NE(startTile, nullptr);
    EXPECT_EQ(startTile->getX(), 3);
    const float th = board->getTileSize().height;
    EXPECT_NEAR(worldOrigin(board, startTile).y, th, 0.5f * th);
    for (const BlockSprite* t : board->getBlocks()) {
        if (worldOrigin(board, t).y < worldOrigin(board, startTile).y) {
            EXPECT_FALSE(t->canTap());
        }
    }
    EXPECT_EQ(board->getHud()->getStartLabel()->getOpacity(), 255);

    // Level 2 takes 40 taps, the start tile among them; level 3 then 50.
    tapRows(board, 39);
    EXPECT_EQ(board->getLevel(), 2);
    tapCurrent(board);
    EXPECT_EQ(board->getLevel(), 3);
    EXPECT_EQ(board->getTarget(), 50);
    EXPECT_EQ(board->getTapCount(), 70);
    EXPECT_EQ(board->getScore(), 70.f);
}

// The end of the level-change pause resumes only from that pause: a game ended meanwhile is
// never set back to waiting for a start tile.
TEST_F(RacingTest, AGameEndedDuringTheLevelPauseStaysEnded) {
    ImplementContext_Racing* board = start();
    ASSERT_NE(board, nullptr);
    tapRows(board, 30, 2);
    ASSERT_EQ(board->getGameState(), GAME_STATE_PAUSE);
    runFor(1.5f);
    board->gameOver(GAME_RESULT_END);
    runFor(0.9f);  // the board would be rebuilt 2.3 s after the level, the game over is at 2.5 s
    EXPECT_EQ(board->getGameState(), GAME_STATE_OVER);
    EXPECT_EQ(board->getHud()->getStartLabel()->getOpacity(), 0);
    runFor(0.2f);
    EXPECT_EQ(gc_->getLastTapCount(), 30);
}

// Taps faster than the board's one-row moves: the board slides on after the clock stopped, and
// the next level must still start on a full screen of rows, the ones above the start tile dark.
TEST_F(RacingTest, AQuickLevelStillStartsTheNextOnAFullScreen) {
    ImplementContext_Racing* board = start();
    ASSERT_NE(board, nullptr);
    tapRows(board, 30, 2);
    ASSERT_EQ(board->getGameState(), GAME_STATE_PAUSE);
    runFor(2.4f);
    ASSERT_EQ(board->getGameState(), GAME_STATE_READY);
    const float th = board->getTileSize().height;
    BlockSprite* startTile = darkTile(board, board->getCurrentRow());
    ASSERT_NE(startTile, nullptr);
    const float startY = worldOrigin(board, startTile).y;
    for (int band = 0; band < 4; ++band) {
        SCOPED_TRACE(band);
        int rowsHere = 0;
        for (int row = 1; row <= board->getRowCount(); ++row) {
            KeyfallContext::TileList tiles;
            board->blocksWithRow(row, tiles);
            const float y = worldOrigin(board, tiles.front()).y;
            if (y < band * th - 1.f || y > band * th + 1.f) continue;
            ++rowsHere;
            int dark = 0;
            for (const BlockSprite* t : tiles) dark += t->canTap();
            EXPECT_EQ(dark, y < startY - 1.f ? 0 : 1);
        }
        EXPECT_EQ(rowsHere, 1);
    }
    // The level is played in full: 40 taps.
    tapRows(board, 39);
    EXPECT_EQ(board->getLevel(), 2);
    tapCurrent(board);
    EXPECT_EQ(board->getLevel(), 3);
}

TEST_F(RacingTest, RowsPastTheLevelTargetAreLightAndEveryTileCounts) {
    ImplementContext_Racing* board = start();
    ASSERT_NE(board, nullptr);
    // Slow taps, so the rows of the whole level are generated while it runs.
    int darkTilesTapped = 0;
    for (int i = 0; i < 29; ++i) {
        BlockSprite* tile = darkTile(board, board->getCurrentRow());
        ASSERT_NE(tile, nullptr);
        darkTilesTapped += tile->getBlockColor() != mv::Color4F(1, 1, 1, 1);
        tapAt(centreOf(board, tile));
        frames(12);
    }
    EXPECT_EQ(darkTilesTapped, 29);
    EXPECT_GE(board->getRowsGenerated(), 30);
    // The last row of the level is coloured; everything generated after it is all tappable.
    int openRows = 0;
    for (int row = 1; row <= board->getRowCount(); ++row) {
        KeyfallContext::TileList tiles;
        board->blocksWithRow(row, tiles);
        int tappable = 0;
        for (const BlockSprite* t : tiles) tappable += t->canTap() && !t->isTaped();
        if (tappable == 4) ++openRows;
    }
    EXPECT_GE(openRows, 1);
}

TEST_F(RacingTest, TimeOutEndsWithoutADialogAndNoTimeLeft) {
    ImplementContext_Racing* board = start();
    ASSERT_NE(board, nullptr);
    tapRows(board, 5);
    // The frame on which the board's own clock first passes 10 s, counted from the first tap.
    int endFrame = 0;
    for (float t = 0.f; !(t > 10.f); t += kFrame) ++endFrame;
    const int played = 4 * 5;
    int ran = 0;
    while (board->getGameState() == GAME_STATE_PLAYING && ran < endFrame + 60) {
        frames(1);
        ++ran;
    }
    EXPECT_NEAR(played + ran, endFrame, 1);
    EXPECT_EQ(board->getGameState(), GAME_STATE_OVER);
    EXPECT_EQ(board->getGameResult(), GAME_RESULT_END);
    // The clock stopped where it ran out: no time left, and the bar empty.
    EXPECT_GT(board->getTimer(), 10.f);
    EXPECT_EQ(text("Racing/level_time"), "0.00s");
    EXPECT_EQ(board->getHud()->getProgressBar()->getPercent(), 0.f);
    runFor(0.5f);
    EXPECT_EQ(text("Racing/level_time"), "0.00s");

    runFor(0.4f);
    EXPECT_EQ(gc_->getLastTapCount(), 0);
    runFor(0.2f);
    EXPECT_EQ(gc_->getLastTapCount(), 5);
    EXPECT_EQ(gc_->getLastScore(), 5);
    EXPECT_EQ(UIManage::getInstance()->getUI(GAME_UI_OVER_DIALOG * 100), nullptr);
}

TEST_F(RacingTest, AWrongTapEndsTheRace) {
    ImplementContext_Racing* board = start();
    ASSERT_NE(board, nullptr);
    tapRows(board, 3, 12);
    BlockSprite* light = lightTileOfCurrentRow(board);
    ASSERT_NE(light, nullptr);
    tapAt(centreOf(board, light));
    EXPECT_EQ(board->getGameState(), GAME_STATE_OVER);
    EXPECT_EQ(board->getGameResult(), GAME_RESULT_END);
    runFor(1.4f);
    EXPECT_EQ(gc_->getLastTapCount(), 3);
    EXPECT_EQ(UIManage::getInstance()->getUI(GAME_UI_OVER_DIALOG * 100), nullptr);
}

}  // namespace
}  // namespace board_test
