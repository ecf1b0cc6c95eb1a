// Timelines: named frame ranges played once or in a loop, tracks that act only in the
// animations they have keys in, the last-frame and frame-event callbacks, "is playing".

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core_fixture.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/NodePath.h"
#include "engine/layout/Timeline.h"

namespace {

class TimelineTest : public mvtest::CoreTest {
protected:
    void SetUp() override {
        mvtest::CoreTest::SetUp();
        mv::LayoutLoader::clearCache();
        mv::LoadedLayout l =
            mv::LayoutLoader::load(std::string(MIRAVEL_FIXTURES_DIR) + "/layouts/timeline.csb");
        ASSERT_NE(l.root, nullptr);
        root = l.root;
        timeline = l.timeline;
        box = mv::findNodeByPath(root, "box");
        scene->addChild(root);
        root->runAction(timeline);
        timeline->setFrameEventCallback(
            [this](const mv::EventFrame& f) { journal.push_back(f.event); });
        timeline->setLastFrameCallback(
            [this] { journal.push_back("end:" + timeline->getCurrentAnimation()); });
    }
    mv::Node* root = nullptr;
    mv::Node* box = nullptr;
    mv::Timeline* timeline = nullptr;
    mvtest::Journal journal;
};

TEST_F(TimelineTest, PlayOnceRunsTheRangeFiresEventsInOrderAndEndsOnce) {
    ASSERT_TRUE(timeline->play("show", false));
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_EQ(box->getOpacity(), 0);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(journal, (mvtest::Journal{"begin"}));  // the first frame's event fires at once
    frames(3);
    EXPECT_NEAR(box->getOpacity(), 75, 1);
    EXPECT_FALSE(box->isVisible());  // visibility steps, it is never in between
    frames(3);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(journal, (mvtest::Journal{"begin", "half"}));
    frames(4);
    EXPECT_EQ(box->getOpacity(), 250);
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(journal, (mvtest::Journal{"begin", "half", "shown", "end:show"}));
    frames(30);  // nothing more happens once it has ended
    EXPECT_EQ(journal.size(), 4u);
    EXPECT_FLOAT_EQ(timeline->getCurrentFrame(), 10);
}

// A very large time scale (calm motion) shows the animation's last frame on its first step, its
// events and its end still called, in order and once; scale 1 again plays at the file's pace.
TEST_F(TimelineTest, ALargeTimeScaleEndsOnTheFirstStepWithEveryEventInOrder) {
    timeline->setTimeScale(1e6f);
    ASSERT_TRUE(timeline->play("show", false));
    frames(1);
    EXPECT_EQ(box->getOpacity(), 250);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(journal, (mvtest::Journal{"begin", "half", "shown", "end:show"}));
    frames(10);
    EXPECT_EQ(journal.size(), 4u);
    timeline->setTimeScale(0);  // nonsense reads as the file's pace
    EXPECT_FLOAT_EQ(timeline->getTimeScale(), 1.f);
    ASSERT_TRUE(timeline->play("show", false));
    frames(3);
    EXPECT_NEAR(box->getOpacity(), 75, 1);
}

TEST_F(TimelineTest, LoopRepeatsItsEventsAndNeverEnds) {
    box->setOpacity(77);
    ASSERT_TRUE(timeline->play("idel", true));
    frames(20);  // 9 frames a pass: the event at frame 15 comes twice
    EXPECT_EQ(journal, (mvtest::Journal{"pulse", "pulse"}));
    EXPECT_TRUE(timeline->isPlaying());
    // Only tracks with keys inside "idel" act on it; the opacity track has none there.
    EXPECT_EQ(box->getOpacity(), 77);
}

TEST_F(TimelineTest, StepKeyHoldsUntilTheNextKey) {
    ASSERT_TRUE(timeline->play("idel", false));
    frames(4);
    EXPECT_EQ(box->getPosition(), mv::Vec2(0, 0));
    frames(1);
    EXPECT_EQ(box->getPosition(), mv::Vec2(10, 20));
}

TEST_F(TimelineTest, CallbacksMayStartTheNextAnimationOrStop) {
    // The screen pattern: the end of "show" starts "idel" in a loop.
    timeline->setLastFrameCallback([this] {
        journal.push_back("end:" + timeline->getCurrentAnimation());
        if (timeline->getCurrentAnimation() == "show") timeline->play("idel", true);
    });
    timeline->play("show", false);
    frames(10);
    EXPECT_EQ(timeline->getCurrentAnimation(), "idel");
    EXPECT_TRUE(timeline->isPlaying());
    // An event callback that starts another animation cuts the rest of that frame's events.
    timeline->setFrameEventCallback([this](const mv::EventFrame& f) {
        journal.push_back(f.event);
        if (f.event == "half") timeline->play("close", false);
    });
    journal.clear();
    timeline->play("show", false);
    frames(60);
    EXPECT_EQ(journal, (mvtest::Journal{"begin", "half", "remove_game", "end:close"}));
}

TEST_F(TimelineTest, ATrackOnTheRootDoesNotKeepTheRootAlive) {
    const unsigned before = root->getReferenceCount();
    timeline->play("show", false);
    EXPECT_EQ(root->getReferenceCount(), before);  // the root holds the timeline, not the reverse
    frames(5);
    EXPECT_FLOAT_EQ(root->getRotation(), 45);
}

TEST_F(TimelineTest, UnknownAnimationIsRefusedAndReported) {
    mv::setLogEcho(false);
    mv::takeLogLines();
    EXPECT_FALSE(timeline->play("dance", false));
    EXPECT_FALSE(timeline->isPlaying());
    auto lines = mv::takeLogLines();
    mv::setLogEcho(true);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("timeline.csb: no animation \"dance\""), std::string::npos);
}

TEST_F(TimelineTest, NothingMovesWhileTheNodeIsOffTheScene) {
    root->retain();
    root->removeFromParentAndCleanup(false);
    timeline->play("show", false);
    frames(30);
    EXPECT_TRUE(timeline->isPlaying());
    scene->addChild(root);
    root->release();
    frames(30);
    EXPECT_FALSE(timeline->isPlaying());
}

}  // namespace
