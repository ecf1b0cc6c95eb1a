// The free-gift screen: the five gifts of a day with their waits and amounts, the countdown on
// the gift button, "No more gifts today", a double tap, and the role of its third button.

#include "collection/UI_Reward.h"
#include "collection_env.h"

#include "controller/common_function.h"
#include "engine/platform/HostBridge.h"

namespace collection_test {
namespace {

constexpr int kGiftKey = GAME_UI_REWARD * 100;

class FreeGift : public CollectionTest {
protected:
    // The badge's way in.
    void openFromBadge() {
        tapNode("token_badge/btn_token");
        runFor(0.5f);
        ASSERT_TRUE(registered(kGiftKey));
    }
    std::string giftText() {
        frames(1);
        return textOf("free_gift/time_text");
    }
};

TEST_F(FreeGift, FiveGiftsADayWithTheirWaitsThenNoMore) {
    const struct {
        int wait;
        int tokens;
    } gifts[] = {{600, 200}, {900, 200}, {3600, 500}, {7200, 500}, {14400, 1000}};
    openFromBadge();
    const std::string ready = gc_->getTidForKey("free_gift");
    for (const auto& g : gifts) {
        EXPECT_EQ(giftText(), common_function::instance()->formatTime(g.wait)) << g.wait;
        mv::Clock::advance(g.wait - 20);
        EXPECT_EQ(giftText(), "00:20");
        // too early: the button pays nothing
        int before = gc_->getToken();
        tapNode("free_gift/free_gift_btn");
        EXPECT_EQ(gc_->getToken(), before);
        mv::Clock::advance(20);
        EXPECT_EQ(giftText(), ready);
        // a double tap pays the gift once
        tapNode("free_gift/free_gift_btn");
        tapNode("free_gift/free_gift_btn");
        EXPECT_EQ(gc_->getToken(), before + g.tokens) << g.wait;
        ASSERT_NE(popup(), nullptr);
        EXPECT_TRUE(node("reward_get/box_node")->isVisible());  // gifts come in a box
        EXPECT_EQ(textOf("reward_get/token_num"), "\u00d7" + std::to_string(g.tokens));
        waitForPopupToClose();
    }
    EXPECT_EQ(giftText(), gc_->getTidForKey("no_more_gift"));
    EXPECT_EQ(giftText(), "No more gifts today");
    EXPECT_FALSE(node("free_gift/watch_image")->isVisible());
    mv::Clock::advance(86400 / 2);
    const int before = gc_->getToken();
    tapNode("free_gift/free_gift_btn");
    EXPECT_EQ(gc_->getToken(), before);
    EXPECT_EQ(gc_->getTaskStatus(3), 1);  // three gifts finished the gift task
}

TEST_F(FreeGift, TheBoxWobblesOnlyWhileAGiftIsReady) {
    openFromBadge();
    EXPECT_EQ(node("free_gift/box")->getNumberOfRunningActions(), 0u);
    UIManage::getInstance()->removeUI(GAME_UI_REWARD, 0);
    runFor(0.5f);
    mv::Clock::advance(600);
    openFromBadge();
    EXPECT_EQ(node("free_gift/box")->getNumberOfRunningActions(), 1u);
}

TEST_F(FreeGift, TheThirdButtonOffersTheReviewThenTheTasks) {
    // The review is offered from the second day on, where the host can open the store;
    // otherwise the tasks while one is still open. Tasks collected so far stay collected from
    // case to case.
    const struct {
        bool store;
        bool dayOld;
        int tasksCollected;
        const char* name;
        const char* hintKey;
    } cases[] = {
        {true, false, 0, "task_btn", "to_finish_task"},
        {true, true, 0, "comment_btn", "reward_for_comment"},
        {false, true, 0, "task_btn", "to_finish_task"},
        {true, false, 4, "task_btn", "to_finish_task"},
        {true, true, 5, "comment_btn", "reward_for_comment"},
        {false, true, 5, "task_finish_btn", "all_task_have_been_finished"},
        {true, false, 5, "task_finish_btn", "all_task_have_been_finished"},
    };
    const long long start = mv::Clock::now();
    for (const auto& c : cases) {
        for (int id = 1; id <= c.tasksCollected; ++id) {
            gc_->checkTask(id, 100);
            gc_->getTaskReward(id);
        }
        waitForPopupToClose();
        mv::Clock::set(start + (c.dayOld ? 86400 + 7200 : 0));
        mv::HostBridge::getInstance().unregisterAll();
        if (c.store)
            mv::HostBridge::getInstance().registerMethod("toStoreStatic", "()V",
                                                         [](const std::vector<int64_t>&) {});
        openFromBadge();
        EXPECT_NE(node("free_gift/" + std::string(c.name)), nullptr) << c.name;
        EXPECT_EQ(textOf("free_gift/hint"), gc_->getTidForKey(c.hintKey)) << c.name;
        UIManage::getInstance()->removeUI(GAME_UI_REWARD, 0);
        runFor(0.5f);
    }
    mv::HostBridge::getInstance().unregisterAll();
}

TEST_F(FreeGift, TheTaskButtonOpensTheTasks) {
    openFromBadge();
    tapNode("free_gift/task_btn");
    runFor(0.5f);
    EXPECT_TRUE(registered(GAME_UI_TASK * 100));
    EXPECT_TRUE(registered(kGiftKey));
}

TEST_F(FreeGift, ATapBesideTheCardClosesIt) {
    openFromBadge();
    tapAt(mv::Vec2(40, 40));
    EXPECT_FALSE(registered(kGiftKey));
}

}  // namespace
}  // namespace collection_test
