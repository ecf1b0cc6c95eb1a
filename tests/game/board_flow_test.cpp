// Whole games of Classic, Limit and Relay on the real controller: start, end, the follow-up
// after the end, and a continue.

#include "board_env.h"

#include <cstdio>

#include "board/BoardView.h"
#include "board/TapMoveContext.h"
#include "board/UI_Game.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "modes/ImplementContext_Classic.h"
#include "modes/ImplementContext_Limit.h"
#include "modes/ImplementContext_Relay.h"

namespace board_test {
namespace {

std::string twoDecimals(float seconds) {
    char text[32];
    snprintf(text, sizeof text, "%.2fs", seconds);
    return text;
}

bool isWhiteOrClear(const mv::Color4F& c) {
    return c == mv::Color4F(1, 1, 1, 1) || c == mv::Color4F(0, 0, 0, 0);
}

TEST_F(BoardTest, ClassicPlayedFromTheStartTileToSuccess) {
    KeyfallContext* board = play("classic_5");
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->getGameState(), GAME_STATE_READY);
    ASSERT_EQ(board->getBlocks().size(), 28u);

    for (int tap = 1; tap <= 5; ++tap) {
        SCOPED_TRACE(tap);
        EXPECT_EQ(board->getGameState(), tap == 1 ? GAME_STATE_READY : GAME_STATE_PLAYING);
        tapCurrent(board);
        EXPECT_EQ(board->getTapCount(), tap);
        EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);  // the end comes with the next frame
        frames(tap < 5 ? 12 : 1);
    }
    EXPECT_EQ(board->getGameState(), GAME_STATE_OVER);
    EXPECT_EQ(board->getGameResult(), GAME_RESULT_SUCCESS);
    EXPECT_GT(board->getTimer(), 0.f);
    EXPECT_FLOAT_EQ(board->getScore(), board->getTimer());
    EXPECT_EQ(board->getScoreStr(), twoDecimals(board->getTimer()));
    EXPECT_EQ(board->getHud()->getHintText()->getString(), gc_->getTidForKey("classic_complete"));

    // The row generated as the fifth is past the target: it looks light, and every tile of it
    // counts as correct.
    int openRows = 0;
    for (int row = 1; row <= board->getRowCount(); ++row) {
        KeyfallContext::TileList tiles;
        board->blocksWithRow(row, tiles);
        bool allTappable = true;
        for (const BlockSprite* t : tiles)
            allTappable = allTappable && t->canTap() && !t->isTaped();
        if (!allTappable) continue;
        ++openRows;
        for (const BlockSprite* t : tiles) EXPECT_TRUE(isWhiteOrClear(t->getBlockColor()));
    }
    EXPECT_GE(openRows, 1);

    // The controller records the game 1.0 s after the end, not before.
    const float score = board->getScore();
    runFor(0.9f);
    EXPECT_EQ(gc_->getLastTapCount(), 0);
    runFor(0.2f);
    EXPECT_EQ(gc_->getLastTapCount(), 5);
    EXPECT_FLOAT_EQ(static_cast<float>(gc_->getLastScore()), score);
}

TEST_F(BoardTest, ClassicWrongTapEndsWithoutContinue) {
    KeyfallContext* board = play("classic_5");
    ASSERT_NE(board, nullptr);
    tapCurrent(board);
    frames(12);
    BlockSprite* light = lightTileOfCurrentRow(board);
    ASSERT_NE(light, nullptr);
    tapAt(centreOf(board, light));

    EXPECT_TRUE(light->isTapedError());
    EXPECT_EQ(board->getGameState(), GAME_STATE_OVER);
    EXPECT_EQ(board->getGameResult(), GAME_RESULT_END);
    EXPECT_EQ(board->getScore(), 0.f);
    EXPECT_EQ(board->getScoreStr(), gc_->getTidForKey("game_fail"));

    // Touches during the delay count for nothing.
    tapCurrent(board);
    EXPECT_EQ(board->getTapCount(), 1);

    runFor(0.9f);
    EXPECT_EQ(gc_->getLastTapCount(), 0);
    runFor(0.2f);
    EXPECT_EQ(gc_->getLastTapCount(), 1);
    EXPECT_EQ(UIManage::getInstance()->getUI(GAME_UI_OVER_DIALOG * 100), nullptr);
}

TEST_F(BoardTest, LimitEndsOnTheFirstFramePastItsTime) {
    KeyfallContext* board = play("limit_3");
    ASSERT_NE(board, nullptr);
    tapCurrent(board);
    ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);

    // The frame on which the board's own clock first passes 3 s.
    int endFrame = 0;
    for (float t = 0.f; !(t > 3.f); t += kFrame) ++endFrame;

    frames(1);
    const mv::LoadingBar* bar = board->getHud()->getProgressBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_GT(bar->getPercent(), 99.f);
    frames(endFrame - 2);
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    EXPECT_LT(bar->getPercent(), 1.f);
    frames(1);
    EXPECT_EQ(board->getGameState(), GAME_STATE_OVER);
    EXPECT_EQ(board->getGameResult(), GAME_RESULT_END);
    EXPECT_EQ(board->getScoreStr(), "1");
    EXPECT_EQ(bar->getPercent(), 0.f);  // time is up: the bar does not refill
    EXPECT_GT(board->getTimer(), 3.f);  // and the clock stopped where it ran out
    runFor(1.1f);
    EXPECT_EQ(gc_->getLastTapCount(), 1);
}

TEST_F(BoardTest, RelayStartsANewLegAndFailsIntoAContinue) {
    auto* board = dynamic_cast<ImplementContext_Relay*>(play("relay_4"));
    ASSERT_NE(board, nullptr);
    // Fifteen taps a second, as a quick player: the board's one-row moves keep up.
    for (int tap = 1; tap <= 50; ++tap) {
        tapCurrent(board);
        frames(4);
    }
    // 50 taps in well under 4 s: a new leg starts at once, with the hint.
    EXPECT_EQ(board->getTapCount(), 50);
    EXPECT_EQ(board->getLegTaps(), 0);
    EXPECT_LT(board->getTimer(), 0.1f);  // the four frames since the 50th tap
    EXPECT_EQ(board->getHud()->getHintText()->getString(), gc_->getTidForKey("tip_relay"));
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);

    // A leg with 3 taps when its time runs out fails the game.
    for (int tap = 0; tap < 3; ++tap) {
        tapCurrent(board);
        frames(1);
    }
    ASSERT_TRUE(runUntilOver(board, 4.1f));
    EXPECT_EQ(board->getGameResult(), GAME_RESULT_FAIL);
    // A failure with continues left offers the dialog after 1.3 s, never the game over.
    const bool dialogExists = UIManage::hasScreenClass(GAME_UI_OVER_DIALOG) &&
                              mv::FileUtils::getInstance().isFileExist("ui/GameOverDialog.csb");
    runFor(1.2f);
    EXPECT_EQ(UIManage::getInstance()->getUI(GAME_UI_OVER_DIALOG * 100), nullptr);
    runFor(0.2f);
    if (dialogExists) {
        EXPECT_NE(UIManage::getInstance()->getUI(GAME_UI_OVER_DIALOG * 100), nullptr);
    }
    EXPECT_EQ(gc_->getLastTapCount(), 0);

    const float layerY = board->getBlockLayer()->getPositionY();
    gc_->continueGame(1);
    EXPECT_EQ(board->getGameState(), GAME_STATE_READY);
    EXPECT_EQ(board->getTapCount(), 53);
    EXPECT_EQ(board->getLegTaps(), 3);
    EXPECT_EQ(board->getBlockLayer()->getPositionY(), layerY);

    // The new start tile: column 3, the second row of the screen, nothing to tap below it.
    BlockSprite* start = darkTile(board, board->getCurrentRow());
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->getX(), 3);
    const float th = board->getTileSize().height;
    const float startY = worldOrigin(board, start).y;
    EXPECT_GE(startY, 0.5f * th);
    EXPECT_LE(startY, 1.5f * th);
    for (const BlockSprite* t : board->getBlocks()) {
        if (worldOrigin(board, t).y < startY) {
            EXPECT_FALSE(t->canTap()) << "row " << t->getY();
        }
    }
    // Every row above it has its one dark tile again.
    for (int row = 1; row <= board->getRowCount(); ++row) {
        KeyfallContext::TileList tiles;
        board->blocksWithRow(row, tiles);
        if (worldOrigin(board, tiles.front()).y <= startY) continue;
        int dark = 0;
        for (const BlockSprite* t : tiles) dark += t->canTap() && !t->isTaped();
        EXPECT_EQ(dark, 1) << "row " << row;
    }

    // Nothing moves until the start tile is tapped.
    const float timer = board->getTimer();
    frames(30);
    EXPECT_EQ(board->getTimer(), timer);
    EXPECT_EQ(board->getGameState(), GAME_STATE_READY);
    tapAt(centreOf(board, start));
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    EXPECT_EQ(board->getTapCount(), 54);

    // Each way of continuing once; once both are used, a failure goes to the game over.
    ASSERT_TRUE(runUntilOver(board, 4.1f));
    runFor(1.4f);
    EXPECT_EQ(gc_->getLastTapCount(), 0);
    gc_->continueGame(2);
    ASSERT_EQ(gc_->canContinue(), 3);
    runFor(1.0f);  // the dialog closes
    tapCurrent(board);
    ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    ASSERT_TRUE(runUntilOver(board, 4.1f));
    ASSERT_EQ(board->getGameResult(), GAME_RESULT_FAIL);
    runFor(1.2f);
    EXPECT_EQ(gc_->getLastTapCount(), 0);
    runFor(0.2f);
    EXPECT_EQ(gc_->getLastTapCount(), 55);
    EXPECT_EQ(UIManage::getInstance()->getUI(GAME_UI_OVER_DIALOG * 100), nullptr);
}

TEST_F(BoardTest, DarkTilesChangeColumnAndCycleTheThemeColours) {
    gc_->setSelectedColor(1);  // the fixture theme: red channel 0x10, 0x20 ... 0x50
    for (int game = 0; game < 40; ++game) {
        SCOPED_TRACE(game);
        ImplementContext_Limit* board = ImplementContext_Limit::create("limit_3");
        ASSERT_NE(board, nullptr);
        board->addBlock();
        board->resetAllBlocks();
        // Rows 2..7 are generated in that order, the start row first.
        int previous = 0;
        for (int row = 2; row <= board->getRowCount(); ++row) {
            BlockSprite* dark = darkTile(board, row);
            ASSERT_NE(dark, nullptr);
            if (row == 2) {
                EXPECT_NE(dark->getX(), 2);
            }
            EXPECT_NE(dark->getX(), previous);
            previous = dark->getX();
            const int slot = (row - 2) % 5 + 1;
            EXPECT_FLOAT_EQ(dark->getBlockColor().r, slot * 16 / 255.f);
        }
        EXPECT_EQ(darkTile(board, 1), nullptr);  // the bottom row starts light
    }
}

TEST_F(BoardTest, ColumnsKeepChangingAcrossRecycledRows) {
    KeyfallContext* board = play("limit_3");
    ASSERT_NE(board, nullptr);
    for (int tap = 0; tap < 12; ++tap) {
        tapCurrent(board);
        frames(12);
    }
    ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    EXPECT_NE(board->getBottomRow(), 1);  // rows have come round
    int previous = 0;
    for (int k = 0; k < board->getRowCount(); ++k) {
        KeyfallContext::TileList tiles;
        board->blocksWithRow(board->nextIndex(board->getBottomRow(), k), tiles);
        int column = 0;
        for (const BlockSprite* t : tiles) {
            if (t->canTap()) column = t->getX();
        }
        ASSERT_NE(column, 0);
        EXPECT_NE(column, previous);
        previous = column;
    }
}

// A play layer that outlives the controller (a test that purges it, the end of the process)
// goes without bringing a fresh controller to life.
TEST_F(BoardTest, APlayLayerGoingAfterTheControllerDoesNotCreateOne) {
    ASSERT_NE(play("arcade"), nullptr);
    PlayLayer* layer = gc_->getCurrentPlayLayer();
    layer->retain();
    mv::Director::getInstance()->reset();
    UIManage::getInstance()->cleanAllUI();
    GameController::purgeInstance();
    layer->release();
    EXPECT_EQ(GameController::existingInstance(), nullptr);
    gc_ = bootController();
}

TEST_F(BoardTest, EachTypeGetsItsBoardAndAnUnknownTypeNone) {
    struct Case {
        const char* id;
        const char* kind;  // null: no board
    };
    const Case cases[] = {
        {"classic_5", "ImplementContext_Classic"},   {"limit_3", "ImplementContext_Limit"},
        {"relay_4", "ImplementContext_Relay"},       {"arcade", "ImplementContext_Arcade"},
        {"rush", "ImplementContext_Rush"},           {"racing", "ImplementContext_Racing"},
        {"color_1", "ImplementContex_Yanse"},        {"heartbeat", "ImplementContext_Heart"},
        {"twins_2", "ImplementContext_Shuangjiao"},  {"flash", "ImplementContext_Flash"},
        {"variation", "ImplementContext_Variation"}, {"bomb", "ImplementContext_Bomb"},
        {"bilayer", "ImplementContext_Bilayer"},     {"many_key_5", "ImplementContext_Many_key"},
        {"cloudy", "ImplementContext_Cloudy"},       {"mystery_1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        mv::Director::getInstance()->reset();
        UIManage::getInstance()->cleanAllUI();
        gc_->setGame(c.id);
        mv::Scene* scene = PlayLayer::createScene();
        PlayLayer* layer = gc_->getCurrentPlayLayer();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getParent(), scene);
        GameContext* board = layer->getContext();
        if (!c.kind) {
            EXPECT_EQ(board, nullptr);
            mv::Director::getInstance()->runWithScene(scene);
            frames(3);
            EXPECT_FALSE(describeBoard().present);
            // Nothing to play: back to the menus after a moment.
            runFor(1.1f);
            EXPECT_NE(mv::Director::getInstance()->getTargetScene(), scene);
            continue;
        }
        ASSERT_NE(board, nullptr);
        EXPECT_STREQ(board->kindName(), c.kind);
        // Laid out only once the layer is on the screen.
        EXPECT_EQ(board->getGameState(), GAME_STATE_NONE);
        mv::Director::getInstance()->runWithScene(scene);
        EXPECT_EQ(board->getGameState(), GAME_STATE_READY);
        // 4 x 7 tiles, or 5 x 8 on the larger board.
        const size_t tiles = std::string(c.kind) == "ImplementContext_Many_key" ? 40u : 28u;
        EXPECT_EQ(dynamic_cast<KeyfallContext*>(board)->getBlocks().size(), tiles);
    }
}

TEST_F(BoardTest, SnapshotShowsTheBoardAsOnScreen) {
    KeyfallContext* board = play("classic_5");
    ASSERT_NE(board, nullptr);
    tapCurrent(board);
    frames(20);
    const BoardView view = describeBoard();
    ASSERT_TRUE(view.present);
    EXPECT_EQ(view.state, GAME_STATE_PLAYING);
    EXPECT_EQ(view.tapCount, 1);
    EXPECT_EQ(view.scoreText, board->getScoreStr());
    EXPECT_EQ(view.currentRow, 3);
    EXPECT_EQ(view.grid, mv::Size(4, 4));
    EXPECT_EQ(view.tile, mv::Size(310.5f, 552.f));
    EXPECT_FLOAT_EQ(view.layerY, -552.f);
    ASSERT_EQ(view.tiles.size(), 28u);
    // Creation order: row by row, columns within a row; the rectangle is where it is on screen.
    const TileView& t = view.tiles[4 * 2 + 1];  // row 3, column 2
    EXPECT_EQ(t.row, 3);
    EXPECT_EQ(t.column, 2);
    EXPECT_FLOAT_EQ(t.rect.origin.x, 310.5f);
    EXPECT_FLOAT_EQ(t.rect.origin.y, 2 * 552.f - 552.f);
    EXPECT_FLOAT_EQ(t.rect.size.width, 310.5f);
    EXPECT_FLOAT_EQ(t.rect.size.height, 552.f);
    int tapped = 0;
    for (const TileView& v : view.tiles) tapped += v.tapped;
    EXPECT_EQ(tapped, 1);
}

}  // namespace
}  // namespace board_test
