#include "controller_env.h"

#include "controller/AdviewAd.h"
#include "controller/NativeEntry.h"
#include "controller/TaskLogic.h"
#include "engine/platform/HostBridge.h"
#include "framework/UIManage.h"
#include "framework/UI_Base.h"

using namespace controller_test;

namespace {

class TokensTest : public ControllerTest {
protected:
    // Puts the clock at a time of day (seconds after 16:00 UTC) of day `day`.
    void at(long long day, long long secondsIntoDay) {
        mv::Clock::set(GameController::kDayEpoch + day * 86400 + secondsIntoDay);
    }
};

}  // namespace

TEST_F(TokensTest, PurchaseAtAndBelowThePrice) {
    GameController* gc = boot();
    observe(POST_UPDATE_TOKEN);
    observe(POST_UPDATE_DOT);
    gc->addToken(150);  // 250
    EXPECT_FALSE(gc->canBuyMusic());
    EXPECT_FALSE(gc->buyMusic("priced"));
    EXPECT_EQ(gc->getToken(), 250);
    EXPECT_FALSE(gc->haveBuy("priced"));
    EXPECT_EQ(posts(POST_UPDATE_DOT), 0);
    EXPECT_FALSE(gc->buyMusic("no_such_song"));
    gc->addToken(50);  // 300
    EXPECT_TRUE(gc->canBuyMusic());
    int tokenPosts = posts(POST_UPDATE_TOKEN);
    EXPECT_TRUE(gc->buyMusic("priced"));
    EXPECT_EQ(gc->getToken(), 0);
    EXPECT_TRUE(gc->haveBuy("priced"));
    EXPECT_TRUE(gc->isSelectedMusic("priced"));
    EXPECT_EQ(posts(POST_UPDATE_TOKEN), tokenPosts + 1);
    EXPECT_EQ(posts(POST_UPDATE_DOT), 1);
    mv::json::Document playable(rapidjson::kArrayType);
    gc->getCanUseMusic(playable);
    EXPECT_EQ(playable.Size(), 4u);
    // An owned song is never paid for again, chosen or not, and nothing else changes.
    gc->addToken(1000);
    gc->selectMusic("priced");
    tokenPosts = posts(POST_UPDATE_TOKEN);
    EXPECT_TRUE(gc->buyMusic("priced"));
    EXPECT_EQ(gc->getToken(), 1000);
    EXPECT_FALSE(gc->isSelectedMusic("priced"));
    EXPECT_EQ(posts(POST_UPDATE_TOKEN), tokenPosts);
    EXPECT_EQ(posts(POST_UPDATE_DOT), 1);
    gc->addToken(-1000);
    // Spending is not clamped: the callers check the balance.
    gc->addToken(-1);
    EXPECT_EQ(gc->getToken(), -1);
}

TEST_F(TokensTest, SignInCalendarAcrossMissedDaysAndPastDaySeven) {
    GameController* gc = boot();
    // Days signed in a row pay by their day number; a missed day starts again at 1; after day 7
    // every further day in a row is day 7 again.
    struct Day {
        long long day;
        int number;
        int tokens;
    } days[] = {
        {kDay, 1, 100},      {kDay + 1, 2, 200},  {kDay + 2, 3, 200},  {kDay + 3, 4, 300},
        {kDay + 4, 5, 300},  {kDay + 6, 1, 100},  {kDay + 7, 2, 200},  {kDay + 8, 3, 200},
        {kDay + 9, 4, 300},  {kDay + 10, 5, 300}, {kDay + 11, 6, 500}, {kDay + 12, 7, 800},
        {kDay + 13, 7, 800}, {kDay + 14, 7, 800},
    };
    for (const Day& d : days) {
        SCOPED_TRACE(d.day - kDay);
        at(d.day, 100);
        EXPECT_FALSE(gc->isSignToday());
        int number = gc->signDayNumberForToday();
        EXPECT_EQ(number, d.number);
        int before = gc->getToken();
        gc->daySign(GameController::today(), number);
        EXPECT_EQ(gc->getToken() - before, d.tokens);
        EXPECT_TRUE(gc->isSignToday());
    }
    EXPECT_EQ(gc->tokenForDailyCheck(0), 10);
    EXPECT_EQ(gc->tokenForDailyCheck(8), 10);
}

TEST_F(TokensTest, DaysTurnAt1600Utc) {
    GameController* gc = boot();
    at(kDay, 86399);  // 15:59:59 UTC of the next calendar day, still day kDay
    gc->daySign(GameController::today(), 1);
    EXPECT_TRUE(gc->isSignToday());
    mv::Clock::advance(1);  // 16:00:00 UTC
    EXPECT_EQ(GameController::today(), kDay + 1);
    EXPECT_FALSE(gc->isSignToday());
    EXPECT_EQ(gc->signDayNumberForToday(), 2);
    EXPECT_EQ(GameController::dayIndexOf(GameController::kDayEpoch - 1), -1);
}

TEST_F(TokensTest, FreeGiftScheduleThenNoMoreGiftsToday) {
    GameController* gc = boot();
    observe(POST_UPDATE_DOT);
    struct Gift {
        long long wait;
        int tokens;
    } gifts[] = {{600, 200}, {900, 200}, {3600, 500}, {7200, 500}, {14400, 1000}};
    for (const Gift& g : gifts) {
        SCOPED_TRACE(g.wait);
        EXPECT_DOUBLE_EQ(gc->timeToFreeGift(), static_cast<double>(g.wait));
        mv::Clock::advance(g.wait - 1);
        EXPECT_FALSE(gc->hasFreeGift());
        EXPECT_DOUBLE_EQ(gc->timeToFreeGift(), 1.0);
        mv::Clock::advance(1);
        EXPECT_TRUE(gc->hasFreeGift());
        EXPECT_DOUBLE_EQ(gc->timeToFreeGift(), 0.0);
        int before = gc->getToken();
        gc->getFreeGift();
        EXPECT_EQ(gc->getToken() - before, g.tokens);
    }
    EXPECT_FALSE(gc->hasFreeGift());
    EXPECT_DOUBLE_EQ(gc->timeToFreeGift(), -1.0);
    mv::Clock::advance(86400 * 3);
    EXPECT_FALSE(gc->hasFreeGift());
    EXPECT_DOUBLE_EQ(gc->timeToFreeGift(), -1.0);
    // Taking gifts advanced task 3 up to its target of 3.
    EXPECT_EQ(gc->getTaskProgress(3), 3);
    EXPECT_GE(posts(POST_UPDATE_DOT), 5);
    // The next start on a new day opens the schedule again.
    gc = boot();
    EXPECT_DOUBLE_EQ(gc->timeToFreeGift(), 600.0);
}

TEST_F(TokensTest, ReviewIsOfferedAfterTheFirstDay) {
    GameController* gc = boot();
    EXPECT_FALSE(gc->canComment());
    mv::Clock::advance(86399);
    EXPECT_FALSE(gc->canComment());
    mv::Clock::advance(1);
    EXPECT_TRUE(gc->canComment());
    mv::Clock::advance(86400 * 400);
    EXPECT_TRUE(gc->canComment());
}

TEST_F(TokensTest, TaskProgressClampsAndPostsOnceOnFinishing) {
    GameController* gc = boot();
    observe(POST_UPDATE_DOT);
    for (int game = 1; game <= 7; ++game) gc->checkTask(5, 1);
    EXPECT_EQ(posts(POST_UPDATE_DOT), 0);
    gc->checkTask(5, 3);  // 7 + 3 is clamped to the target
    EXPECT_EQ(gc->getTaskProgress(5), 8);
    EXPECT_EQ(gc->getTaskStatus(5), 1);
    EXPECT_EQ(posts(POST_UPDATE_DOT), 1);
    gc->checkTask(5, 1);
    EXPECT_EQ(gc->getTaskProgress(5), 8);
    EXPECT_EQ(posts(POST_UPDATE_DOT), 1);
    EXPECT_TRUE(gc->hasNoRewardTask());

    // Collecting pays the table's reward and advances task 1; a second collection does nothing.
    int before = gc->getToken();
    gc->getTaskReward(5);
    EXPECT_EQ(gc->getToken() - before, 200);
    EXPECT_EQ(gc->getTaskStatus(5), 2);
    EXPECT_EQ(gc->getTaskProgress(1), 1);
    int dots = posts(POST_UPDATE_DOT);
    gc->getTaskReward(5);
    gc->getTaskReward(2);  // still in progress
    EXPECT_EQ(gc->getToken() - before, 200);
    EXPECT_EQ(posts(POST_UPDATE_DOT), dots);
    EXPECT_FALSE(gc->hasNoRewardTask());
    EXPECT_TRUE(gc->hasNoFinishTask());
}

TEST_F(TokensTest, AllTasksCollectedLeavesNoHints) {
    GameController* gc = boot();
    TaskLogic* table = TaskLogic::getInstance();
    for (int id = 2; id <= 5; ++id) {
        gc->checkTask(id, table->getTaskTarget(id));
        gc->getTaskReward(id);
    }
    EXPECT_EQ(gc->getTaskStatus(1), 1);  // four collections finish task 1
    gc->getTaskReward(1);
    EXPECT_FALSE(gc->hasNoFinishTask());
    EXPECT_FALSE(gc->hasNoRewardTask());
    EXPECT_EQ(gc->getToken(), 100 + 500 + 500 + 300 + 300 + 200);
    struct Row {
        int id, target, reward;
        const char* title;
    } rows[] = {{1, 4, 500, "task_1"}, {2, 2, 500, "task_2"}, {3, 3, 300, "task_3"},
                {4, 1, 300, "task_4"}, {5, 8, 200, "task_5"}, {9, 5, 100, ""}};
    for (const Row& r : rows) {
        EXPECT_EQ(table->getTaskTarget(r.id), r.target);
        EXPECT_EQ(table->getTaskRewardNum(r.id), r.reward);
        EXPECT_EQ(table->getTaskTitle(r.id), r.title);
    }
}

TEST_F(TokensTest, HostBridgeMissingMethodsOnlyLogAndRewardsArrive) {
    GameController* gc = boot();
    mv::HostBridge::getInstance().unregisterAll();
    mv::takeLogLines();
    AdviewAd::showVideo(1);
    AdviewAd::requestInstl();
    AdviewAd::showBanner();
    EXPECT_EQ(mv::takeLogLines(),
              (std::vector<std::string>{"jni:showVideo false", "jni:showInstlStatic false",
                                        "jni:showBannerStatic false"}));
    std::vector<int64_t> kinds;
    mv::HostBridge::getInstance().registerMethod("showVideoStatic", "(I)V",
                                                 [&](const std::vector<int64_t>& a) { kinds = a; });
    AdviewAd::showVideo(1);
    EXPECT_EQ(kinds, std::vector<int64_t>{1});

    observe(POST_UPDATE_TOKEN);
    native_entry::registerEntryPoints();
    EXPECT_TRUE(mv::HostBridge::getInstance().callEntryPoint("reward", "ignored"));
    EXPECT_EQ(gc->getToken(), 600);
    EXPECT_EQ(posts(POST_UPDATE_TOKEN), 1);
    EXPECT_EQ(gc->getTaskProgress(2), 1);
    mv::HostBridge::getInstance().callEntryPoint("reward", "");
    EXPECT_EQ(gc->getTaskStatus(2), 1);
    mv::HostBridge::getInstance().unregisterAll();
}

// Times read from a damaged record may sit at the very ends of their range; the gift and review
// rules still compare them without overflowing.
TEST_F(TokensTest, TimesAtTheEndsOfTheirRangeDoNotOverflow) {
    struct Case {
        const char* rewardTime;
        bool giftDue;
        bool waiting;  // timeToFreeGift() above 0
    } cases[] = {
        {"-9223372036854775808", true, false},  // the last gift lies in the far past
        {"9223372036854775807", false, true},   // ... or in the far future
    };
    boot();  // today's daily reset is done, so the next start keeps the values below
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rewardTime);
        writeFile(recordPath(),
                  std::string(R"({"is_used":true,"reset_report":3800,"first_login_time":)") +
                      c.rewardTime + R"(,"free_reward":{"reward_index":0,"reward_time":)" +
                      c.rewardTime + "}}");
        GameController* gc = boot();
        EXPECT_EQ(gc->hasFreeGift(), c.giftDue);
        EXPECT_EQ(gc->timeToFreeGift() > 0.0, c.waiting);
        EXPECT_EQ(gc->canComment(), c.giftDue);
    }
}

// A gift index out of the day's schedule (a damaged record) offers no gift, so the countdown must
// not read "ready" either: the screens would show a gift their button cannot give.
TEST_F(TokensTest, AGiftIndexOutOfTheScheduleIsNeitherDueNorReady) {
    boot();  // today's daily reset is done, so the next start keeps the values below
    for (const char* index : {"-1", "-2147483648", "5", "99"}) {
        SCOPED_TRACE(index);
        writeFile(
            recordPath(),
            std::string(R"({"is_used":true,"reset_report":3800,"free_reward":{"reward_index":)") +
                index + R"(,"reward_time":0}})");
        GameController* gc = boot();
        EXPECT_FALSE(gc->hasFreeGift());
        EXPECT_DOUBLE_EQ(gc->timeToFreeGift(), -1.0);
    }
}

// Counters read back from a damaged record or settings store may stand at the end of the int
// range; stepping them on must not overflow.
TEST_F(TokensTest, StoredCountersAtTheEndOfTheirRangeDoNotOverflow) {
    boot();  // today's daily reset is done, so the next start keeps the values below
    writeFile(recordPath(),
              R"({"is_used":true,"reset_report":3800,"play_mode":true,"play_index":2147483647,
        "free_reward":{"reward_index":2147483647,"reward_time":0}})");
    GameController* gc = boot();  // in-order play steps on from the stored position
    EXPECT_EQ(gc->getPlayIndex(), 1);
    gc->getFreeGift();
    EXPECT_EQ(mv::json::getInt(mv::json::getMember(gc->getRecord(), "free_reward"), "reward_index"),
              2147483647);
    EXPECT_DOUBLE_EQ(gc->timeToFreeGift(), -1.0);
    gc->setSignMark(GameController::today() - 1, 2147483647);
    EXPECT_EQ(gc->signDayNumberForToday(), 7);
}

namespace {

// Stands in for the reward popup and notes what each opening asked of it.
class PopupStandIn : public UI_Base, public UIRewardGetControl {
public:
    static PopupStandIn* create() { return createScreen(new PopupStandIn()); }
    bool init() override { return UI_Base::init(); }
    void initUI() override {}
    void updateUI() override {}
    void setShowBox(bool show) override { shown += show ? "box " : "plain "; }
    void setToken(int tokens) override { shown += std::to_string(tokens) + ";"; }
    static std::string shown;
};
std::string PopupStandIn::shown;

}  // namespace

// Gifts and videos open the reward popup with its gift box; sign-in and task rewards without it.
TEST_F(TokensTest, EachRewardOpensThePopupWithItsAmountAndBox) {
    UIManage::Factory previous = UIManage::registerScreen(
        GAME_UI_REWARD_GET, [] { return static_cast<UI_Base*>(PopupStandIn::create()); });
    GameController* gc = boot();
    native_entry::registerEntryPoints();
    struct Case {
        const char* source;
        std::function<void()> pay;
        const char* shown;
    } cases[] = {
        {"sign-in", [&] { gc->daySign(GameController::today(), 1); }, "plain 100;"},
        {"free gift",
         [&] {
             mv::Clock::advance(600);
             gc->getFreeGift();
         },
         "box 200;"},
        {"task",
         [&] {
             gc->checkTask(4, 1);
             gc->getTaskReward(4);
         },
         "plain 300;"},
        {"video", [&] { mv::HostBridge::getInstance().callEntryPoint("reward", ""); }, "box 500;"},
    };
    for (const Case& c : cases) {
        PopupStandIn::shown.clear();
        c.pay();
        EXPECT_EQ(PopupStandIn::shown, c.shown) << c.source;
    }
    UIManage::getInstance()->cleanAllUI();
    UIManage::registerScreen(GAME_UI_REWARD_GET, previous);
    mv::HostBridge::getInstance().unregisterAll();
}
