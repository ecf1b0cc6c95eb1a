// Mode tiles and the variant ring: a tap on a tile against a swipe of the page, what a tile
// shows, and where the ring puts a mode's variants.

#include "mainflow_env.h"

#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "screens/NODE_Stage.h"
#include "screens/SCENE_Main.h"
#include "screens/UI_StageSelect.h"

namespace mainflow_test {
namespace {

constexpr int kSelectKey = GAME_UI_STAGE_SELECT * 100;

TEST(MainFlowRing, AnglesSpreadTheVariantsAndStopAtEight) {
    struct Case {
        int entries;
        std::vector<double> angles;
    } cases[] = {
        {1, {90}},
        {2, {0, 180}},
        {3, {90, 210, 330}},
        {8, {0, 45, 90, 135, 180, 225, 270, 315}},
        {9, {90, 130, 170, 210, 250, 290, 330, 370}},
        {0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UI_StageSelect::ringAngles(c.entries), c.angles) << c.entries;

    const std::vector<mv::Vec2> offsets = UI_StageSelect::ringOffsets(2);
    ASSERT_EQ(offsets.size(), 2u);
    EXPECT_TRUE(offsets[0].fuzzyEquals(mv::Vec2(400, 0), 1e-3f));
    EXPECT_TRUE(offsets[1].fuzzyEquals(mv::Vec2(-400, 0), 1e-3f));
}

class StageTiles : public MainFlowTest {
protected:
    // The main scene opened on the first grid of tiles.
    void SetUp() override {
        MainFlowTest::SetUp();
        gc_->setMainScenePage(1);
        showMain();
        runFor(0.5f);
    }
    // Finger down on a tile, moved by each dx in turn (from where it went down), then lifted.
    void swipeOn(const std::string& tile, const std::vector<float>& moves) {
        mv::Node* panel = node(tile + "/Panel");
        ASSERT_NE(panel, nullptr);
        const mv::Vec2 start = centre(panel);
        touchPhase(mv::TouchPhase::Began, start);
        mv::Vec2 at = start;
        for (float dx : moves) {
            at = start + mv::Vec2(dx, 0);
            touchPhase(mv::TouchPhase::Moved, at);
        }
        touchPhase(mv::TouchPhase::Ended, at);
    }
    void closeRing() {
        UIManage::getInstance()->closeUI(GAME_UI_STAGE_SELECT, 0);
        runFor(1.0f);
    }
};

TEST_F(StageTiles, ATileClicksOnlyWhenItsPageEndsLessThanTwentyPointsAway) {
    struct Case {
        const char* what;
        std::vector<float> moves;
        bool clicks;
    } cases[] = {
        {"plain tap", {}, true},
        {"small wobble inside the page's drag threshold", {15, -12}, true},
        {"swipe that comes back to 10 points", {25, 10}, true},
        {"swipe that ends exactly 20 points away", {25, 20}, false},
        {"swipe that ends 25 points away", {25}, false},
        {"swipe to the left that ends 30 points away", {-40, -30}, false},
        {"plain tap right after a swipe", {}, true},
    };
    for (const Case& c : cases) {
        swipeOn("stage_Classic", c.moves);
        EXPECT_EQ(registered(kSelectKey), c.clicks) << c.what;
        if (registered(kSelectKey)) closeRing();
        runFor(0.5f);  // the page settles back
        EXPECT_EQ(gc_->getMainScenePage(), 1) << c.what;
    }
}

TEST_F(StageTiles, ASwipeThatStartsOnATileTurnsThePage) {
    swipeOn("stage_Classic", {-150, -300});
    runFor(0.5f);
    EXPECT_FALSE(registered(kSelectKey));
    EXPECT_EQ(gc_->getMainScenePage(), 2);
    EXPECT_EQ(node("dots")->getChildByTag(3)->getOpacity(), 255);
}

TEST_F(StageTiles, TileShowsItsFirstEntryAndHowManyVariantsItHas) {
    struct Case {
        const char* tile;
        bool count;
        const char* countText;
        bool sign;
    } cases[] = {
        {"stage_Classic", true, "3", true},  // three targets, "hot"
        {"stage_Arcade", false, "", true},   // one entry, "hot"
        {"stage_Limit", true, "3", false},   // no badge
        {"stage_Color", true, "2", true},    // "new"
    };
    for (const Case& c : cases) {
        const std::string base = std::string(c.tile) + "/Panel/";
        EXPECT_EQ(node(base + "mode_num")->isVisible(), c.count) << c.tile;
        EXPECT_EQ(node(base + "image_round")->isVisible(), c.count) << c.tile;
        if (c.count) {
            EXPECT_EQ(textOf(base + "mode_num"), c.countText) << c.tile;
        }
        EXPECT_EQ(node(base + "sign_image")->isVisible(), c.sign) << c.tile;
    }
    // the mode name is translated with the main scene
    EXPECT_EQ(textOf("stage_Many_key/Panel/mode_text"), gc_->getTidForKey("Many_key"));
}

TEST_F(StageTiles, ModeWithOneEntryStartsAtOnce) {
    swipeOn("stage_Arcade", {});
    EXPECT_EQ(gc_->getGameId(), "arcade");
    EXPECT_EQ(gc_->getType(), "Arcade");
    EXPECT_FALSE(registered(kSelectKey));
}

// Two fingers lift from two tiles in one touch event: one game starts, with one scene change,
// and no ring opens over it.
TEST_F(StageTiles, TwoTilesTappedAtOnceStartOneGame) {
    const char* pairs[][2] = {{"stage_Arcade", "stage_Classic"}, {"stage_Classic", "stage_Arcade"}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(std::string(pair[0]) + " + " + pair[1]);
        mv::TouchInput input;
        for (int i = 0; i < 2; ++i) {
            const mv::Vec2 at = centre(node(std::string(pair[i]) + "/Panel"));
            input.points.push_back({i, at.x, at.y});
        }
        mv::takeLogLines();
        input.phase = mv::TouchPhase::Began;
        mv::Director::getInstance()->handleTouchInput(input);
        input.phase = mv::TouchPhase::Ended;
        mv::Director::getInstance()->handleTouchInput(input);
        int sceneChanges = 0;
        for (const std::string& line : mv::takeLogLines()) sceneChanges += line == "to scene";
        const bool ring = registered(kSelectKey);
        // The first tile wins: Arcade starts at once, Classic opens its ring and nothing else.
        EXPECT_EQ(sceneChanges + (ring ? 1 : 0), 1);
        if (ring) {
            closeRing();
        } else {
            EXPECT_EQ(gc_->getType(), "Arcade");
            runFor(1.0f);
            gc_->toScene(SCENE_TYPE_MAIN);
            runFor(1.0f);
        }
    }
}

TEST_F(StageTiles, RingHoldsOneTintedButtonPerVariantAroundTheIcon) {
    swipeOn("stage_Classic", {});
    ASSERT_TRUE(registered(kSelectKey));
    EXPECT_EQ(gc_->getType(), "Classic");
    runFor(1.0f);  // the rings have flown out

    mv::Node* ring = UIManage::getInstance()->getUI(kSelectKey);
    mv::Node* centreNode = mv::findNodeByPath(ring, "rootPanel/Panel");
    ASSERT_NE(centreNode, nullptr);
    const mv::Vec2 middle = centreNode->getPosition();
    const char* ids[] = {"classic_25", "classic_50", "classic_100"};
    const double angles[] = {90, 210, 330};
    const mv::Color3B tints[] = {{237, 191, 9}, {224, 100, 38}, {103, 181, 2}};
    for (int i = 0; i < 3; ++i) {
        auto* button = dynamic_cast<mv::Button*>(node(ids[i]));
        ASSERT_NE(button, nullptr) << ids[i];
        EXPECT_EQ(button->getColor(), tints[i]) << ids[i];
        EXPECT_FALSE(button->isPressedActionEnabled()) << ids[i];
        const double radians = angles[i] * 3.14159265358979323846 / 180.0;
        const mv::Vec2 expected = middle + mv::Vec2(static_cast<float>(400 * std::cos(radians)),
                                                    static_cast<float>(400 * std::sin(radians)));
        EXPECT_TRUE(button->getParent()->getPosition().fuzzyEquals(expected, 0.01f)) << ids[i];
    }

    // the backdrop closes the ring; a variant starts its game
    tapAt(mv::Vec2(60, 60));
    EXPECT_FALSE(registered(kSelectKey));
    runFor(1.0f);
    swipeOn("stage_Classic", {});
    runFor(1.0f);
    tapNode("classic_50");
    EXPECT_EQ(gc_->getGameId(), "classic_50");
}

}  // namespace
}  // namespace mainflow_test
