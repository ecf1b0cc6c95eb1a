/*
 * Runs the real application start-up against fixture data and checks what the player would meet:
 * the order of the log, the first scene, the sign-in screen, host calls and the end of a game. The
 * fixture lays out a temporary resource root and a writable folder, and launch() then throws away
 * the director's, screens' and controller's state before starting again. Launches within one test
 * share that writable folder and the test clock, so a second launch acts as a restart by the same
 * player. After a launch the tests work through the singletons, driving time by ticking the
 * director.
 */
#include "controller_env.h"

#include "controller/AppDelegate.h"
#include "engine/platform/Director.h"
#include "engine/platform/HostBridge.h"
#include "engine/scene/Scene.h"
#include "framework/UIManage.h"
#include "framework/UI_Base.h"

#include <filesystem>

using namespace controller_test;

namespace {

// Stands in for the sign-in screen where the game is linked without it.
class SignInStandIn : public UI_Base {
public:
    static SignInStandIn* create() { return createScreen(new SignInStandIn()); }
    bool init() override { return UI_Base::init(); }
    void initUI() override {}
    void updateUI() override {}
};

class StartUpTest : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        // The fixture data has no layouts: a bare screen stands in for the sign-in.
        realSignIn_ =
            UIManage::registerScreen(GAME_UI_DAY_SIGN, [] { return SignInStandIn::create(); });
        // The start-up adds "Resources" below the resource root: here that is the fixture set.
        std::filesystem::create_directories(dir_ + "/root");
        // A link, not a copy: start-up finds the fixture files under the name it appends itself.
        std::filesystem::create_directory_symlink(fixture("base"), dir_ + "/root/Resources");
        mv::FileUtils::getInstance().setWritablePath(dir_ + "/writable");
        // With no host methods registered, the ad request at start-up logs "jni:showInstlStatic
        // false", which the first test expects.
        mv::HostBridge::getInstance().unregisterAll();
    }
    void TearDown() override {
        mv::Director::getInstance()->reset();
        UIManage::getInstance()->cleanAllUI();
        // Without a poster, host entry points run at once, as the token tests rely on; a poster
        // left behind would queue their rewards.
        mv::HostBridge::getInstance().setGameThreadPoster(nullptr);
        UIManage::registerScreen(GAME_UI_DAY_SIGN, realSignIn_);
        ControllerTest::TearDown();
    }
    UIManage::Factory realSignIn_;

    // One launch of the program, as the front end runs it.
    void launch() {
        mv::Director::getInstance()->reset();
        UIManage::getInstance()->cleanAllUI();
        // The next getInstance() builds a new controller, so whatever a later launch still knows
        // was kept outside the old one.
        GameController::purgeInstance();
        mv::FileUtils::getInstance().setResourceRoot(dir_ + "/root");
        mv::FileUtils::getInstance().setSearchPaths({});
        // Drops lines logged so far, so a test reads only those of this launch.
        mv::takeLogLines();
        AppDelegate app;
        // A failed ASSERT leaves only launch(); the calling test carries on.
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        // 40 frames are about 0.67 s of game time.
        for (int i = 0; i < 40; ++i) mv::Director::getInstance()->tick(1.0f / 60.0f);
    }
    // Screens are looked up by their id times 100.
    bool signInShown() { return UIManage::getInstance()->getUI(GAME_UI_DAY_SIGN * 100) != nullptr; }
};

}  // namespace

TEST_F(StartUpTest, FirstStartOpensTheSignInScreenOverTheMainScene) {
    launch();
    std::vector<std::string> order;
    for (const std::string& line : mv::takeLogLines()) {
        for (const char* mark :
             {"jni:showInstlStatic false", "GameController init", "GameController init end",
              "游戏记录:", "musics count", "to scene"}) {
            // Marks match as prefixes and repeats in a row collapse. A "GameController init end"
            // line also matches the shorter "GameController init", but that is already last in the
            // list, so only the longer mark is added.
            if (line.rfind(mark, 0) == 0 && (order.empty() || order.back() != mark)) {
                order.push_back(mark);
            }
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"jni:showInstlStatic false", "GameController init",
                                               "GameController init end",
                                               "游戏记录:", "musics count", "to scene"}));
    mv::Scene* running = mv::Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    ASSERT_FALSE(running->getChildren().empty());
    EXPECT_STREQ(running->getChildren()[0]->kindName(), "MainLayer");
    EXPECT_TRUE(signInShown());
    GameController* gc = GameController::getInstance();
    EXPECT_EQ(gc->getToken(), 100);
    EXPECT_EQ(mv::Director::getInstance()->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_EQ(mv::Director::getInstance()->getDesignResolution().width, 1242.f);
}

TEST_F(StartUpTest, SignedTodayMeansNoSignInScreenUntilTheNextDay) {
    launch();
    GameController* gc = GameController::getInstance();
    gc->daySign(GameController::today(), gc->signDayNumberForToday());
    mv::Clock::advance(3600);
    launch();
    EXPECT_FALSE(signInShown());
    // A full 86400 s moves the day index on by exactly one, whatever the time of day.
    mv::Clock::advance(86400);
    launch();
    EXPECT_TRUE(signInShown());
}

TEST_F(StartUpTest, HostCallsReachTheControllerOnTheGameThread) {
    launch();
    GameController* gc = GameController::getInstance();
    int before = gc->getToken();
    EXPECT_TRUE(mv::HostBridge::getInstance().callEntryPoint("reward", ""));
    EXPECT_EQ(gc->getToken(), before);  // queued for the next frame
    mv::Director::getInstance()->tick(1.0f / 60.0f);
    EXPECT_EQ(gc->getToken(), before + 500);
}

TEST_F(StartUpTest, ContinuesAndGameOverOfARunningGame) {
    launch();
    GameController* gc = GameController::getInstance();
    gc->setGameMode("Classic");
    // Sets a best of 12.5 that the unfinished game below must leave standing.
    gc->addReport("classic_25", 12.5f);
    gc->startGame("classic_25", false);
    for (int i = 0; i < 40; ++i) mv::Director::getInstance()->tick(1.0f / 60.0f);
    ASSERT_NE(gc->getCurrentPlayLayer(), nullptr);
    EXPECT_EQ(gc->getGameId(), "classic_25");
    // Nothing has failed: a continue (a host calling back late, say) changes nothing.
    EXPECT_EQ(gc->canContinue(), 0);
    gc->continueGame(1);
    gc->continueGame(2);
    EXPECT_EQ(gc->canContinue(), 0);
    int tasksBefore = gc->getTaskProgress(5);
    int tokensBefore = gc->getToken();
    gc->gameOver();
    EXPECT_EQ(gc->canContinue(), 0);
    EXPECT_TRUE(gc->isFromGame());
    EXPECT_DOUBLE_EQ(gc->getLastBestScore(), 12.5);
    EXPECT_DOUBLE_EQ(gc->getLastDailyBestScore(), 12.5);
    // The game pays one token per tap.
    EXPECT_EQ(gc->getToken(), tokensBefore + gc->getLastTapCount());
    EXPECT_EQ(gc->getTaskProgress(5), tasksBefore + 1);
    for (int i = 0; i < 40; ++i) mv::Director::getInstance()->tick(1.0f / 60.0f);
    EXPECT_EQ(gc->getCurrentPlayLayer(), nullptr);  // the play scene has gone
    EXPECT_STREQ(mv::Director::getInstance()->getRunningScene()->getChildren()[0]->kindName(),
                 "MainLayer");
    // A value outside the known scene types yields no scene.
    EXPECT_EQ(gc->toScene(static_cast<GAME_SCENE_TYPE>(5)), nullptr);
}
