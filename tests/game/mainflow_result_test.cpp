// The result page: the banner against the best and today's best, the tokens won, the role of
// the multi-purpose button, the gift countdown caption and the touch lock while it comes in.

#include "mainflow_env.h"

#include "controller/common_function.h"
#include "engine/ui/PageView.h"
#include "screens/SCENE_Main.h"
#include "screens/UI_Result.h"

namespace mainflow_test {
namespace {

constexpr int kResultKey = GAME_UI_RESULT * 100;

TEST(MainFlowResultRoles, FirstRoleWhoseConditionHoldsWins) {
    struct Case {
        bool task, gift, song, review;
        const char* name;
        const char* caption;
    } cases[] = {
        {true, true, true, true, "task_btn", "game_end_button_1"},
        {false, true, true, true, "gift_btn", "game_end_button_2"},
        {false, false, true, true, "music_btn", "game_end_button_3"},
        {false, false, false, true, "comment_btn", "game_end_button_4"},
        {false, false, false, false, "share_btn", "game_end_button_5"},
        {true, false, false, false, "task_btn", "game_end_button_1"},
    };
    for (const Case& c : cases) {
        const UI_Result::Role& role = UI_Result::chooseRole(c.task, c.gift, c.song, c.review);
        EXPECT_STREQ(role.name, c.name);
        EXPECT_STREQ(role.captionKey, c.caption);
    }
}

class ResultPage : public MainFlowTest {
protected:
    // One Limit game with `taps` correct taps after the start tile, ended by a wrong tap; the
    // controller records it and the main scene comes back with the result page. Returns the
    // board's score.
    float playLimit(int taps) {
        startGame("limit_15");
        EXPECT_NE(board(), nullptr);
        if (!board()) return 0;
        for (int i = 0; i <= taps; ++i) tapTile(true);
        const float score = board()->getScore();
        tapTile(false);
        runFor(2.0f);  // the end delay and the fade
        EXPECT_TRUE(registered(kResultKey));
        return score;
    }
    UI_Result* result() const {
        return dynamic_cast<UI_Result*>(UIManage::getInstance()->getUI(kResultKey));
    }
};

TEST_F(ResultPage, BannerComparesWithTheBestAndTodaysBestBeforeTheGame) {
    auto* common = common_function::instance();
    const float first = playLimit(6);
    EXPECT_EQ(textOf("best_score"), gc_->getTidForKey("NEW BEST"));
    EXPECT_EQ(textOf("current_score"), common->scoreFormat(first, "Limit"));
    EXPECT_EQ(textOf("add_num"), "+" + std::to_string(gc_->getLastTapCount()));

    // the next day starts with no daily best
    mv::Clock::advance(86400);
    gc_->resetReport();
    const float low = playLimit(1);
    ASSERT_LT(low, first);
    EXPECT_EQ(textOf("best_score"), gc_->getTidForKey("DAILY BEST"));

    const float middle = playLimit(3);
    ASSERT_GT(middle, low);
    ASSERT_LT(middle, first);
    EXPECT_EQ(textOf("best_score"), gc_->getTidForKey("DAILY BEST"));

    // equal to today's best is no record: the all-time best is shown, labelled
    EXPECT_EQ(playLimit(3), middle);
    EXPECT_EQ(textOf("best_score"), "Best " + common->scoreFormat(first, "Limit"));

    // a record lands with the panel shake, which puts the panel back where it was
    playLimit(8);
    EXPECT_EQ(textOf("best_score"), gc_->getTidForKey("NEW BEST"));
    runFor(2.0f);
    mv::Node* panel = mv::findNodeByPath(result(), "rootPanel/Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getPositionX(), 0.f);
    EXPECT_EQ(node("current_score")->getOpacity(), 255);
    EXPECT_EQ(node("best_score")->getOpacity(), 255);
}

TEST_F(ResultPage, AClassicGameWithoutTapsShowsFailAndNoTokens) {
    gc_->setGame("classic_25");
    gc_->gameOver();  // no board: score 0, no taps
    runFor(1.0f);
    ASSERT_TRUE(registered(kResultKey));
    EXPECT_EQ(textOf("current_score"), gc_->getTidForKey("game_fail"));
    EXPECT_EQ(textOf("add_num"), "+0");
    EXPECT_EQ(textOf("game_type"), gc_->getTidForKey("Classic"));
    EXPECT_FALSE(gc_->isFromGame());
}

TEST_F(ResultPage, MultiPurposeButtonTakesTheRoleOfWhatCanBeCollected) {
    playLimit(2);
    const UI_Result::Role& role = UI_Result::chooseRole(gc_->hasNoRewardTask(), gc_->hasFreeGift(),
                                                        gc_->canBuyMusic(), gc_->canOfferReview());
    mv::Node* button = node(role.name);
    ASSERT_NE(button, nullptr) << role.name;
    EXPECT_EQ(button->getTag(), UI_Result::kMultiButtonTag);
    if (std::string(role.name) != "gift_btn") {
        EXPECT_EQ(textOf(std::string(role.name) + "/caption"), gc_->getTidForKey(role.captionKey));
    }
}

TEST_F(ResultPage, GiftCaptionFollowsTheTimeToTheNextGift) {
    struct Case {
        double seconds;
        std::string caption;
    } cases[] = {
        {-1, gc_->getTidForKey("no_more_gift")},
        {0, gc_->getTidForKey("get_gift")},
        {75, "01:15"},
        {3600, "01:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UI_Result::giftCaption(c.seconds), c.caption) << c.seconds;
}

TEST_F(ResultPage, TouchesWaitForTheShowAnimation) {
    gc_->setGame("limit_15");
    gc_->fromGame(true);
    showMain();
    ASSERT_TRUE(registered(kResultKey));
    soundsStarted();

    // while the page comes in, its buttons do nothing, not even click
    tapNode("start_again_btn");
    tapNode("back_btn");
    EXPECT_TRUE(registered(kResultKey));
    EXPECT_TRUE(soundsStarted().empty());
    EXPECT_FALSE(mv::Director::getInstance()->isInTransition());

    runFor(1.0f);
    soundsStarted();
    tapNode("back_btn");
    EXPECT_FALSE(registered(kResultKey));
    EXPECT_FALSE(soundsStarted().empty());
    // closing the full page brings the main page back
    auto* scene =
        dynamic_cast<SCENE_Main*>(UIManage::getInstance()->getUI(GAME_UI_SCENE_MAIN * 100));
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->getPageView()->isVisible());
}

// Each way on from the page, by the name the button carries (the multi-purpose button answers
// to the name of its role): what it asks for, whether the page stays, and the click after it.
TEST_F(ResultPage, EachButtonDoesWhatItsNameSays) {
    struct Case {
        const char* button;
        const char* named;  // the multi-purpose button takes this role's name first
        const char* logged;
        bool pageStays;
    } cases[] = {
        {"share_btn", "task_btn", "创建ui:11", true},
        {"share_btn", "gift_btn", "创建ui:10", true},
        {"share_btn", "music_btn", "创建ui:13", false},
        {"share_btn", "share_btn", "screenshot.png", true},
        {"vedio_btn", nullptr, "jni:showVideo false", true},
        {"random_btn", nullptr, "to scene", false},
        {"back_btn", nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named ? c.named : c.button);
        gc_->setGame("limit_15");
        gc_->fromGame(true);
        showMain();
        runFor(1.0f);  // past the "show" animation
        mv::Node* button = node(c.button);
        ASSERT_NE(button, nullptr);
        if (c.named) button->setName(c.named);
        mv::takeLogLines();
        soundsStarted();

        tapAt(centre(button));
        bool found = c.logged == nullptr;
        for (const std::string& line : mv::takeLogLines())
            found = found || line.find(c.logged) != std::string::npos;
        EXPECT_TRUE(found) << (c.logged ? c.logged : "");
        EXPECT_EQ(registered(kResultKey), c.pageStays);
        EXPECT_FALSE(soundsStarted().empty());
        frames(2);
    }
}

TEST_F(ResultPage, PlayAgainReplaysTheSameGameOnce) {
    playLimit(1);
    runFor(1.0f);
    mv::takeLogLines();
    tapNode("start_again_btn");
    tapNode("start_again_btn");  // a second finger in the same frame
    int switches = 0;
    for (const std::string& line : mv::takeLogLines()) switches += line == "to scene";
    EXPECT_EQ(switches, 1);
    runFor(1.0f);
    EXPECT_EQ(gc_->getGameId(), "limit_15");
    ASSERT_NE(board(), nullptr);
    EXPECT_EQ(board()->getTapCount(), 0);
}

}  // namespace
}  // namespace mainflow_test
