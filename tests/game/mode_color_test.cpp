// Color on the real controller: one coloured tile a row, only the target colours tappable, the
// targets changing every 15 s after a warning, the distance score, and the continue.

#include "board_env.h"

#include <cmath>
#include <map>

#include "board/TileColors.h"
#include "board/UI_Game.h"
#include "engine/layout/NodePath.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "modes/DistanceScore.h"
#include "modes/ImplementContex_Yanse.h"

namespace board_test {
namespace {

// The palette index of a tile's colour; -1 for a light (white or see-through) tile.
int paletteIndex(const mv::Color4F& c) {
    for (int i = 0; i < tile_colors::kPaletteSize; ++i) {
        if (c == tile_colors::kPalette[i]) return i;
    }
    return -1;
}

// Stricter than paletteIndex() returning -1: only opaque white and fully transparent black pass,
// so a colour that is merely missing from the palette is not taken for a light tile.
bool isLight(const mv::Color4F& c) {
    return c == mv::Color4F(1, 1, 1, 1) || c == mv::Color4F(0, 0, 0, 0);
}

// The helpers look at the board from two sides: swatch() and byte() compare what the player is
// shown, expectRowsFollowTheTargets() checks what the tiles accept. The tests need both to agree
// on the same target indices.
class ColorTest : public BoardTest {
protected:
    ImplementContex_Yanse* start(const char* id) {
        auto* board = dynamic_cast<ImplementContex_Yanse*>(play(id));
        // A helper that returns a value cannot use ASSERT_NE, so a failed cast is recorded here
        // and null still goes back; each caller asserts on it before using the board.
        EXPECT_NE(board, nullptr);
        return board;
    }
    mv::Panel* swatch(const char* holder) {
        // Null when the path leads nowhere or the node is not a Panel, so callers check it before
        // reading a colour.
        return dynamic_cast<mv::Panel*>(
            mv::findNodeByPath(nullptr, std::string("Color/") + holder + "/Panel"));
    }
    static mv::Color3B byte(int paletteIndex) {
        // The palette holds float colours while a panel's background is compared in bytes, hence
        // the conversion.
        return mv::Color3B(tile_colors::kPalette[paletteIndex]);
    }
    // Every row laid out holds one coloured tile, tappable exactly when its colour is a target.
    void expectRowsFollowTheTargets(const ImplementContex_Yanse* board, int first, int second) {
        for (int row = 1; row <= board->getRowCount(); ++row) {
            KeyfallContext::TileList tiles;
            board->blocksWithRow(row, tiles);
            int coloured = 0;
            for (const BlockSprite* t : tiles) {
                const int k = paletteIndex(t->getBlockColor());
                if (k < 0) {
                    // Fails only for a light tile that still waits for a tap. One already tapped
                    // may report canTap() and yet have lost its palette colour.
                    EXPECT_FALSE(t->canTap() && !t->isTaped()) << "row " << row;
                    continue;
                }
                ++coloured;
                // The second index counts only with two targets. With one target, first 2 and
                // second 5, a tile of colour 5 must refuse the tap although the board still holds
                // that index.
                const bool target = k == first || (board->getTargetCount() == 2 && k == second);
                EXPECT_EQ(t->canTap(), target) << "row " << row << " colour " << k;
            }
            // Row 1 is exempt from the limit. For the others only the upper bound is checked, so a
            // row with no palette colour left passes too.
            if (row != 1) {
                EXPECT_LE(coloured, 1) << "row " << row;
            }
        }
    }
};

TEST(DistanceScore, CountsWholeScreensOfFourRows) {
    // The division drops the remainder: 3 rows are still 0M, and 11 rows give 11 / 4 = 2M.
    const struct {
        int rows;
        const char* text;
    } cases[] = {{0, "0M"}, {3, "0M"}, {4, "1M"}, {11, "2M"}, {400, "100M"}};
    for (const auto& c : cases) EXPECT_EQ(distance_score::text(c.rows), c.text) << c.rows;
}

TEST_F(ColorTest, SwatchesShowTheTargetsAndTheFirstRowCarriesTheFirst) {
    const struct {
        const char* id;
        int targets;
    } cases[] = {{"color_1", 1}, {"color_2", 2}};
    for (const auto& c : cases) {
        // Ten fresh boards per id give a choice of colours that breaks the rules only now and then
        // more chances to show.
        for (int game = 0; game < 10; ++game) {
            SCOPED_TRACE(c.id);
            ImplementContex_Yanse* board = start(c.id);
            ASSERT_NE(board, nullptr);
            EXPECT_EQ(board->getTargetCount(), c.targets);
            // The two indices must differ even in the one-target mode, where the second is not in
            // use.
            EXPECT_NE(board->getFirstColorIndex(), board->getSecondColorIndex());
            EXPECT_FLOAT_EQ(board->getTimeInterval(), 15.f);
            ASSERT_NE(swatch("color1_bg"), nullptr);
            EXPECT_EQ(swatch("color1_bg")->getBackGroundColor(), byte(board->getFirstColorIndex()));
            mv::Node* second = mv::findNodeByPath(nullptr, "Color/color2_bg");
            // The second holder is present in both modes and merely hidden with one target, so it
            // has to be found before its visibility means anything.
            ASSERT_NE(second, nullptr);
            EXPECT_EQ(second->isVisible(), c.targets == 2);
            if (c.targets == 2) {
                EXPECT_EQ(swatch("color2_bg")->getBackGroundColor(),
                          byte(board->getSecondColorIndex()));
            }
            BlockSprite* first = darkTile(board, board->getCurrentRow());
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(paletteIndex(first->getBlockColor()), board->getFirstColorIndex());
            expectRowsFollowTheTargets(board, board->getFirstColorIndex(),
                                       board->getSecondColorIndex());
        }
    }
}

TEST_F(ColorTest, OtherColoursPassFreelyAndTappingOneFails) {
    ImplementContex_Yanse* board = start("color_2");
    ASSERT_NE(board, nullptr);
    tapCurrent(board);
    // Eight seconds of play, tapping only what may be tapped: rows of other colours go by.
    for (int i = 0; i < 480; ++i) {
        tapNextToLeave(board);
        frames(1);
        // Checked on every frame, so a row of another colour that wrongly counts as a miss is
        // reported at the frame where it ends the game.
        ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING) << "frame " << i;
    }
    EXPECT_GT(board->getRowsPassed(), 20);
    EXPECT_LT(board->getTapCount(), board->getRowsPassed());  // most rows had nothing to tap
    expectRowsFollowTheTargets(board, board->getFirstColorIndex(), board->getSecondColorIndex());
    EXPECT_EQ(board->getHud()->getScoreText()->getString(),
              distance_score::text(board->getRowsPassed()));
    EXPECT_EQ(board->getScoreStr(), distance_score::text(board->getRowsPassed()));
    // Whole-number division comes before the cast: 23 rows score 5, not 5.75.
    EXPECT_FLOAT_EQ(board->getScore(), static_cast<float>(board->getRowsPassed() / 4));

    // A tile of another colour, touched where no tile that may be tapped is near.
    BlockSprite* other = nullptr;
    mv::Vec2 point;
    // The search runs before each frame, and the loop stops as soon as it succeeds, so no
    // scrolling happens between finding the point and tapping it. It gives up after 120 frames,
    // about two seconds.
    for (int i = 0; i < 120 && !wrongTapPoint(board, &point, &other, /*colouredOnly=*/true); ++i) {
        tapNextToLeave(board);
        frames(1);
    }
    ASSERT_NE(other, nullptr);
    tapAt(point);
    EXPECT_EQ(board->getGameState(), GAME_STATE_OVER);
    EXPECT_EQ(board->getGameResult(), GAME_RESULT_FAIL);
    EXPECT_TRUE(other->isTapedError());
}

TEST_F(ColorTest, TargetsChangeEvery15sAfterAWarningAndOnlyForRowsToCome) {
    ImplementContex_Yanse* board = start("color_2");
    ASSERT_NE(board, nullptr);
    UI_Game* hud = board->getHud();
    const std::string warning = gc_->getTidForKey("tip_color");
    mv::Panel* first = swatch("color1_bg");
    mv::Panel* second = swatch("color2_bg");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The frames on which the board's clock first passes 13.5 s and 15 s.
    int hintFrame = 0, changeFrame = 0;
    // Both counts add kFrame step by step instead of dividing, because the rounded float sum can
    // cross the limit a frame away from the exact quotient.
    for (float t = 0.f; !(t > 13.5f); t += kFrame) ++hintFrame;
    for (float t = 0.f; !(t > 15.f); t += kFrame) ++changeFrame;

    tapCurrent(board);
    // -1 means not seen yet, which makes each variable keep the first frame only.
    int sawHint = -1, sawPulse = -1;
    struct Laid {
        bool tappable;
        float y;  // on the board: a tile that keeps it has not been recycled
    };
    std::map<const BlockSprite*, Laid> before;
    for (int frame = 1; frame <= changeFrame + 2; ++frame) {
        // Taken before frame changeFrame - 1 runs, the earliest at which the tolerance below lets
        // the change happen, so the record holds only what the old targets decided.
        if (frame == changeFrame - 1) {
            before.clear();
            for (const BlockSprite* t : board->getBlocks())
                before[t] = {t->canTap(), t->getPositionY()};
        }
        tapNextToLeave(board);
        frames(1);
        ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING) << "frame " << frame;
        if (sawHint < 0 && hud->getHintText()->getString() == warning) sawHint = frame;
        // A swatch away from scale 1 is the visible sign of the change, and either one is enough
        // here; that both pulse is checked after the loop.
        if (sawPulse < 0 && (first->getScale() != 1.f || second->getScale() != 1.f))
            sawPulse = frame;
    }
    EXPECT_NEAR(sawHint, hintFrame, 1);
    EXPECT_NEAR(sawPulse, changeFrame, 1);
    // The swatches show the new targets (both pulse); the timer starts a new period.
    EXPECT_EQ(first->getBackGroundColor(), byte(board->getFirstColorIndex()));
    EXPECT_EQ(second->getBackGroundColor(), byte(board->getSecondColorIndex()));
    EXPECT_NE(first->getScale(), 1.f);
    EXPECT_NE(second->getScale(), 1.f);
    // The loop ends at most a few frames after the change, so a restarted timer reads well under
    // 0.1 s, while one left running would read above 15.
    EXPECT_LT(board->getTimer(), 0.1f);
    runFor(0.3f);
    EXPECT_FLOAT_EQ(first->getScale(), 1.f);
    // Tiles laid out before the change kept what they were given.
    int kept = 0;
    for (const auto& [tile, was] : before) {
        if (tile->getPositionY() != was.y) continue;  // recycled since
        // A tile keeps the answer it got when laid out, so one in an old target colour stays
        // tappable although the swatches already show the new pair.
        EXPECT_EQ(tile->canTap(), was.tappable);
        ++kept;
    }
    // Without a minimum the loop above could pass by comparing nothing, if all the tiles had been
    // recycled.
    EXPECT_GT(kept, 8);
}

TEST_F(ColorTest, AContinueRestartsOnTheFirstTargetWithNothingColouredBelowAndTheSameSpeed) {
    // As the board stands after play, and as after a very long game: the same picture on the
    // screen, with the block layer and the tiles' own positions far apart.
    for (float offset : {0.f, 12345.f}) {
        SCOPED_TRACE(offset);
        ImplementContex_Yanse* board = start("color_1");
        ASSERT_NE(board, nullptr);
        tapCurrent(board);
        playFrames(board, 200);
        ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);
        // A set speed makes it visible whether the continue keeps the speed of the failed game.
        board->setSpeed(44.f);
        board->gameOver(GAME_RESULT_FAIL);
        runFor(1.4f);
        ASSERT_TRUE(board->isContinueOffered());
        // The layer goes down and the tiles go up by the same distance, so their sum, the place on
        // screen, stays put. A restart worked out from only one of the two would land thousands of
        // tiles away.
        const float shift = offset * board->getTileSize().height;
        mv::Layer* layer = board->getBlockLayer();
        layer->setPositionY(layer->getPositionY() - shift);
        for (BlockSprite* t : board->getBlocks()) t->setPositionY(t->getPositionY() + shift);
        gc_->continueGame(1);
        ASSERT_EQ(board->getGameState(), GAME_STATE_READY);
        EXPECT_FLOAT_EQ(board->getSpeed(), 44.f);
        EXPECT_FLOAT_EQ(board->getResumeSpeed(), 0.f);

        BlockSprite* restart = darkTile(board, board->getCurrentRow());
        ASSERT_NE(restart, nullptr);
        EXPECT_EQ(restart->getX(), 3);
        EXPECT_EQ(paletteIndex(restart->getBlockColor()), board->getFirstColorIndex());
        const float th = board->getTileSize().height;
        // Measured on screen, since the tile's own position includes the shift. The tolerance
        // accepts a start between half and one and a half tile heights.
        const float startY = worldOrigin(board, restart).y;
        EXPECT_NEAR(startY, th, 0.5f * th);
        for (const BlockSprite* t : board->getBlocks()) {
            // The one-point margin keeps neighbours in the start row from counting as below it
            // through rounding.
            if (worldOrigin(board, t).y >= startY - 1.f) continue;
            EXPECT_FALSE(t->canTap()) << "row " << t->getY();
            EXPECT_TRUE(isLight(t->getBlockColor())) << "row " << t->getY();
        }
        expectRowsFollowTheTargets(board, board->getFirstColorIndex(),
                                   board->getSecondColorIndex());

        runFor(1.0f);  // the dialog closes; the board waits for its start tile
        EXPECT_FLOAT_EQ(board->getSpeed(), 44.f);
        tapAt(centreOf(board, restart));
        ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);
        frames(1);
        // One frame adds one acceleration step to the kept 44, which shows that play speeds up
        // from there and not from a starting speed.
        EXPECT_NEAR(board->getSpeed(), 44.f + MoveContext::kAcceleration, 1e-4f);
    }
}

TEST_F(ColorTest, AValueOutsideOneOrTwoPlaysWithOneTargetAndSaysSoOnce) {
    // Empties the log first, so the count at the end covers this game only.
    mv::takeLogLines();
    ImplementContex_Yanse* board = start("color_7");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getTargetCount(), 1);
    EXPECT_FALSE(mv::findNodeByPath(nullptr, "Color/color2_bg")->isVisible());
    tapCurrent(board);
    // Playing on for 300 frames lays out many more rows; a message repeated per row or per frame
    // would push the count above one.
    playFrames(board, 300);
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    EXPECT_GT(board->getRowsPassed(), 10);
    int said = 0;
    for (const std::string& line : mv::takeLogLines())
        said += line.find("value 7") != std::string::npos;
    EXPECT_EQ(said, 1);
}

}  // namespace
}  // namespace board_test
