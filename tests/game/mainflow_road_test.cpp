// The whole road through the screens alone, as a player (or the driver) goes it: start-up, the
// start button, a mode with several variants, a variant from the ring, a game, the result page,
// play again, and back to the main scene.

#include "mainflow_env.h"

#include "controller/common_function.h"
#include "engine/ui/PageView.h"
#include "screens/SCENE_Main.h"

namespace mainflow_test {
namespace {

using Road = MainFlowTest;

TEST_F(Road, FromStartUpThroughAClassicGameAndBack) {
    // start-up: the main scene, with the sign-in screen over it when there is one to dismiss
    mv::Director::getInstance()->reset();
    mv::Scene* scene = gc_->toScene(SCENE_TYPE_MAIN);
    ASSERT_NE(scene, nullptr);
    UIManage::getInstance()->showUIToParent(GAME_UI_DAY_SIGN, scene, true);
    runFor(1.0f);
    ASSERT_TRUE(registered(GAME_UI_DAY_SIGN * 100));
    tapNode("day_sign/ok_btn");
    EXPECT_EQ(gc_->getToken(), 200);
    runFor(5.0f);  // the coins have flown in and the popup has gone
    EXPECT_EQ(screenKeys(), (std::vector<int>{100, 1600}));
    auto* main =
        dynamic_cast<SCENE_Main*>(UIManage::getInstance()->getUI(GAME_UI_SCENE_MAIN * 100));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->getPageView()->getCurrentPageIndex(), 0);

    tapNode("startBtn");
    runFor(0.5f);
    EXPECT_EQ(main->getPageView()->getCurrentPageIndex(), 1);

    tapNode("stage_Classic/Panel");
    runFor(0.5f);
    ASSERT_TRUE(registered(GAME_UI_STAGE_SELECT * 100));
    const int tokensBefore = gc_->getToken();
    tapNode("classic_25");
    runFor(1.0f);
    ASSERT_NE(board(), nullptr);
    EXPECT_EQ(gc_->getGameId(), "classic_25");

    // twenty-five correct taps finish the game
    for (int i = 0; i < 40 && board() && board()->getGameState() != GAME_STATE_OVER; ++i)
        tapTile(true);
    runFor(2.0f);
    ASSERT_TRUE(registered(GAME_UI_RESULT * 100));
    const double time = gc_->getLastScore();
    EXPECT_GT(time, 0);
    EXPECT_EQ(textOf("current_score"), common_function::instance()->scoreFormat(time, "Classic"));
    EXPECT_EQ(textOf("best_score"), gc_->getTidForKey("NEW BEST"));
    EXPECT_EQ(textOf("add_num"), "+" + std::to_string(gc_->getLastTapCount()));
    EXPECT_EQ(gc_->getToken(), tokensBefore + gc_->getLastTapCount());
    EXPECT_EQ(textOf("game_type"), gc_->getTidForKey("Classic"));
    EXPECT_EQ(textOf("game_subtype"), "25 tiles");  // a bare number is labelled
    // the main page waits hidden under the full page
    EXPECT_FALSE(node("stageContext")->isVisible());

    // play again, fail at once: no time, the best stays as it was
    runFor(1.0f);
    tapNode("start_again_btn");
    runFor(1.0f);
    ASSERT_NE(board(), nullptr);
    EXPECT_EQ(gc_->getGameId(), "classic_25");
    tapTile(true);
    tapTile(false);
    runFor(2.0f);
    ASSERT_TRUE(registered(GAME_UI_RESULT * 100));
    EXPECT_EQ(textOf("current_score"), gc_->getTidForKey("game_fail"));
    EXPECT_EQ(textOf("best_score"),
              "Best " + common_function::instance()->scoreFormat(time, "Classic"));

    // home: the result page goes and the grid the player left is back
    runFor(1.0f);
    tapNode("back_btn");
    runFor(1.0f);
    EXPECT_FALSE(registered(GAME_UI_RESULT * 100));
    EXPECT_TRUE(node("stageContext")->isVisible());
    EXPECT_TRUE(node("topPanel")->isVisible());
    main = dynamic_cast<SCENE_Main*>(UIManage::getInstance()->getUI(GAME_UI_SCENE_MAIN * 100));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->getPageView()->getCurrentPageIndex(), 1);
}

}  // namespace
}  // namespace mainflow_test
