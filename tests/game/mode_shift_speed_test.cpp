// Shift's sliding tile and Variable speed's jumps and flicker.

#include "board_env.h"

#include <algorithm>
#include <cmath>

#include "board/TileColors.h"
#include "board/UI_Game.h"
#include "engine/action/Action.h"
#include "engine/ui/Text.h"
#include "modes/ImplementContext_Shift.h"
#include "modes/ImplementContext_Variable_Speed.h"

namespace board_test {
namespace {

// Plays the sliding-tile and changing-speed modes on a board one frame at a time and reads
// positions, speeds, colours and hint opacity back from it. Most tests share one shape: start a
// mode, tap the start tile, then alternate a tap with a single frame and record the frame numbers
// at which something changed. Time is therefore counted in frames, 60 to the second, with a
// tolerance of a frame or so. The fixture holds no state of its own; its helpers find the sliding
// tile and keep the game alive without touching it. One slide test skips the waiting and calls the
// board's timer hook and row layout directly.
class ShiftSpeedTest : public BoardTest {
protected:
    // A slide is recognised by its running action, so a tile that was stopped counts as not
    // sliding even if it still stands away from its column.
    static bool isSliding(const BlockSprite* t) {
        return t->getActionByTag(KeyfallContext::kMoveActionTag) != nullptr;
    }
    static BlockSprite* slidingTile(const KeyfallContext* board) {
        for (BlockSprite* t : board->getBlocks()) {
            if (isSliding(t)) return t;
        }
        return nullptr;
    }
    // Taps the tile that leaves next if it leaves before `spared`; a finger on a tile above
    // could land in the spared tile's generous target.
    void tapNextToLeaveBelow(const KeyfallContext* board, const BlockSprite* spared) {
        const float height = mv::Director::getInstance()->getVisibleSize().height;
        const BlockSprite* best = nullptr;
        for (const BlockSprite* t : board->getBlocks()) {
            // Strictly below, so the spared tile itself and its whole row are left out.
            if (t->getPositionY() >= spared->getPositionY()) continue;
            if (!t->canTap() || t->isTaped() || t->isCheckDrag()) continue;
            const float y = centreOf(board, t).y;
            // A tile whose centre is off the screen cannot be touched yet, or any more.
            if (y < 0.f || y > height) continue;
            if (!best || y < centreOf(board, best).y) best = t;
        }
        // With no candidate nothing is tapped, which is normal in frames where the spared tile is
        // the next to leave.
        if (best) tapAt(centreOf(board, best));
    }
};

TEST_F(ShiftSpeedTest, ShiftsNextRowAfterEightSecondsSlidesItsDarkTileUntilTapped) {
    auto* board = dynamic_cast<ImplementContext_Shift*>(play("shift"));
    ASSERT_NE(board, nullptr);
    const float width = mv::Director::getInstance()->getVisibleSize().width;
    const float tw = board->getTileSize().width;
    const float th = board->getTileSize().height;
    tapCurrent(board);

    int pendingAt = -1;
    BlockSprite* sliding = nullptr;
    // The 600 frames leave about 120 after the shift falls due at 480 for the next row to be laid
    // out, since the slide starts with a new row and not with the timer.
    for (int frame = 1; frame <= 600 && !sliding; ++frame) {
        tapNextToLeave(board);
        frames(1);
        ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);
        if (pendingAt < 0 && board->isShiftPending()) pendingAt = frame;
        sliding = slidingTile(board);
    }
    EXPECT_NEAR(pendingAt, 480, 1);
    ASSERT_NE(sliding, nullptr);
    // Laying out the sliding row used up the pending shift.
    EXPECT_FALSE(board->isShiftPending());
    EXPECT_TRUE(sliding->canTap());
    EXPECT_EQ(sliding->getLocalZOrder(), ImplementContext_Shift::kSlidingZOrder);
    // Kept now because x stops telling the column once the tile slides; the recycled position is
    // checked against it at the end.
    const int column = sliding->getX();
    // Frames for one crossing from side to side: at a speed of 30 it would be 60 frames, at 60
    // only 30.
    const float legFrames = 30.f / board->getSpeed() * 60.f;

    // Spared by the finger until it is about to leave, it slides from side to side.
    float lastX = sliding->getPositionX();
    int heading = 0;
    std::vector<int> turns;
    int frame = 0;
    // Stops while the tile is still half a tile height above the bottom edge, so that it can be
    // tapped before it is missed.
    for (; frame < 400 &&
           board->getBlockLayer()->convertToWorldSpace(sliding->getPosition()).y > th / 2;
         ++frame) {
        tapNextToLeaveBelow(board, sliding);
        frames(1);
        ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);
        const float x = sliding->getPositionX();
        EXPECT_GE(x, 0.f);
        EXPECT_LE(x, width - tw);
        const int now = x > lastX ? 1 : (x < lastX ? -1 : 0);
        // Heading is still 0 on the first frame, so the tile must already move then: columns 1 and
        // 2 go right, 3 and 4 go left. Standing still fails here too.
        if (heading == 0) {
            EXPECT_EQ(now, column <= 2 ? 1 : -1) << "first towards the far side";
        }
        // A turn is a change of sign against the last real movement; a frame without movement
        // leaves the heading as it was.
        if (heading != 0 && now != heading) turns.push_back(frame);
        if (now != 0) heading = now;
        lastX = x;
    }
    ASSERT_GE(turns.size(), 1u);
    // Only gaps between turns are compared, as the first leg starts from the tile's column and not
    // from an edge, and so is shorter.
    for (size_t i = 1; i < turns.size(); ++i) EXPECT_NEAR(turns[i] - turns[i - 1], legFrames, 1.5f);

    // Tapped, it stops where it is.
    tapAt(centreOf(board, sliding));
    ASSERT_TRUE(sliding->isTaped());
    EXPECT_FALSE(isSliding(sliding));
    const float stoppedAt = sliding->getPositionX();
    const int passed = board->getRowsPassed();
    // Four more rows must pass so that the tapped tile's own row has left and been laid out again.
    // Until the first of them passes, the tile must hold its x.
    for (int i = 0; i < 200 && board->getRowsPassed() < passed + 4; ++i) {
        frames(1);
        tapNextToLeave(board);
        if (board->getRowsPassed() == passed) {
            EXPECT_FLOAT_EQ(sliding->getPositionX(), stoppedAt);
        }
    }
    ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    // Recycled, it is back in its column among the others.
    EXPECT_FLOAT_EQ(sliding->getPositionX(), (column - 1) * tw);
    EXPECT_EQ(sliding->getLocalZOrder(), 0);
    EXPECT_EQ(slidingTile(board), nullptr);
}

TEST_F(ShiftSpeedTest, ASlidingTileHeadsForTheFarSideAndOnlyOneRowSlides) {
    auto* board = dynamic_cast<ImplementContext_Shift*>(play("shift"));
    ASSERT_NE(board, nullptr);
    const float tw = board->getTileSize().width;
    bool seen[5] = {};
    for (int trial = 0; trial < 40; ++trial) {
        // Makes a shift due at once instead of after eight seconds of play; the row laid out next
        // takes it.
        board->doingForTime();
        board->resetRow(7);  // above the screen, never the start row
        BlockSprite* tile = slidingTile(board);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->getY(), 7);
        // Indexed by column 1 to 4, so slot 0 stays unused. The repeated trials are there to let
        // each column come up.
        seen[tile->getX()] = true;
        const float x0 = tile->getPositionX();
        frames(1);
        if (tile->getX() <= 2) {
            EXPECT_GT(tile->getPositionX(), x0);
        } else {
            EXPECT_LT(tile->getPositionX(), x0);
        }
        // The next row laid out does not slide; the slide of the last one stops with its row.
        board->resetRow(6);
        for (const BlockSprite* t : board->tilesOfRow(6)) EXPECT_FALSE(isSliding(t));
        // The slide is ended and x restored by hand, which leaves the raised z-order for the next
        // layout of the row to put back to 0. It also keeps this tile from being found as the
        // sliding one in the next trial.
        tile->stopActionByTag(KeyfallContext::kMoveActionTag);
        tile->setPositionX((tile->getX() - 1) * tw);
        board->resetRow(7);
        EXPECT_EQ(tile->getLocalZOrder(), 0);
    }
    for (int column = 1; column <= 4; ++column) EXPECT_TRUE(seen[column]) << column;
}

TEST_F(ShiftSpeedTest, VariableSpeedJumpsUpBy13ThenDownBy11WithTheHintBefore) {
    for (const char* id : {"variable_speed_1", "variable_speed_2"}) {
        SCOPED_TRACE(id);
        auto* board = dynamic_cast<ImplementContext_Variable_Speed*>(play(id));
        ASSERT_NE(board, nullptr);
        mv::Text* hint = board->getHud()->getHintText();
        tapCurrent(board);
        std::vector<int> jumps, hints;
        std::vector<float> sizes;
        std::vector<std::string> texts;
        uint8_t hintOpacity = hint->getOpacity();
        float speed = board->getSpeed();
        for (int frame = 1; frame <= 1000; ++frame) {
            tapNextToLeave(board);
            frames(1);
            ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING) << frame;
            const float delta = board->getSpeed() - speed;
            speed = board->getSpeed();
            // Ordinary acceleration is far below 1 a frame, so a larger change is a jump.
            if (std::fabs(delta) > 1.f) {
                jumps.push_back(frame);
                // The frame of a jump also takes its ordinary step, which is removed to leave the
                // bare 13 or -11.
                sizes.push_back(delta - MoveContext::kAcceleration);
            }
            // A hint is counted on the frame its opacity leaves 0, so one that stays visible
            // counts once.
            if (hint->getOpacity() > 0 && hintOpacity == 0) {
                hints.push_back(frame);
                texts.push_back(hint->getString());
            }
            hintOpacity = hint->getOpacity();
        }
        // Jumps fall near frames 240, 480, 720 and 960, and their hints 90 frames earlier, near
        // 150, 390, 630 and 870. The fifth hint would come near 1110, after the loop.
        ASSERT_EQ(jumps.size(), 4u);
        ASSERT_EQ(hints.size(), 4u);
        for (size_t k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            const bool up = k % 2 == 0;
            // Every 4 s of play: one frame either way at each edge.
            EXPECT_NEAR(k == 0 ? jumps[0] : jumps[k] - jumps[k - 1], 240, 1);
            EXPECT_NEAR(sizes[k], up ? 13.f : -11.f, 1e-3f);
            EXPECT_NEAR(jumps[k] - hints[k], 90, 1);
            EXPECT_EQ(texts[k], gc_->getTidForKey(up ? "tip_speed_up" : "tip_speed_down"));
        }
        // Two jumps up and two down add 2 * 13 - 2 * 11 = 4 to the steady acceleration.
        EXPECT_NEAR(board->getSpeed(), 27.f + 1000 * MoveContext::kAcceleration + 4.f, 0.01f);
        EXPECT_TRUE(board->isSpeedUpNext());
    }
}

TEST_F(ShiftSpeedTest, AJumpDuringTheClimbAfterAContinueIsKept) {
    // The climb back to the old speed (57) ends at that speed or at the one the board has, the
    // higher: a jump up early in the climb only shortens it; one late in the climb takes the
    // board past the old speed, and the board keeps what it has.
    const struct {
        // After 230 frames no jump has come and the next is about 10 frames into the climb; after
        // 490 two have come, near 240 and 480, and the third is about 230 frames into it. Both
        // cases thus meet a jump up.
        int framesBeforeFail;  // the next jump (up) comes 240 frames of play after the last one
        bool pastOldSpeed;
    } cases[] = {{230, false}, {490, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.framesBeforeFail);
        auto* board = dynamic_cast<ImplementContext_Variable_Speed*>(play("variable_speed_1"));
        ASSERT_NE(board, nullptr);
        tapCurrent(board);
        playFrames(board, c.framesBeforeFail);
        ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);
        ASSERT_TRUE(board->isSpeedUpNext());
        // Fixes the speed the climb aims for, whatever the frames played so far have added.
        board->setSpeed(57.f);
        // A fatal failure inside the helper only leaves the helper, so the wrapper is needed to
        // end the test as well.
        ASSERT_NO_FATAL_FAILURE(failAndContinue(board));
        const float step = board->getResumeStep();
        tapCurrent(board);

        int jumpAt = -1, endAt = -1;
        float before = 0.f;
        for (int frame = 1; frame <= MoveContext::kResumeFrames && endAt < 0; ++frame) {
            before = board->getSpeed();
            tapNextToLeave(board);
            frames(1);
            ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING) << frame;
            if (board->getSpeed() - before > 1.f) jumpAt = frame;
            // A resume speed of 0 marks the end of the climb. The loop stops there, so before
            // still holds the speed ahead of that last frame.
            if (board->getResumeSpeed() == 0.f) endAt = frame;
        }
        ASSERT_GT(jumpAt, 0);
        ASSERT_GT(endAt, 0);
        const float climbed = board->getSpeed();
        if (c.pastOldSpeed) {
            // The jump's frame takes its step of the climb too, and that ends it.
            EXPECT_EQ(endAt, jumpAt);
            // No acceleration is in this sum: a climbing frame takes the climb's step in its
            // place.
            EXPECT_NEAR(climbed, before + ImplementContext_Variable_Speed::kSpeedUp + step, 1e-3f);
            EXPECT_GT(climbed, 57.f + 5.f);
        } else {
            EXPECT_GT(endAt, jumpAt);
            EXPECT_FLOAT_EQ(climbed, 57.f);
        }
        frames(1);
        // Ordinary acceleration takes over on the first frame after the climb.
        EXPECT_NEAR(board->getSpeed(), climbed + MoveContext::kAcceleration, 1e-4f);
    }
}

TEST_F(ShiftSpeedTest, OnlyValue2MakesTheWaitingDarkTilesFlicker) {
    const struct {
        const char* id;
        bool flickers;
    } cases[] = {{"variable_speed_1", false}, {"variable_speed_2", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        KeyfallContext* board = play(c.id);
        ASSERT_NE(board, nullptr);
        tapCurrent(board);
        int changes = 0;
        for (int frame = 0; frame < 300; ++frame) {
            tapNextToLeave(board);
            std::vector<mv::Color4F> before;
            std::vector<mv::Vec2> where;
            for (const BlockSprite* t : board->getBlocks()) {
                before.push_back(t->getBlockColor());
                where.push_back(t->getPosition());
            }
            frames(1);
            // Tiles are matched with the snapshot by index, which relies on the list keeping its
            // order over the frame. Scrolling moves the layer and not the tile within it, so a
            // changed position means the row was laid out again.
            for (size_t i = 0; i < board->getBlocks().size(); ++i) {
                const BlockSprite* t = board->getBlocks()[i];
                // Only a waiting dark tile whose row was not laid out again this frame.
                if (!t->canTap() || t->isTaped() || t->getPosition() != where[i]) continue;
                if (t->getBlockColor() == before[i]) continue;
                ++changes;
                // One past the last palette entry, which is also what the search returns for a
                // colour that is not in the palette.
                const auto* end = tile_colors::kPalette + tile_colors::kPaletteSize;
                EXPECT_NE(std::find(tile_colors::kPalette, end, t->getBlockColor()), end);
                EXPECT_EQ(t->getBlockColor().a, 1.f);
            }
        }
        if (c.flickers) {
            // Changes are summed over all waiting tiles and 300 frames, so this bound asks for
            // repeated flicker and not for a rate per tile.
            EXPECT_GT(changes, 30);
        } else {
            EXPECT_EQ(changes, 0);
        }
    }
}

}  // namespace
}  // namespace board_test
