// Color on the real controller: one coloured tile a row, only the target colours tappable, the
// targets changing every 15 s after a warning, the distance score, and the continue.

#include "board_env.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "board/TileColors.h"
#include "board/UI_Game.h"
#include "controller/common_function.h"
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

TEST_F(ColorTest, TargetsChangeEvery15sAfterAWarningAndTilesOnTheBoardGetAGraceTime) {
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
    for (float t = 0.f; !(t > 13.5f); t += kFrame) ++hintFrame;
    for (float t = 0.f; !(t > 15.f); t += kFrame) ++changeFrame;

    tapCurrent(board);
    int sawHint = -1, sawPulse = -1;
    struct Laid {
        bool tappable;
        int colour;
        float y;  // on the board: a tile that keeps it has not been recycled
    };
    std::map<const BlockSprite*, Laid> before;
    int oldFirst = -1, oldSecond = -1;
    for (int frame = 1; frame <= changeFrame + 2; ++frame) {
        if (frame == changeFrame - 1) {
            before.clear();
            for (const BlockSprite* t : board->getBlocks()) {
                if (!t->isTaped())
                    before[t] = {t->canTap(), paletteIndex(t->getBlockColor()), t->getPositionY()};
            }
            oldFirst = board->getFirstColorIndex();
            oldSecond = board->getSecondColorIndex();
        }
        tapNextToLeave(board);
        frames(1);
        ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING) << "frame " << frame;
        if (sawHint < 0 && hud->getHintText()->getString() == warning) sawHint = frame;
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
    EXPECT_LT(board->getTimer(), 0.1f);
    ASSERT_TRUE(board->inGrace());
    // In the grace time a tile laid out before the change may be tapped when it has the old or
    // the new target colour; any other keeps what it was given.
    auto target = [](int k, int a, int b) { return k >= 0 && (k == a || k == b); };
    const int newFirst = board->getFirstColorIndex(), newSecond = board->getSecondColorIndex();
    int kept = 0;
    for (const auto& [tile, was] : before) {
        if (tile->getPositionY() != was.y || tile->isTaped()) continue;  // recycled or tapped
        const bool either =
            target(was.colour, oldFirst, oldSecond) || target(was.colour, newFirst, newSecond);
        EXPECT_EQ(tile->canTap(), either || was.tappable) << "colour " << was.colour;
        ++kept;
    }
    EXPECT_GT(kept, 8);
    runFor(0.3f);
    EXPECT_FLOAT_EQ(first->getScale(), 1.f);

    // After the grace only the new targets count, on every tile still on the board.
    runFor(ImplementContex_Yanse::kGraceSeconds);
    EXPECT_FALSE(board->inGrace());
    if (board->getGameState() == GAME_STATE_PLAYING) {
        expectRowsFollowTheTargets(board, newFirst, newSecond);
    }
}

// Right after a change a tile of the new colour already on the board is a right tap, and one
// of the old colour too; neither costs the game when it is let through. After the grace time
// a tile of the old colour is a wrong tap again.
TEST_F(ColorTest, InTheGraceTimeBothTheOldAndTheNewTargetColourCount) {
    // A seed under which the change picks another colour (a change may keep the old one).
    common_function::instance()->setRandomSeed(11);
    ImplementContex_Yanse* board = start("color_1");
    ASSERT_NE(board, nullptr);
    tapCurrent(board);
    for (int i = 0; i < 60 * 14; ++i) {
        tapNextToLeave(board);
        frames(1);
        ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING) << "frame " << i;
    }
    // Lay out the board by hand just before the change: one coloured tile a row, none tapped,
    // the old target's in the highest row (it must not leave before the change).
    const int oldTarget = board->getFirstColorIndex();
    std::vector<int> rows;
    for (int row = 1; row <= board->getRowCount(); ++row) rows.push_back(row);
    std::sort(rows.begin(), rows.end(), [board](int a, int b) {
        return board->tilesOfRow(a).front()->getPositionY() >
               board->tilesOfRow(b).front()->getPositionY();
    });
    std::vector<int> colours{oldTarget};
    for (int k = 0; k < tile_colors::kPaletteSize; ++k) {
        if (k != oldTarget) colours.push_back(k);
    }
    std::map<int, BlockSprite*> byColour;
    for (size_t i = 0; i < rows.size() && i < colours.size(); ++i) {
        const int k = colours[i];
        const KeyfallContext::TileList& tiles = board->tilesOfRow(rows[i]);
        for (BlockSprite* t : tiles) t->reset(false, tile_colors::kWhite);
        BlockSprite* tile = tiles[static_cast<size_t>(k) % tiles.size()];
        tile->reset(k == oldTarget, tile_colors::kPalette[k]);
        byColour[k] = tile;
    }
    // Run up to the change, without tapping.
    while (!board->inGrace()) {
        frames(1);
        ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    }
    const int newTarget = board->getFirstColorIndex();
    ASSERT_NE(newTarget, oldTarget);
    for (int k = 0; k < tile_colors::kPaletteSize; ++k) {
        // Rows recycled since then hold colours of their own.
        if (!byColour.count(k) || byColour[k]->getBlockColor() != tile_colors::kPalette[k])
            continue;
        const bool either = k == oldTarget || k == newTarget;
        EXPECT_EQ(byColour[k]->canTap(), either) << "colour " << k;
        EXPECT_EQ(board->isGraceTile(byColour[k]), either) << "colour " << k;
    }
    // The new colour's tile, tapped now, is a right tap.
    BlockSprite* fresh = byColour.count(newTarget) ? byColour[newTarget] : nullptr;
    const float top = mv::Director::getInstance()->getVisibleSize().height;
    if (fresh && centreOf(board, fresh).y > 0.f && centreOf(board, fresh).y < top) {
        const int taps = board->getTapCount();
        tapAt(centreOf(board, fresh));
        EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
        EXPECT_EQ(board->getTapCount(), taps + 1);
    }
    // Through the grace time nothing is missed though nothing is tapped.
    runFor(ImplementContex_Yanse::kGraceSeconds - 0.1f);
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    runFor(0.2f);
    EXPECT_FALSE(board->inGrace());
    // After it, the old colour is a wrong colour again.
    BlockSprite* old = byColour.count(oldTarget) ? byColour[oldTarget] : nullptr;
    if (old && old->getBlockColor() == tile_colors::kPalette[oldTarget] && !old->isTaped()) {
        EXPECT_FALSE(old->canTap());
    }
}

// Any two palette colours can be on screen together: each pair lies clearly apart to the eye
// (CIEDE2000 of the sRGB colours at least 25), and each far from the light tile's white.
TEST(ColorPalette, EveryPairOfColoursIsClearlyDifferent) {
    struct Lab {
        double l, a, b;
    };
    auto toLab = [](const mv::Color4F& c) {
        auto lin = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        const double r = lin(c.r), g = lin(c.g), b = lin(c.b);
        const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
        const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
        const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
        auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
        return Lab{116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
    };
    const double pi = std::acos(-1.0);
    auto rad = [pi](double d) { return d * pi / 180.0; };
    auto deltaE2000 = [&](const Lab& p, const Lab& q) {
        const double c1 = std::hypot(p.a, p.b), c2 = std::hypot(q.a, q.b), cb = (c1 + c2) / 2;
        const double g =
            0.5 * (1 - std::sqrt(std::pow(cb, 7) / (std::pow(cb, 7) + std::pow(25.0, 7))));
        const double a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
        const double c1p = std::hypot(a1, p.b), c2p = std::hypot(a2, q.b);
        auto hue = [pi](double b, double a) {
            double h = std::atan2(b, a) * 180.0 / pi;
            return h < 0 ? h + 360.0 : h;
        };
        const double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
        const double dl = q.l - p.l, dc = c2p - c1p;
        double dh = 0;
        if (c1p * c2p != 0) {
            dh = h2 - h1;
            if (dh > 180) dh -= 360;
            if (dh < -180) dh += 360;
        }
        const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(rad(dh / 2));
        const double lb = (p.l + q.l) / 2, cbp = (c1p + c2p) / 2;
        double hb = h1 + h2;
        if (c1p * c2p != 0) {
            hb = std::fabs(h1 - h2) <= 180 ? (h1 + h2) / 2
                 : (h1 + h2 < 360)         ? (h1 + h2 + 360) / 2
                                           : (h1 + h2 - 360) / 2;
        }
        const double t = 1 - 0.17 * std::cos(rad(hb - 30)) + 0.24 * std::cos(rad(2 * hb)) +
                         0.32 * std::cos(rad(3 * hb + 6)) - 0.20 * std::cos(rad(4 * hb - 63));
        const double dth = 30 * std::exp(-std::pow((hb - 275) / 25, 2));
        const double rc = 2 * std::sqrt(std::pow(cbp, 7) / (std::pow(cbp, 7) + std::pow(25.0, 7)));
        const double sl = 1 + 0.015 * (lb - 50) * (lb - 50) / std::sqrt(20 + (lb - 50) * (lb - 50));
        const double sc = 1 + 0.045 * cbp, sh = 1 + 0.015 * cbp * t;
        const double rt = -std::sin(rad(2 * dth)) * rc;
        return std::sqrt(std::pow(dl / sl, 2) + std::pow(dc / sc, 2) + std::pow(dH / sh, 2) +
                         rt * (dc / sc) * (dH / sh));
    };
    // The formula, on pairs from its published test data (Sharma, Wu, Dalal 2005).
    EXPECT_NEAR(deltaE2000({50, 2.6772, -79.7751}, {50, 0, -82.7485}), 2.0425, 1e-3);
    EXPECT_NEAR(deltaE2000({50, -1.3802, -84.2814}, {50, 0, -82.7485}), 1.0000, 1e-3);
    EXPECT_NEAR(deltaE2000({50, 2.5, 0}, {73, 25, -18}), 27.1492, 1e-3);

    const Lab white = toLab(tile_colors::kWhite);
    for (int i = 0; i < tile_colors::kPaletteSize; ++i) {
        const Lab li = toLab(tile_colors::kPalette[i]);
        EXPECT_GE(deltaE2000(li, white), 25.0) << "colour " << i << " and the light tile";
        for (int j = i + 1; j < tile_colors::kPaletteSize; ++j) {
            EXPECT_GE(deltaE2000(li, toLab(tile_colors::kPalette[j])), 25.0)
                << "colours " << i << " and " << j;
        }
    }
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
