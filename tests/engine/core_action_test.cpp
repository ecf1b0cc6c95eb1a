// Action timing: exact durations, carry-over inside sequences, composites, easing, tags and
// actions that end their own node.

#include <functional>

#include "core_fixture.h"
#include "engine/action/Actions.h"
#include "engine/scene/Node.h"

using namespace mv;
using mvtest::CoreTest;

namespace {

// One row of the table below. The action is held as a factory because the table is built before
// any test runs, while the action should be made only once the fixture has a running scene. The
// row's time is frames times dt, so 12 frames of 0.1 s check the state at 1.2 s.
struct TimingCase {
    const char* name;
    std::function<Action*()> make;
    float dt;
    int frames;                        // frames run before the check
    bool stillRunning;                 // whether the action is still on the node then
    std::function<void(Node*)> check;  // the node's state then
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TimingCase; failures then show the case's name instead of a dump of its bytes.
void PrintTo(const TimingCase& c, std::ostream* os) {
    *os << c.name;
}

class ActionTiming : public CoreTest, public ::testing::WithParamInterface<TimingCase> {};

// Rows often come in pairs, one frame before the end and at the end, so an action that stops too
// early fails as surely as one that stops late. The easing rows bend time by a power: at a quarter
// of the time, ease-in at rate 2 gives 0.25 squared, 1/16 of the way, and ease-out gives its
// square root, 1/2.
const TimingCase kTimingCases[] = {
    {"delay then blink ends after exactly 1.2 s, visible again",
     [] { return Sequence::create(DelayTime::create(0.2f), Blink::create(1.0f, 3)); }, 0.1f, 12,
     false, [](Node* n) { EXPECT_TRUE(n->isVisible()); }},
    {"delay then blink still runs at 1.1 s",
     [] { return Sequence::create(DelayTime::create(0.2f), Blink::create(1.0f, 3)); }, 0.1f, 11,
     true, nullptr},
    {"delay then blink in 1/60 s frames ends at frame 72",
     [] { return Sequence::create(DelayTime::create(0.2f), Blink::create(1.0f, 3)); }, 1.f / 60.f,
     72, false, [](Node* n) { EXPECT_TRUE(n->isVisible()); }},
    {"delay then blink in 1/60 s frames runs at frame 71",
     [] { return Sequence::create(DelayTime::create(0.2f), Blink::create(1.0f, 3)); }, 1.f / 60.f,
     71, true, nullptr},
    {"delay then eased blink also ends after exactly 1.2 s",
     [] {
         // The delay takes 12 frames and the blink 60, so 72 in all: easing bends the progress
         // inside the blink but not its length.
         return Sequence::create(DelayTime::create(0.2f),
                                 EaseOut::create(Blink::create(1.0f, 4), 2.f));
     },
     1.f / 60.f, 72, false, [](Node* n) { EXPECT_TRUE(n->isVisible()); }},
    {"ease-out rushes the first blink: shown again after 0.04 s (unbent: still hidden)",
     [] { return EaseOut::create(Blink::create(1.0f, 4), 2.f); }, 0.04f, 1, true,
     [](Node* n) { EXPECT_TRUE(n->isVisible()); }},
    {"a move that ends mid-frame carries the rest into the next",
     [] {
         // After 0.3 s the first move has used 0.25 s, and the 0.05 s left is a fifth of the
         // second, hence y = 20. Dropping the remainder would leave y at 0.
         return Sequence::create(MoveBy::create(0.25f, Vec2(100, 0)),
                                 MoveBy::create(0.25f, Vec2(0, 100)));
     },
     0.1f, 3, true,
     [](Node* n) {
         EXPECT_TRUE(n->getPosition().fuzzyEquals(Vec2(100, 20), 1e-3f)) << n->getPositionY();
     }},
    {"instant actions after a finished move run in the same frame",
     [] {
         // Hide and Place take no time, so both must run in the frame that completes the move
         // rather than wait a frame each.
         return Sequence::create(MoveTo::create(0.1f, Vec2(5, 5)), Hide::create(),
                                 Place::create(Vec2(7, 8)));
     },
     0.1f, 1, false,
     [](Node* n) {
         EXPECT_FALSE(n->isVisible());
         EXPECT_EQ(n->getPosition(), Vec2(7, 8));
     }},
    {"moves shorter than a frame each end exactly on their targets, the last one on time",
     [] {
         // The four moves need 0.04 s: two frames give 0.033 s, the third 0.05 s. The first frame
         // already ends one move and enters the next. The targets are not exact in binary, so
         // adding a rounded difference to the start could miss them; the check is therefore for
         // equality.
         return Sequence::create(
             MoveTo::create(0.01f, Vec2(0.3f, 130.1f)), MoveTo::create(0.01f, Vec2(0.1f, 0.7f)),
             MoveTo::create(0.01f, Vec2(0.1f, 130.1f)), MoveTo::create(0.01f, Vec2(0.1f, 0.7f)));
     },
     1.f / 60.f, 3, false, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(0.1f, 0.7f)); }},
    {"spawn lasts as long as its longest part",
     [] { return Spawn::create(MoveTo::create(1.0f, Vec2(100, 0)), FadeTo::create(0.5f, 0)); },
     0.25f, 2, true,
     [](Node* n) {
         // At 0.5 s the shorter fade is complete while the move is only half way.
         EXPECT_EQ(n->getOpacity(), 0);
         EXPECT_FLOAT_EQ(n->getPositionX(), 50.f);
     }},
    {"spawn ends with every part at its end",
     [] { return Spawn::create(MoveTo::create(1.0f, Vec2(100, 0)), ScaleTo::create(0.3f, 2.f)); },
     0.25f, 4, false,
     [](Node* n) {
         EXPECT_EQ(n->getPosition(), Vec2(100, 0));
         // The scaling ended at 0.3 s, in the second frame, and must hold its end value until the
         // move finishes at 1 s.
         EXPECT_EQ(n->getScale(), 2.f);
     }},
    {"ease-out rate 2 covers half the way in a quarter of the time",
     [] { return EaseOut::create(MoveTo::create(1.0f, Vec2(100, 0)), 2.f); }, 0.25f, 1, true,
     [](Node* n) { EXPECT_NEAR(n->getPositionX(), 50.f, 1e-3f); }},
    {"ease-in rate 2 covers a sixteenth in a quarter of the time",
     [] { return EaseIn::create(MoveTo::create(1.0f, Vec2(160, 0)), 2.f); }, 0.25f, 1, true,
     [](Node* n) { EXPECT_NEAR(n->getPositionX(), 10.f, 1e-3f); }},
    {"eased move lands exactly",
     [] { return EaseInOut::create(MoveTo::create(0.5f, Vec2(30, 40)), 3.f); }, 0.1f, 5, false,
     [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(30, 40)); }},
    {"repeat runs its action the given times back to back",
     [] { return Repeat::create(MoveBy::create(0.3f, Vec2(10, 0)), 3); }, 0.2f, 5, false,
     [](Node* n) { EXPECT_NEAR(n->getPositionX(), 30.f, 1e-4f); }},
    {"repeat-forever keeps a back-and-forth in step for ten seconds",
     [] {
         // Ten seconds make ten round trips, which end at 0. The node moves at 20 points a second,
         // so the tolerance of 0.001 allows only 0.00005 s of drift; time lost at each turn would
         // add up and show.
         return RepeatForever::create(Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)),
                                                       MoveBy::create(0.5f, Vec2(-10, 0))));
     },
     1.f / 60.f, 600, true, [](Node* n) { EXPECT_NEAR(n->getPositionX(), 0.f, 1e-3f); }},
    {"repeat-forever of a zero-length action runs once a frame",
     [] { return RepeatForever::create(MoveBy::create(0.f, Vec2(1, 0))); }, 0.1f, 5, true,
     [](Node* n) { EXPECT_FLOAT_EQ(n->getPositionX(), 5.f); }},
    {"rotate-to turns the short way round", [] { return RotateTo::create(1.f, 350.f); }, 0.5f, 1,
     true, [](Node* n) { EXPECT_NEAR(n->getRotation(), -5.f, 1e-3f); }},
    {"jump lands on its end point and is up between hops",
     [] { return JumpBy::create(1.f, Vec2(100, 0), 50.f, 2); }, 0.25f, 1, true,
     [](Node* n) {
         // Two hops in 1 s last 0.5 s each, so 0.25 s is the top of the first: full height, a
         // quarter of the distance.
         EXPECT_NEAR(n->getPositionX(), 25.f, 1e-3f);
         EXPECT_NEAR(n->getPositionY(), 50.f, 1e-3f);
     }},
    {"tint and fade reach their ends",
     [] { return Spawn::create(TintTo::create(0.2f, 10, 20, 30), FadeOut::create(0.2f)); }, 0.1f, 2,
     false,
     [](Node* n) {
         EXPECT_EQ(n->getColor(), Color3B(10, 20, 30));
         EXPECT_EQ(n->getOpacity(), 0);
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, ActionTiming, ::testing::ValuesIn(kTimingCases));

}  // namespace

TEST_P(ActionTiming, EndsOnTime) {
    const TimingCase& c = GetParam();
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(c.make());
    frames(c.frames, c.dt);
    // A sequence, spawn or eased action counts as one running action, whatever it holds inside, so
    // the count is 1 or 0.
    EXPECT_EQ(node->getNumberOfRunningActions(), c.stillRunning ? 1u : 0u);
    // Rows that only ask whether the action still runs have no check, and calling an empty
    // std::function would throw.
    if (c.check) c.check(node);
}

TEST_F(CoreTest, BlinkStoppedWhileHiddenShowsTheNodeAgain) {
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(Blink::create(1.f, 1));
    frames(1, 0.25f);
    // Stops the test here if the node is not hidden, since the last expectation would then prove
    // nothing.
    ASSERT_FALSE(node->isVisible());
    node->stopAllActions();
    EXPECT_TRUE(node->isVisible());
}

TEST_F(CoreTest, StopByTagStopsOnlyThatAction) {
    Node* node = Node::create();
    scene->addChild(node);
    // This pointer is borrowed: it is compared only while the action runs and not used after the
    // stop.
    Action* move = node->runAction(MoveBy::create(1.f, Vec2(100, 0)));
    move->setTag(1);
    node->runAction(ScaleTo::create(1.f, 3.f))->setTag(2);
    EXPECT_EQ(node->getActionByTag(1), move);
    node->stopActionByTag(1);
    EXPECT_EQ(node->getActionByTag(1), nullptr);
    ASSERT_NE(node->getActionByTag(2), nullptr);
    frames(1, 0.5f);
    EXPECT_EQ(node->getPositionX(), 0.f);
    // Half way from 1 to 3 is 2, which shows that the other action kept running.
    EXPECT_FLOAT_EQ(node->getScale(), 2.f);
}

TEST_F(CoreTest, ActionsWaitWhileTheNodeIsOutsideTheRunningScene) {
    Node* node = Node::create();
    // Nothing owns the node until it joins the scene, so without this reference the pool would
    // free it at the end of the first frame.
    node->retain();
    node->runAction(MoveBy::create(1.f, Vec2(100, 0)));
    frames(2, 0.25f);
    EXPECT_EQ(node->getPositionX(), 0.f);
    scene->addChild(node);
    frames(2, 0.25f);
    // Only the 0.5 s spent in the scene counts; had the earlier 0.5 s been saved up, x would be
    // 100.
    EXPECT_FLOAT_EQ(node->getPositionX(), 50.f);
    node->release();
}

TEST_F(CoreTest, RemoveSelfEndsTheNodeWithoutTouchingFreedMemory) {
    struct Counted : Node {
        static Counted* create(int* deaths) {
            auto* n = createWith(new Counted());
            n->deaths = deaths;
            return n;
        }
        // The count lives in the test, so it can be read after the node is gone. The pointer is
        // followed unconditionally, so nodes must be made through create, which sets it.
        ~Counted() override { ++*deaths; }
        int* deaths = nullptr;
    };
    int deaths = 0;
    int after = 0;
    Counted* node = Counted::create(&deaths);
    scene->addChild(node);
    // Still has most of its 5 s to go when the node is removed, so the node dies with a second
    // action unfinished.
    node->runAction(MoveBy::create(5.f, Vec2(1, 0)));
    node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(),
                                     CallFunc::create([&] { ++after; })));
    frames(1, 0.1f);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(after, 0);  // the cleanup stopped the rest of its sequence
    frames(3, 0.1f);
    EXPECT_EQ(after, 0);
}

TEST_F(CoreTest, CallFuncMayStopItsOwnSequenceAndStartAnother) {
    Node* node = Node::create();
    scene->addChild(node);
    int later = 0;
    node->runAction(Sequence::create(CallFunc::create([node] {
                                         node->stopAllActions();
                                         // The closure reads its captured node again after the
                                         // stop, so the action being run must stay alive until its
                                         // callback returns.
                                         node->runAction(MoveTo::create(0.1f, Vec2(9, 9)));
                                     }),
                                     CallFunc::create([&] { ++later; })));
    frames(3, 0.1f);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(node->getPosition(), Vec2(9, 9));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Stopping every action of a node stops each one once, however many it runs (a few are held
// aside while they stop, more are handed over whole), and the node runs new actions after.
TEST_F(CoreTest, StopAllActionsStopsEachOfFewOrManyAndTheNodeRunsOnAfter) {
    for (int count : {1, 8, 9, 20}) {
        SCOPED_TRACE(count);
        Node* node = Node::create();
        scene->addChild(node);
        // These references keep the stopped actions alive, so that their targets can still be read
        // below.
        std::vector<RefPtr<Action>> running;
        for (int i = 0; i < count; ++i) {
            running.emplace_back(node->runAction(MoveBy::create(1.f, Vec2(1, 0))));
        }
        // Lets the moves start and advance, so that the stop meets actions under way and not just
        // queued ones.
        frames(1, 0.1f);
        node->stopAllActions();
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        for (const RefPtr<Action>& a : running) EXPECT_EQ(a->getTarget(), nullptr);
        const Vec2 at = node->getPosition();
        frames(1, 0.1f);
        // A move that survived the stop would have shifted x during this frame.
        EXPECT_EQ(node->getPosition(), at);
        node->runAction(MoveBy::create(0.2f, Vec2(0, 10)));
        frames(3, 0.1f);
        EXPECT_EQ(node->getPosition(), at + Vec2(0, 10));
        // Leaves the scene empty for the next count.
        node->removeFromParent();
    }
}
