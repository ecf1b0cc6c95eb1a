// The daily sign-in screen: the calendar over consecutive days, a missed day, day 7 and after,
// damaged calendar values for yesterday, the button against the automatic sign-in, and the day
// of a clock far past 2038.

#include "collection/UI_DaySign.h"
#include "collection_env.h"

namespace collection_test {
namespace {

constexpr int kSignKey = GAME_UI_DAY_SIGN * 100;

class SignIn : public CollectionTest {
protected:
    UI_DaySign* screen() const {
        return dynamic_cast<UI_DaySign*>(UIManage::getInstance()->getUI(kSignKey));
    }
    // The start-up's way: over the main scene.
    UI_DaySign* showSignIn() {
        UIManage::getInstance()->showUIToParent(
            GAME_UI_DAY_SIGN, mv::Director::getInstance()->getRunningScene(), true);
        runFor(0.5f);
        return screen();
    }
    // Opens the screen, presses its button and lets the reward fly in; the coins paid.
    int signInByButton() {
        const int before = gc_->getToken();
        if (!showSignIn()) return -1;
        tapNode("day_sign/ok_btn");
        waitForPopupToClose();
        return gc_->getToken() - before;
    }
    void nextDay() { mv::Clock::advance(86400); }
};

TEST_F(SignIn, ConsecutiveDaysClimbTheCalendarAndAMissedDayStartsItAgain) {
    // day by day: a 0 means the day is skipped
    const int paid[] = {100, 200, 200, 300, 300, 0, 100, 200};
    for (int expected : paid) {
        if (expected == 0) {
            nextDay();
            continue;
        }
        EXPECT_FALSE(gc_->isSignToday());
        EXPECT_EQ(signInByButton(), expected);
        EXPECT_TRUE(gc_->isSignToday());
        EXPECT_FALSE(registered(kSignKey));
        nextDay();
    }
}

TEST_F(SignIn, DaySevenAndEveryDayAfterPay800) {
    setSignOf(GameController::today() - 1, 6);
    for (int day = 0; day < 3; ++day) {
        EXPECT_EQ(signInByButton(), 800) << "day " << day;
        EXPECT_EQ(gc_->isSign(GameController::today()), 7);
        nextDay();
    }
}

TEST_F(SignIn, TheScreenShowsTodaysCoinsInBothTexts) {
    setSignOf(GameController::today() - 1, 3);
    ASSERT_NE(showSignIn(), nullptr);
    EXPECT_EQ(screen()->getSignDay(), 4);
    EXPECT_EQ(textOf("day_sign/context_text"), "300");
    EXPECT_EQ(textOf("day_sign/tomrrow_text"), "Come back tomorrow for more! Today: 300 coins");
}

// A settings file edited or damaged by hand: whatever yesterday holds, today is one of the
// seven days, is stored as such and is paid once.
TEST_F(SignIn, ADamagedDayForYesterdayNeverPaysTodayTwice) {
    const struct {
        int yesterday;
        int day;
    } cases[] = {{-5, 1}, {-1, 1}, {0, 1}, {1, 2}, {6, 7}, {7, 7}, {8, 7}, {2147483647, 7}};
    for (const auto& c : cases) {
        setSignOf(GameController::today() - 1, c.yesterday);
        ASSERT_NE(showSignIn(), nullptr);
        EXPECT_EQ(screen()->getSignDay(), c.day) << "yesterday " << c.yesterday;
        tapNode("day_sign/ok_btn");
        waitForPopupToClose();
        EXPECT_EQ(gc_->isSign(GameController::today()), c.day) << "yesterday " << c.yesterday;
        EXPECT_TRUE(gc_->isSignToday());
        // the same day again: the screen (were it opened) pays nothing more
        const int tokens = gc_->getToken();
        ASSERT_NE(showSignIn(), nullptr);
        tapNode("day_sign/ok_btn");
        waitForPopupToClose();
        EXPECT_EQ(gc_->getToken(), tokens) << "yesterday " << c.yesterday;
        nextDay();
    }
}

TEST_F(SignIn, LeftAloneItSignsInAfterThreeSecondsAndAPressBeforeThatPaysOnce) {
    const int before = gc_->getToken();
    ASSERT_NE(showSignIn(), nullptr);
    runFor(UI_DaySign::kAutoSignSeconds - 0.5f - 0.2f);  // 0.5 s went by in showSignIn
    EXPECT_FALSE(gc_->isSignToday());
    EXPECT_TRUE(registered(kSignKey));
    runFor(0.4f);
    EXPECT_TRUE(gc_->isSignToday());
    EXPECT_FALSE(registered(kSignKey));
    EXPECT_EQ(gc_->getToken(), before + 100);
    ASSERT_NE(popup(), nullptr);
    EXPECT_FALSE(node("reward_get/box_node")->isVisible());  // a sign-in shows no gift box
    waitForPopupToClose();

    // the next day the button comes first; the timer never pays again
    nextDay();
    const int second = gc_->getToken();
    ASSERT_NE(showSignIn(), nullptr);
    runFor(1.0f);
    tapNode("day_sign/ok_btn");
    tapNode("day_sign/ok_btn");
    runFor(UI_DaySign::kAutoSignSeconds + 3.f);
    EXPECT_EQ(gc_->getToken(), second + 200);
}

// Days are counted in 64 bits: a clock past 2038 still signs the right day.
TEST_F(SignIn, AClockPast2038SignsItsOwnDay) {
    mv::Clock::set(4102444800LL + 3600);  // 2100-01-01 01:00 UTC
    const long long day = (4102444800LL + 3600 - GameController::kDayEpoch) / 86400;
    ASSERT_NE(showSignIn(), nullptr);
    EXPECT_EQ(screen()->getToday(), day);
    tapNode("day_sign/ok_btn");
    EXPECT_EQ(gc_->isSign(day), 1);
}

}  // namespace
}  // namespace collection_test
