// The main scene: its pages and dots, the page it reopens on, the top bar hidden behind full
// pages, the background drift, and the token badge.

#include "mainflow_env.h"

#include <algorithm>

#include "collection/NODE_Token.h"
#include "engine/base/BoolValue.h"
#include "engine/event/NotificationCenter.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Panel.h"
#include "screens/SCENE_Main.h"
#include "screens/UI_Stage.h"

namespace mainflow_test {
namespace {

// Looks the scene up anew on each call. showMain() builds a new main scene, so a pointer taken
// before it must not be used after it; call this again instead. The key is the screen's id times
// 100 plus an index, here 0. A missing scene or one of another type gives null.
SCENE_Main* sceneMain() {
    return dynamic_cast<SCENE_Main*>(UIManage::getInstance()->getUI(GAME_UI_SCENE_MAIN * 100));
}

TEST(MainFlowPages, PageCountAndDotStartFollowTheModeCount) {
    struct Case {
        int modes;
        int pages;
    } cases[] = {{0, 1}, {1, 2}, {12, 2}, {13, 3}, {21, 3}, {24, 3}, {25, 4}};
    for (const Case& c : cases) EXPECT_EQ(SCENE_Main::pageCountFor(c.modes), c.pages) << c.modes;
    // the dots sit centred under the screen's middle
    EXPECT_EQ(SCENE_Main::dotStartX(1280.f, 3), 550);
    EXPECT_EQ(SCENE_Main::dotStartX(1242.f, 3), 531);
}

using MainScene = MainFlowTest;

TEST_F(MainScene, ThreePagesOfTilesAndDotsInMenuOrder) {
    showMain();
    SCENE_Main* scene = sceneMain();
    ASSERT_NE(scene, nullptr);
    mv::PageView* pages = scene->getPageView();
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->getPageCount(), 3u);
    EXPECT_TRUE(registered(GAME_UI_MAIN * 100));

    // page 1: the first twelve types, four rows of three; page 2: the last ten, on the same
    // four rows, so that neither page stands mostly empty
    mv::Node* list1 = mv::findNodeByPath(pages->getPages()[1], "list");
    mv::Node* list2 = mv::findNodeByPath(pages->getPages()[2], "list");
    ASSERT_NE(list1, nullptr);
    ASSERT_NE(list2, nullptr);
    ASSERT_EQ(list1->getChildrenCount(), 12u);
    ASSERT_EQ(list2->getChildrenCount(), 10u);
    const float h = list1->getContentSize().height;
    EXPECT_EQ(list1->getChildren()[0]->getName(), "stage_Classic");
    EXPECT_EQ(list1->getChildren()[11]->getName(), "stage_Color");
    EXPECT_EQ(list2->getChildren()[0]->getName(), "stage_Heartbeat");
    EXPECT_EQ(list2->getChildren()[8]->getName(), "stage_Variation");
    EXPECT_EQ(list1->getChildren()[4]->getPosition(), mv::Vec2(551, h - 420 - 200));
    EXPECT_EQ(list1->getChildren()[11]->getPosition(), mv::Vec2(937, h - 3 * 420 - 200));
    EXPECT_EQ(list2->getChildren()[8]->getPosition(), mv::Vec2(937, h - 2 * 420 - 200));
    EXPECT_EQ(list2->getChildren()[9]->getName(), "stage_Practice");
    EXPECT_EQ(list2->getChildren()[9]->getPosition(), list1->getChildren()[9]->getPosition());
    // the lowest row stays clear of the page dots
    EXPECT_GT(h - 3 * 420 - 200 - 160, 0);

    mv::Node* dots = node("dots");
    ASSERT_NE(dots, nullptr);
    ASSERT_EQ(dots->getChildrenCount(), 3u);
    for (int k = 1; k <= 3; ++k) {
        auto* dot = dynamic_cast<mv::Sprite*>(dots->getChildByTag(k));
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(dot->getPositionX(), 531 + 90 * (k - 1));
        EXPECT_EQ(dot->getOpacity(), 255);  // none is faint
        EXPECT_EQ(dot->getSpriteFrameName(),
                  k == 1 ? "res/images/note_2.png" : "res/images/note_1.png");
    }
}

TEST_F(MainScene, StartButtonTurnsToTheFirstGridAndTheSceneReopensThere) {
    showMain();
    runFor(0.5f);
    tapNode("startBtn");
    runFor(0.5f);
    EXPECT_EQ(sceneMain()->getPageView()->getCurrentPageIndex(), 1);
    EXPECT_EQ(gc_->getMainScenePage(), 1);
    const auto frameOf = [](int k) {
        auto* dot = dynamic_cast<mv::Sprite*>(node("dots")->getChildByTag(k));
        return dot ? dot->getSpriteFrameName() : std::string();
    };
    EXPECT_EQ(frameOf(2), "res/images/note_2.png");  // the current page's note is the pink one
    EXPECT_EQ(frameOf(1), "res/images/note_1.png");

    // a new main scene (as after a game) opens on the page last turned to
    showMain();
    EXPECT_EQ(sceneMain()->getPageView()->getCurrentPageIndex(), 1);
    EXPECT_EQ(frameOf(2), "res/images/note_2.png");
}

// The buttons of the main page, the top bar and the badge: each asks for its own screen (or the
// host's video) and clicks.
TEST_F(MainScene, EachButtonOpensWhatItNames) {
    struct Case {
        const char* button;
        const char* logged;
    } cases[] = {
        {"musicBtn", "创建ui:13"},   {"taskBtn", "创建ui:11"},   {"themeBtn", "创建ui:5"},
        {"settingBtn", "创建ui:15"}, {"btn_token", "创建ui:10"}, {"giftBtn", "jni:showVideo false"},
    };
    showMain();
    runFor(1.0f);
    for (const Case& c : cases) {
        mv::takeLogLines();
        soundsStarted();
        tapNode(c.button);
        const std::vector<std::string> lines = mv::takeLogLines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.logged), lines.end()) << c.button;
        EXPECT_FALSE(soundsStarted().empty()) << c.button;
        frames(2);
        // What the button opened goes again, so the next button is not behind it.
        for (int key : screenKeys()) {
            if (key == GAME_UI_MAIN * 100 || key == GAME_UI_SCENE_MAIN * 100) continue;
            UIManage::getInstance()->closeUI(static_cast<GAME_UI>(key / 100), key % 100);
        }
        runFor(1.0f);
    }
}

// The checks follow each post with no frame in between, so the scene has to react within
// postNotification() itself. The token badge is checked while the rest is hidden, because it must
// not be tied to the page view or the top panel.
TEST_F(MainScene, FullPagesHideThePageViewDotsAndTopBarButNotTheBadge) {
    showMain();
    SCENE_Main* scene = sceneMain();
    auto* centre = mv::NotificationCenter::getInstance();
    centre->postNotification(POST_SHOW_SCENE, mv::BoolValue::create(false));
    EXPECT_FALSE(scene->getPageView()->isVisible());
    EXPECT_FALSE(node("dots")->isVisible());
    EXPECT_FALSE(node("topPanel")->isVisible());
    EXPECT_TRUE(scene->getTokenNode()->isVisible());
    centre->postNotification(POST_SHOW_SCENE, mv::BoolValue::create(true));
    EXPECT_TRUE(scene->getPageView()->isVisible());
    EXPECT_TRUE(node("dots")->isVisible());
    EXPECT_TRUE(node("topPanel")->isVisible());
}

TEST_F(MainScene, BackgroundStepsEveryThirdOfASecondAndVisitsPairsInOrder) {
    showMain();
    SCENE_Main* scene = sceneMain();
    auto* panel = dynamic_cast<mv::Panel*>(node("rootPanel"));
    ASSERT_NE(panel, nullptr);
    const mv::Color3B start = panel->getBackGroundStartColor();
    // showMain ran one frame; 20 frames are a third of a second, short of 0.35 s
    frames(19);
    // At 60 frames a second, 20 frames are 0.333 s and 22 are 0.367 s, on either side of the 0.35
    // s step. Going two frames further avoids frame 21, which falls exactly on the limit where
    // rounding would decide.
    EXPECT_EQ(scene->getStepCount(), 0);
    frames(2);
    EXPECT_EQ(scene->getStepCount(), 1);
    EXPECT_NE(panel->getBackGroundStartColor(), start);

    std::vector<int> visited;
    // Each direct update of 0.36 s is longer than a step, so the colours move on without running
    // frames. The loop ends after four index changes, or after 84 calls, so an index that is stuck
    // fails the comparison instead of hanging the test.
    for (int step = 0; step < 21 * 4 && visited.size() < 4; ++step) {
        const int before = scene->getColorIndex();
        scene->update(0.36f);
        if (scene->getColorIndex() != before) visited.push_back(scene->getColorIndex());
    }
    // The index goes up by one and wraps from 2 to 0, so three pairs are visited in turn.
    EXPECT_EQ(visited, (std::vector<int>{2, 0, 1, 2}));
}

TEST_F(MainScene, TokenBadgeFollowsTheBalanceAndShowsTheGiftDotOnlyWhenTold) {
    showMain();
    NODE_Token* badge = sceneMain()->getTokenNode();
    ASSERT_NE(badge, nullptr);
    // A second badge outside the scene shows that a balance change reaches each living badge, not
    // just the one the scene holds. As no parent owns it, the reference below keeps it alive while
    // frames run.
    NODE_Token* second = NODE_Token::create();
    ASSERT_NE(second, nullptr);
    second->updateUI();
    mv::RefPtr<NODE_Token> keep(second);

    gc_->addToken(37);
    const std::string balance = std::to_string(gc_->getToken());
    std::string shown;
    mv::readNodeText(mv::findDescendantByName(badge, "num"), shown);
    EXPECT_EQ(shown, balance);
    mv::readNodeText(mv::findDescendantByName(second, "num"), shown);
    EXPECT_EQ(shown, balance);

    // the gift timer passing does not show the dot; a refresh does
    mv::Node* dot = mv::findDescendantByName(badge, "dot_image");
    EXPECT_FALSE(dot->isVisible());
    mv::Clock::advance(3600);
    ASSERT_TRUE(gc_->hasFreeGift());
    frames(2);
    EXPECT_FALSE(dot->isVisible());
    mv::NotificationCenter::getInstance()->postNotification(POST_UPDATE_DOT);
    EXPECT_TRUE(dot->isVisible());

    // an intermediate count is replaced by the balance at the next change
    badge->setToken(5);
    // The badge must take the whole balance from the controller here. Adding the change to what it
    // shows would give 5 + 1 = 6.
    gc_->addToken(1);
    mv::readNodeText(mv::findDescendantByName(badge, "num"), shown);
    EXPECT_EQ(shown, std::to_string(gc_->getToken()));
}

// The node pointers are taken before the tokens are added and compared afterwards. A rebuilt page
// would have new nodes, so the equal pointer shows that the notification changed the existing dot.
TEST_F(MainScene, MainPageDotsFollowWhatCanBeCollectedWithoutARebuild) {
    showMain();
    mv::Node* musicDot = node("musicBtn/dot");
    mv::Node* giftDot = node("giftBtn/dot");
    ASSERT_NE(musicDot, nullptr);
    ASSERT_NE(giftDot, nullptr);
    EXPECT_EQ(musicDot->isVisible(), gc_->canBuyMusic());
    gc_->addToken(100000);  // every song is affordable now
    ASSERT_TRUE(gc_->canBuyMusic());
    mv::NotificationCenter::getInstance()->postNotification(POST_UPDATE_DOT);
    EXPECT_TRUE(musicDot->isVisible());
    EXPECT_EQ(node("musicBtn/dot"), musicDot);  // the same page, refreshed
    // One notification refreshes the dots, but each follows its own condition: tokens make a song
    // affordable and do not bring a gift closer.
    EXPECT_FALSE(giftDot->isVisible());
    EXPECT_EQ(node("taskBtn/dot")->isVisible(), gc_->hasNoRewardTask());
}

TEST_F(MainScene, LogoFollowsTheLanguage) {
    struct Case {
        int language;
        const char* file;
    } cases[] = {{0, "res/images/logo_en.png"},
                 {1, "res/images/logo_zh.png"},
                 {2, "res/images/logo_jp.png"}};
    for (const Case& c : cases) {
        // The language is set before showMain(), and the logo node is looked up again for each
        // case because the previous scene's node is gone by then.
        gc_->changeLanguage(c.language);
        showMain();
        auto* logo = dynamic_cast<mv::ImageView*>(node("logo"));
        ASSERT_NE(logo, nullptr);
        EXPECT_EQ(logo->getTextureName(), c.file);
    }
}

}  // namespace
}  // namespace mainflow_test
