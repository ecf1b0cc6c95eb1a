// The reward popup: its coins count the badge up from the balance before the reward to the
// balance after it, a second reward while it is open starts the flight again from the new
// balance, and the popup closes only when every coin has landed, never one of a later reward.

#include <algorithm>

#include "collection/NODE_Token.h"
#include "collection_env.h"
#include "controller/common_function.h"

namespace collection_test {
namespace {

constexpr int kPopupKey = GAME_UI_REWARD_GET * 100;

class RewardPopup : public CollectionTest {
protected:
    int badge() { return std::stoi(textOf("reward_get/reward_token/num")); }

    // Follows one flight frame by frame until the popup is no longer registered: the badge
    // never goes down, each landed coin adds its share, and the popup is still there when the
    // last coin lands.
    void followFlight(UI_RewardGet* p, int from, int amount) {
        const int count = p->getCoinCount();
        int last = from;
        for (int i = 0; i < 60 * 8 && UIManage::getInstance()->getUI(kPopupKey) == p; ++i) {
            frames(1);
            if (UIManage::getInstance()->getUI(kPopupKey) != p) break;
            const int arrived = p->getArrivedCount();
            const int shown = std::stoi(textOf("reward_get/reward_token/num"));
            EXPECT_GE(shown, last);
            last = shown;
            // coins land in any order; the one that carries the remainder may be among them
            const int extra = shown - from - arrived * (amount / count);
            if (arrived == count)
                EXPECT_EQ(shown, from + amount);
            else
                EXPECT_TRUE(extra == 0 || extra == amount % count) << arrived << " of " << count;
        }
        EXPECT_EQ(last, from + amount);
        EXPECT_EQ(p->getArrivedCount(), count);
    }
};

TEST_F(RewardPopup, CoinsCountTheBadgeUpToTheBalanceAndClosesAfterTheLast) {
    // a few coin counts (the seed picks them) and amounts that do not divide evenly
    for (int amount : {500, 200, 1000, 7}) {
        const int before = gc_->getToken();
        gc_->addTokenForReward(amount, false);
        UI_RewardGet* p = popup();
        ASSERT_NE(p, nullptr);
        EXPECT_GE(p->getCoinCount(), 10);
        EXPECT_LE(p->getCoinCount(), 15);
        EXPECT_EQ(badge(), before);
        frames(1);
        // the balance notifications that came with the reward do not show on the count
        EXPECT_EQ(badge(), before);
        followFlight(p, before, amount);
        waitForPopupToClose();
        EXPECT_EQ(textOf("token_badge/num"), std::to_string(gc_->getToken()));
    }
}

// A gift's popup covers the screen with its own dimmed backdrop and card. A tap on the backdrop
// brings the coins home at once, though not in the first moment (the second tap of a double
// tap on the gift button); a reward without a box shows only its coins and takes no taps.
TEST_F(RewardPopup, AGiftHasItsOwnCardAndATapBesideItBringsTheCoinsHome) {
    const int before = gc_->getToken();
    gc_->addTokenForReward(500, true);
    ASSERT_NE(popup(), nullptr);
    EXPECT_TRUE(shown("reward_get/Panel/card"));
    EXPECT_TRUE(shown("reward_get/box_node"));
    frames(6);
    tapAt(mv::Vec2(40, 300));  // too soon: part of the tap that opened the gift
    EXPECT_NE(popup(), nullptr);
    runFor(UI_RewardGet::kTapSkipsAfter);
    tapAt(mv::Vec2(40, 300));
    runFor(0.5f);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(gc_->getToken(), before + 500);
    EXPECT_EQ(textOf("token_badge/num"), std::to_string(before + 500));

    gc_->addTokenForReward(100, false);
    ASSERT_NE(popup(), nullptr);
    EXPECT_FALSE(shown("reward_get/Panel"));
    EXPECT_FALSE(shown("reward_get/box_node"));
    waitForPopupToClose();
}

TEST_F(RewardPopup, TheShareOfEachCoinAndTheRemainderOnTheLast) {
    // 500 in 12 coins: eleven bring 41, the twelfth 41 + 8
    for (uint64_t seed = 1; seed < 200; ++seed) {
        common_function::instance()->setRandomSeed(seed);
        gc_->addTokenForReward(500, false);
        if (popup()->getCoinCount() == 12) break;
        popup()->removeUI();
        frames(1);
    }
    UI_RewardGet* p = popup();
    ASSERT_EQ(p->getCoinCount(), 12);
    const int before = gc_->getToken() - 500;
    for (int i = 0; i < 60 * 5 && p->getArrivedCount() < 11; ++i) frames(1);
    // eleven coins home: 41 each, plus 8 if the twelfth (they land in any order) is among them
    const int eleven = p->getShownTokens() - before;
    EXPECT_TRUE(eleven == 11 * 41 || eleven == 11 * 41 + 8) << eleven;
    for (int i = 0; i < 60 * 5 && p->getArrivedCount() < 12; ++i) frames(1);
    EXPECT_EQ(p->getShownTokens(), before + 500);
}

TEST_F(RewardPopup, ASecondRewardStartsTheFlightAgainFromTheNewBalance) {
    // two task rewards a second apart; then a gift right after a video
    const int start = gc_->getToken();
    gc_->addTokenForReward(500, false);
    UI_RewardGet* p = popup();
    ASSERT_NE(p, nullptr);
    runFor(1.6f);  // some coins are home
    gc_->addTokenForReward(300, false);
    EXPECT_EQ(popup(), p);  // the same popup
    EXPECT_EQ(p->getArrivedCount(), 0);
    EXPECT_EQ(badge(), start + 500);
    followFlight(p, start + 500, 300);

    const int next = gc_->getToken();
    gc_->addTokenForReward(500, true);
    p = popup();
    ASSERT_NE(p, nullptr);
    frames(5);
    gc_->addTokenForReward(200, true);
    followFlight(p, next + 500, 200);
    waitForPopupToClose();
    EXPECT_EQ(textOf("token_badge/num"), std::to_string(gc_->getToken()));
}

TEST_F(RewardPopup, ARewardInThePausesBeforeClosingKeepsThePopupUntilItsOwnCoinsLand) {
    gc_->addTokenForReward(100, false);
    UI_RewardGet* first = popup();
    ASSERT_NE(first, nullptr);
    // all coins home: the popup waits half a second before it goes
    for (int i = 0; i < 60 * 5 && first->getArrivedCount() < first->getCoinCount(); ++i) frames(1);
    frames(2);
    ASSERT_EQ(popup(), first);
    gc_->addTokenForReward(300, false);
    runFor(1.0f);  // long past the first flight's close
    EXPECT_EQ(popup(), first);
    EXPECT_LT(first->getArrivedCount(), first->getCoinCount());

    // the popup is on its way out: a new reward gets a new popup, which the old one's
    // remaining steps leave alone
    waitForPopupToClose(6.f);
    gc_->addTokenForReward(100, false);
    UI_RewardGet* second = popup();
    ASSERT_NE(second, nullptr);
    for (int i = 0; i < 60 * 5 && second->getArrivedCount() < second->getCoinCount(); ++i) {
        EXPECT_EQ(popup(), second);
        frames(1);
    }
    gc_->addTokenForReward(50, false);
    UI_RewardGet* third = popup();
    ASSERT_NE(third, nullptr);
    // closing the popup on its own is a close of this one only
    UIManage::getInstance()->closeUI(GAME_UI_REWARD_GET, 0);
    gc_->addTokenForReward(60, false);
    UI_RewardGet* fourth = popup();
    ASSERT_NE(fourth, nullptr);
    EXPECT_NE(fourth, third);
    for (int i = 0; i < 60 * 5 && fourth->getArrivedCount() < fourth->getCoinCount(); ++i) {
        EXPECT_EQ(popup(), fourth);
        frames(1);
    }
    waitForPopupToClose();
    EXPECT_EQ(textOf("token_badge/num"), std::to_string(gc_->getToken()));
}

}  // namespace
}  // namespace collection_test
