// Candlelight: every miss, wrong tap or tile let through, darkens the board by a tenth; the
// candle burns lower and its flame shrinks; the tenth miss ends the game for good.

#include "board_env.h"

#include "board/MoveContext.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "modes/ImplementContext_Zhuguang.h"

namespace board_test {
namespace {

class CandleTest : public BoardTest {
protected:
    ImplementContext_Zhuguang* playCandle() {
        return dynamic_cast<ImplementContext_Zhuguang*>(play("candlelight"));
    }

    // A light tile whose centre on screen is a wrong tap; tapped there.
    void tapLight(const KeyfallContext* board) {
        mv::Vec2 point;
        BlockSprite* light = nullptr;
        ASSERT_TRUE(wrongTapPoint(board, &point, &light));
        tapAt(point);
        EXPECT_TRUE(light->isTapedError());
    }
};

TEST_F(CandleTest, TheDarknessCoversTheTilesButNotTheCandleAndEveryNodeHasItsName) {
    ImplementContext_Zhuguang* board = playCandle();
    ASSERT_NE(board, nullptr);
    const mv::Size window = mv::Director::getInstance()->getVisibleSize();
    const std::vector<mv::Node*>& children = board->getChildren();
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[0], board->getBlockLayer());
    EXPECT_EQ(children[1], board->getDarkLayer());
    EXPECT_EQ(children[2], board->getFlame());
    EXPECT_EQ(children[3], board->getCandle());
    EXPECT_EQ(board->getChildByName("candle_dark_layer"), board->getDarkLayer());
    EXPECT_EQ(board->getChildByName("candle_flame"), board->getFlame());
    EXPECT_EQ(board->getChildByName("candle"), board->getCandle());
    EXPECT_EQ(board->getDarkLayer()->getOpacity(), 0);
    EXPECT_EQ(board->getDarkLayer()->getContentSize().width, window.width);
    EXPECT_EQ(board->getDarkLayer()->getContentSize().height, window.height);
    const mv::Vec2 place(window.width - 200.f, window.height - 400.f);
    EXPECT_EQ(board->getFlame()->getPosition(), place);
    EXPECT_EQ(board->getCandle()->getPosition(), place);
    EXPECT_EQ(board->getCandle()->getSpriteFrameName(), "res/images/image_candle_1.png");
    EXPECT_FLOAT_EQ(board->getFlame()->getStartSize(), 600.f);  // until play starts
}

TEST_F(CandleTest, EachMissDarkensByATenthAndTheTenthEndsTheGameForGood) {
    ImplementContext_Zhuguang* board = playCandle();
    ASSERT_NE(board, nullptr);
    tapCurrent(board);
    // Misses in a mix: wrong taps and dark tiles let through.
    const struct {
        uint8_t opacity;
        const char* candle;
    } after[] = {{25, "1"},  {51, "1"},  {76, "2"},  {102, "2"}, {127, "3"},
                 {153, "3"}, {178, "3"}, {204, "4"}, {229, "4"}, {255, "4"}};
    for (int miss = 1; miss <= 10; ++miss) {
        SCOPED_TRACE(miss);
        const float y = board->getBlockLayer()->getPositionY();
        if (miss % 2 == 1) {
            tapLight(board);
        } else {
            // No taps until a dark tile has gone: it blinks, its row counts once, the board
            // scrolls on.
            int reported = 0;
            for (const BlockSprite* t : board->getBlocks()) reported += t->isCheckDrag();
            const float before = board->getDarkness();
            for (int i = 0; i < 200 && board->getDarkness() == before; ++i) frames(1);
            int nowReported = 0;
            for (const BlockSprite* t : board->getBlocks()) nowReported += t->isCheckDrag();
            EXPECT_EQ(nowReported - reported, 4);  // one whole row
        }
        EXPECT_FLOAT_EQ(board->getDarkness(), 25.5f * miss);
        EXPECT_EQ(board->getDarkLayer()->getOpacity(), after[miss - 1].opacity);
        // The darkness is drawn as the shade of what lies under it: the tiles and the sky behind
        // the board (the play screen's first child), not the in-game screen.
        const uint8_t lit = static_cast<uint8_t>(255 - after[miss - 1].opacity);
        const mv::Color3B shade(lit, lit, lit);
        EXPECT_EQ(board->getBlocks().front()->getDisplayedColor(), shade);
        EXPECT_EQ(board->getParent()->getChildren().front()->getDisplayedColor(), shade);
        if (miss < 10) {
            ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);
            frames(1);
            EXPECT_LT(board->getBlockLayer()->getPositionY(), y);
            EXPECT_EQ(board->getCandle()->getSpriteFrameName(),
                      std::string("res/images/image_candle_") + after[miss - 1].candle + ".png");
            EXPECT_FLOAT_EQ(board->getFlame()->getStartSize(),
                            (255.f - 25.5f * miss) / 255.f * 500.f);
            // The darkness is only ever added: a frame changes nothing.
            EXPECT_FLOAT_EQ(board->getDarkness(), 25.5f * miss);
            playFrames(board, 20);  // clean play between misses
        }
    }
    EXPECT_EQ(board->getGameState(), GAME_STATE_OVER);
    EXPECT_EQ(board->getGameResult(), GAME_RESULT_END);
    const int taps = board->getTapCount();
    // No continue: after 1.0 s the controller records the game.
    runFor(0.9f);
    EXPECT_EQ(gc_->getLastTapCount(), 0);
    EXPECT_EQ(UIManage::getInstance()->getUI(GAME_UI_OVER_DIALOG * 100), nullptr);
    runFor(0.2f);
    EXPECT_EQ(gc_->getLastTapCount(), taps);
    EXPECT_EQ(UIManage::getInstance()->getUI(GAME_UI_OVER_DIALOG * 100), nullptr);
}

TEST_F(CandleTest, TheCandlePictureFollowsTheLightThatIsLeft) {
    const struct {
        float light;
        const char* frame;
    } cases[] = {{1.f, "1"},  {0.76f, "1"}, {0.75f, "2"}, {0.51f, "2"},
                 {0.5f, "3"}, {0.26f, "3"}, {0.25f, "4"}, {0.f, "4"}};
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(ImplementContext_Zhuguang::candleFrameFor(c.light)),
                  std::string("res/images/image_candle_") + c.frame + ".png")
            << c.light;
    }
}

// The flame is resized, never restarted: a restart kills every particle, and a flame restarted
// every frame never shows.
TEST_F(CandleTest, TheFlameKeepsBurningWhileItShrinks) {
    ImplementContext_Zhuguang* board = playCandle();
    ASSERT_NE(board, nullptr);
    mv::ParticleSystem* flame = board->getFlame();
    tapCurrent(board);
    playFrames(board, 60);
    EXPECT_FLOAT_EQ(flame->getStartSize(), 500.f);
    const size_t burning = flame->getParticleCount();
    EXPECT_GT(burning, 10u);
    for (int miss = 0; miss < 3; ++miss) {
        tapLight(board);
        playFrames(board, 1);
        EXPECT_GE(flame->getParticleCount(), burning - 2);
        EXPECT_TRUE(flame->isActive());
        playFrames(board, 10);
    }
    EXPECT_FLOAT_EQ(flame->getStartSize(), (255.f - 3 * 25.5f) / 255.f * 500.f);
    EXPECT_GT(flame->getParticleCount(), 10u);
}

// The flame is drawn through a canvas that cuts off whatever lies outside it: every dot must
// stay inside, at full light and as the flame shrinks (its small dots rise further than they
// are wide, so the canvas must reach higher above the candle than its size alone).
TEST_F(CandleTest, EveryFlameDotStaysInsideItsCanvasAsTheFlameShrinks) {
    ImplementContext_Zhuguang* board = playCandle();
    ASSERT_NE(board, nullptr);
    mv::ParticleSystem* flame = board->getFlame();
    ASSERT_NE(flame, nullptr);
    tapCurrent(board);
    for (int miss = 0; miss <= 8; ++miss) {
        if (miss > 0) tapLight(board);
        for (int frame = 0; frame < 60; ++frame) {
            playFrames(board, 1);
            const mv::Rect canvas = flame->getCanvasArea();
            const mv::Rect reach = flame->getParticleReach();
            if (reach.size.width <= 0) continue;
            ASSERT_GE(reach.getMinX(), canvas.getMinX()) << "miss " << miss << " frame " << frame;
            ASSERT_GE(reach.getMinY(), canvas.getMinY()) << "miss " << miss << " frame " << frame;
            ASSERT_LE(reach.getMaxX(), canvas.getMaxX()) << "miss " << miss << " frame " << frame;
            ASSERT_LE(reach.getMaxY(), canvas.getMaxY()) << "miss " << miss << " frame " << frame;
        }
    }
}

}  // namespace
}  // namespace board_test
