// The modes that hide the board from the player: Flash's black layer and Cloudy's drifting cloud.
// Play goes on underneath both, and neither takes a touch.

#include "board_env.h"

#include <cmath>

#include "board/UI_Game.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "modes/ImplementContext_Cloudy.h"
#include "modes/ImplementContext_Flash.h"

namespace board_test {
namespace {

class CoverTest : public BoardTest {
protected:
    // A light tile under `region` with a point in both that no dark tile's generous hit area
    // reaches; null when there is none.
    BlockSprite* lightTileUnder(const KeyfallContext* board, const mv::Rect& region,
                                mv::Vec2& point) {
        const mv::Size& s = board->getTileSize();
        for (BlockSprite* t : board->getBlocks()) {
            if (t->canTap() || t->isTapedError()) continue;
            for (float fx : {0.5f, 0.2f, 0.8f}) {
                for (float fy : {0.5f, 0.2f, 0.8f}) {
                    const mv::Vec2 p =
                        worldOrigin(board, t) + mv::Vec2(fx * s.width, fy * s.height);
                    if (!region.containsPoint(p) || p.y < s.height / 2 || p.y > 2.5f * s.height)
                        continue;
                    bool reached = false;
                    for (const BlockSprite* d : board->getBlocks()) {
                        if (!d->canTap() || d->isTaped()) continue;
                        const mv::Vec2 o =
                            worldOrigin(board, d) - mv::Vec2(s.width / 2, s.height / 2);
                        reached = reached || mv::Rect(o, s * 2.f).containsPoint(p);
                    }
                    if (reached) continue;
                    point = p;
                    return t;
                }
            }
        }
        return nullptr;
    }
    static mv::Rect onScreen(const mv::Node* node) {
        const mv::Size& size = node->getContentSize();
        return node->getNodeToWorldTransform().apply(mv::Rect(0.f, 0.f, size.width, size.height));
    }
};

TEST_F(CoverTest, FlashBlacksTheBoardOutEveryTenSecondsForOnePointThreeSeconds) {
    auto* board = dynamic_cast<ImplementContext_Flash*>(play("flash"));
    ASSERT_NE(board, nullptr);
    const std::string tip = gc_->getTidForKey("tip_flash");
    mv::Text* hint = board->getHud()->getHintText();
    tapCurrent(board);

    // The warning at 8.5 s, the black layer at 10 s (one frame either way).
    int hintAt = -1, shownAt = -1;
    for (int f = 1; f <= 700 && shownAt < 0; ++f) {
        playFrames(board, 1);
        ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING) << "frame " << f;
        if (hintAt < 0 && hint->getString() == tip) hintAt = f;
        if (board->getFlashLayer()) shownAt = f;
    }
    EXPECT_NEAR(hintAt, 510, 1);
    ASSERT_NEAR(shownAt, 600, 1);

    mv::ColorLayer* black = board->getFlashLayer();
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->getName(), ImplementContext_Flash::kLayerName);
    EXPECT_EQ(black->getParent(), board);
    EXPECT_GT(black->getLocalZOrder(), board->getBlockLayer()->getLocalZOrder());
    EXPECT_EQ(onScreen(black), mv::Rect(mv::Vec2(), mv::Director::getInstance()->getVisibleSize()));
    EXPECT_EQ(black->getColor(), mv::Color3B(0, 0, 0));

    // It fades in to full black, blinks, and is gone 1.3 s after it came; the board scrolls on
    // under it and taps count.
    const float layerY = board->getBlockLayer()->getPositionY();
    const int taps = board->getTapCount();
    int opaqueAt = -1, goneAt = -1, blinks = 0;
    bool wasVisible = true;
    uint8_t lastOpacity = black->getOpacity();
    for (int f = 1; f <= 120 && goneAt < 0; ++f) {
        playFrames(board, 1);
        ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING) << "frame " << f;
        mv::ColorLayer* now = board->getFlashLayer();
        if (!now) {
            goneAt = f;
            break;
        }
        ASSERT_EQ(now, black);
        if (opaqueAt < 0) {
            EXPECT_GE(black->getOpacity(), lastOpacity);
            if (black->getOpacity() == 255) opaqueAt = f;
        }
        lastOpacity = black->getOpacity();
        if (wasVisible && !black->isVisible()) ++blinks;
        wasVisible = black->isVisible();
    }
    EXPECT_NEAR(opaqueAt, 54, 1);
    EXPECT_NEAR(goneAt, 78, 1);
    EXPECT_EQ(blinks, 3);
    EXPECT_LT(board->getBlockLayer()->getPositionY(), layerY - 40 * MoveContext::kBaseSpeed);
    EXPECT_GT(board->getTapCount(), taps);

    // In the dark a light tile still fails the game.
    board->doingForTime();
    frames(30);
    ASSERT_NE(board->getFlashLayer(), nullptr);
    mv::Vec2 point;
    BlockSprite* light = nullptr;
    ASSERT_TRUE(wrongTapPoint(board, &point, &light));
    tapAt(point);
    EXPECT_EQ(board->getGameState(), GAME_STATE_OVER);
    EXPECT_EQ(board->getGameResult(), GAME_RESULT_FAIL);
    EXPECT_TRUE(light->isTapedError());
}

TEST_F(CoverTest, TheCloudDriftsItsRouteFromTheBottomEdgeBeforePlayAndAfterTheEnd) {
    auto* board = dynamic_cast<ImplementContext_Cloudy*>(play("cloudy"));
    ASSERT_NE(board, nullptr);
    mv::Sprite* cloud = board->getCloud();
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->getName(), ImplementContext_Cloudy::kCloudName);
    EXPECT_EQ(cloud->getParent(), board);
    EXPECT_GT(cloud->getLocalZOrder(), board->getBlockLayer()->getLocalZOrder());
    const mv::Size window = mv::Director::getInstance()->getVisibleSize();
    EXPECT_EQ(cloud->getPosition(), mv::Vec2(window.width / 2, 0.f));

    // Two rounds of the route while the board waits for its first tap; every leg ends where
    // it should, one frame either way. A round lasts 8.3 s.
    double end = 0.0;
    float from = 0.f;
    int frame = 0;
    for (int round = 0; round < 2; ++round) {
        for (const ImplementContext_Cloudy::Leg& leg : ImplementContext_Cloudy::kRoute) {
            end += leg.seconds;
            const int target = static_cast<int>(std::lround(end * 60.0));
            frames(target - frame);
            frame = target;
            const float perFrame =
                std::fabs(leg.height - from) * window.height / leg.seconds * kFrame;
            EXPECT_NEAR(cloud->getPositionY(), leg.height * window.height, perFrame + 0.5f)
                << "round " << round << " at " << end << " s";
            EXPECT_FLOAT_EQ(cloud->getPositionX(), window.width / 2);
            from = leg.height;
        }
    }
    EXPECT_NEAR(end, 16.6, 1e-6);
    EXPECT_EQ(board->getGameState(), GAME_STATE_READY);

    // After the end it drifts on.
    tapCurrent(board);
    board->gameOver(GAME_RESULT_FAIL);
    const float y = cloud->getPositionY();
    frames(10);
    EXPECT_NE(cloud->getPositionY(), y);
}

TEST_F(CoverTest, TouchesGoThroughTheCloudToTheTilesUnderIt) {
    auto* board = dynamic_cast<ImplementContext_Cloudy*>(play("cloudy"));
    ASSERT_NE(board, nullptr);
    mv::Sprite* cloud = board->getCloud();
    ASSERT_NE(cloud, nullptr);

    // The start tile, tapped while the cloud covers it, starts the game.
    BlockSprite* start = darkTile(board, board->getCurrentRow());
    ASSERT_NE(start, nullptr);
    for (int f = 0; f < 600 && !onScreen(cloud).containsPoint(centreOf(board, start)); ++f)
        frames(1);
    ASSERT_TRUE(onScreen(cloud).containsPoint(centreOf(board, start)));
    tapAt(centreOf(board, start));
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    EXPECT_TRUE(start->isTaped());

    // Dark tiles under the cloud take their taps; the others are tapped only as they are about
    // to leave, so they come under the cloud first.
    const float th = board->getTileSize().height;
    const float top = mv::Director::getInstance()->getVisibleSize().height;
    int covered = 0;
    for (int f = 0; f < 600; ++f) {
        const BlockSprite* under = nullptr;
        const BlockSprite* leaving = nullptr;
        for (const BlockSprite* t : board->getBlocks()) {
            if (!t->canTap() || t->isTaped()) continue;
            const mv::Vec2 c = centreOf(board, t);
            if (c.y > 0.f && c.y < top && onScreen(cloud).containsPoint(c)) under = t;
            if (c.y < th / 2) leaving = t;
        }
        if (under) {
            const int taps = board->getTapCount();
            tapAt(centreOf(board, under));
            ASSERT_EQ(board->getTapCount(), taps + 1);
            ASSERT_TRUE(under->isTaped());
            ++covered;
        } else if (leaving) {
            tapAt(centreOf(board, leaving));
        }
        frames(1);
        ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING) << "frame " << f;
    }
    EXPECT_GE(covered, 10);

    // And a light tile under it fails the game as anywhere else.
    BlockSprite* light = nullptr;
    mv::Vec2 point;
    for (int f = 0; f < 600 && !light; ++f) {
        playFrames(board, 1);
        const mv::Rect covered = onScreen(cloud);
        light = lightTileUnder(board, covered, point);
    }
    ASSERT_NE(light, nullptr);
    tapAt(point);
    EXPECT_EQ(board->getGameResult(), GAME_RESULT_FAIL);
    EXPECT_TRUE(light->isTapedError());
}

}  // namespace
}  // namespace board_test
