// The node tree: child order, cascades, coordinates, life cycle and changes made while the
// tree runs (updates and timers that remove or unschedule things).

#include <cmath>

#include "core_fixture.h"
#include "engine/action/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/Node.h"

using namespace mv;
using mvtest::CoreTest;

namespace {

// A node whose death and updates can be counted from outside. The death count lives in the test's
// own int, so it can still be read once the node is gone. That int must outlive the node, which is
// why tests that leave such nodes in the scene call removeAllChildren before they return.
class Counted : public Node {
public:
    static Counted* create(int* deaths) {
        // createWith has already run init when it returns, so code reached from init must not rely
        // on deaths_.
        auto* n = createWith(new Counted());
        n->deaths_ = deaths;
        return n;
    }
    ~Counted() override { ++*deaths_; }
    std::function<void(Counted*)> onUpdate;
    void update(float) override {
        // Counted before the callback, so a run in which the node removes itself still shows.
        // Nothing touches the node after onUpdate returns.
        ++updates;
        if (onUpdate) onUpdate(this);
    }
    int updates = 0;

private:
    int* deaths_ = nullptr;
};

// Drives the failure path of createWith: init says no, and create must hand back null rather than
// a half-made node.
class FailsInit : public Node {
public:
    static FailsInit* create() { return createWith(new FailsInit()); }

protected:
    bool init() override { return false; }
};

// Lists names in the stored order of the children, so one comparison checks both the sorting and
// the number of children.
std::vector<std::string> names(const Node* parent) {
    std::vector<std::string> out;
    for (const Node* c : parent->getChildren()) out.push_back(c->getName());
    return out;
}

}  // namespace

TEST_F(CoreTest, ChildrenKeepZOrderThenArrivalOrder) {
    Node* root = Node::create();
    // Arrival is b(1), a(-1), c(1), z(0). Sorting by z gives a, z and then the two equals, b
    // before c because b came first.
    root->addChild(Node::create(), 1, "b");
    root->addChild(Node::create(), -1, "a");
    root->addChild(Node::create(), 1, "c");
    root->addChild(Node::create(), 0, "z");
    EXPECT_EQ(names(root), (std::vector<std::string>{"a", "z", "b", "c"}));
    root->getChildByName("b")->setLocalZOrder(1);  // same z again: now after its equals
    EXPECT_EQ(names(root), (std::vector<std::string>{"a", "z", "c", "b"}));
    // From z -1 to 5, so a moves from the front past the two nodes at z 1.
    root->getChildByName("a")->setLocalZOrder(5);
    EXPECT_EQ(names(root), (std::vector<std::string>{"z", "c", "b", "a"}));
    // An int as third argument sets a tag, where a string sets the name.
    root->addChild(Node::create(), 0, 42);
    EXPECT_NE(root->getChildByTag(42), nullptr);
    EXPECT_EQ(root->getChildByTag(7), nullptr);
    EXPECT_EQ(root->getChildByName("nobody"), nullptr);
}

TEST_F(CoreTest, AddingANodeThatAlreadyHasAParentChangesNothing) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* child = Node::create();
    a->addChild(child);
    // The first parent wins: child stays under a, and b remains empty. A node has to leave its
    // parent before it can join another.
    b->addChild(child);
    EXPECT_EQ(child->getParent(), a);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    // a has no parent of its own, so the rule tested above does not cover this call. It must be
    // refused because a is already above child.
    child->addChild(a);  // a cycle
    EXPECT_EQ(child->getChildrenCount(), 0u);
    a->addChild(nullptr);
    EXPECT_EQ(a->getChildrenCount(), 1u);
}

TEST_F(CoreTest, CreateReturnsNullWhenInitFailsAndAutoreleasedNodesDieUnlessParented) {
    EXPECT_EQ(FailsInit::create(), nullptr);
    int deaths = 0;
    // Held by the autorelease pool alone, so the next frame frees it. The node on the following
    // line is also held by the scene and survives that frame, hence one death and then two.
    Counted::create(&deaths);
    scene->addChild(Counted::create(&deaths));
    frames(1);
    EXPECT_EQ(deaths, 1);
    scene->removeAllChildren();
    EXPECT_EQ(deaths, 2);
}

TEST_F(CoreTest, OpacityAndColourCascadeToChildren) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    // Opacities multiply as fractions of 255: 128 * 128 / 255 = 64.25, stored as 64.
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    // Added after the parent's opacity was set, so addChild itself has to pass the value down: 255
    // * 128 / 255 = 128.
    Node* late = Node::create();
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 128);
    parent->setColor(Color3B(255, 0, 128));
    child->setColor(Color3B(128, 255, 255));
    // Per channel: 128 * 255 / 255 = 128, 255 * 0 / 255 = 0 and 255 * 128 / 255 = 128.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 0, 128));
    // Switching the cascade off must recompute the child at once, from 64 back to its own 128. No
    // frame runs in between.
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(parent->getDisplayedOpacity(), 128);
}

namespace {

// One row of the coordinate table: the parent's placement, the child's placement, and a point
// given in both spaces. The fields are filled by position, so their order must match the rows
// below.
struct ConversionCase {
    const char* name;
    Vec2 parentPos;
    float parentRotation;
    float parentScale;
    Vec2 pos;
    Vec2 anchor;
    Size size;
    float rotation;
    Vec2 scale;
    bool ignoreAnchor;
    Vec2 local;  // a point in the child's space
    Vec2 world;  // where it lands
};

// GoogleTest finds this by argument lookup and prints the row's name when a case fails, instead of
// the raw bytes of the struct.
void PrintTo(const ConversionCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface adds GetParam to the existing fixture. TestWithParam would bring in a second
// testing::Test base.
class Conversion : public CoreTest, public ::testing::WithParamInterface<ConversionCase> {};

// The child maps a point as pos + turn(scale * (local - anchor * size)), and the parent then does
// likewise. Middle anchor: 100 - 0.5 * 40 = 80 and 100 - 0.5 * 20 = 90. Scaled: (40 - 20) * 2 +
// 100 = 140 and (20 - 10) * 3 + 100 = 130. Through the parent: (10 + 5) * 2 = 30, turned by 180
// degrees to -30, so 500 - 30 = 470.
const ConversionCase kConversions[] = {
    {"plain offset",
     {0, 0},
     0,
     1,
     {100, 200},
     {0, 0},
     {10, 10},
     0,
     {1, 1},
     false,
     {5, 5},
     {105, 205}},
    {"anchor in the middle",
     {0, 0},
     0,
     1,
     {100, 100},
     {0.5f, 0.5f},
     {40, 20},
     0,
     {1, 1},
     false,
     {0, 0},
     {80, 90}},
    {"ignore anchor places the corner",
     {0, 0},
     0,
     1,
     {100, 100},
     {0.5f, 0.5f},
     {40, 20},
     0,
     {1, 1},
     true,
     {0, 0},
     {100, 100}},
    {"scale around the anchor",
     {0, 0},
     0,
     1,
     {100, 100},
     {0.5f, 0.5f},
     {40, 20},
     0,
     {2, 3},
     false,
     {40, 20},
     {140, 130}},
    {"rotation 90 is clockwise",
     {0, 0},
     0,
     1,
     {0, 0},
     {0, 0},
     {10, 10},
     90,
     {1, 1},
     false,
     {10, 0},
     {0, -10}},
    {"through a rotated, scaled parent",
     {500, 500},
     180,
     2,
     {10, 0},
     {0, 0},
     {10, 10},
     0,
     {1, 1},
     false,
     {5, 0},
     {470, 500}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Conversion, ::testing::ValuesIn(kConversions));

}  // namespace

TEST_P(Conversion, NodeAndWorldSpaceRoundTrip) {
    const ConversionCase& c = GetParam();
    Node* parent = Node::create();
    parent->setPosition(c.parentPos);
    parent->setRotation(c.parentRotation);
    parent->setScale(c.parentScale);
    Node* child = Node::create();
    child->setPosition(c.pos);
    child->setAnchorPoint(c.anchor);
    child->setContentSize(c.size);
    child->setRotation(c.rotation);
    child->setScale(c.scale.x, c.scale.y);
    child->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
    parent->addChild(child);
    scene->addChild(parent);

    // No frame has run since the setters, so the conversion must work from the current properties
    // instead of waiting for a draw.
    Vec2 world = child->convertToWorldSpace(c.local);
    // Sine and cosine of 90 or 180 degrees are not exact in float, so the comparison needs a
    // tolerance.
    EXPECT_TRUE(world.fuzzyEquals(c.world, 1e-3f)) << world.x << ", " << world.y;
    Vec2 back = child->convertToNodeSpace(world);
    EXPECT_TRUE(back.fuzzyEquals(c.local, 1e-3f)) << back.x << ", " << back.y;
    // The AR variant measures from the anchor point. With the middle anchor, world (80, 90) gives
    // (-20, -10), and adding the anchor's (20, 10) returns the local (0, 0).
    Vec2 ar = child->convertToNodeSpaceAR(world);
    EXPECT_TRUE((ar + child->getAnchorPointInPoints()).fuzzyEquals(c.local, 1e-3f));
}

TEST_F(CoreTest, BoundingBoxCoversARotatedNode) {
    Node* n = Node::create();
    n->setContentSize(Size(100, 20));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(200, 300);
    // A quarter turn about the centre swaps the extents: 20 wide and 100 tall around (200, 300),
    // so x runs from 190 to 210 and y from 250 to 350.
    n->setRotation(90);
    Rect box = n->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 190, 1e-3);
    EXPECT_NEAR(box.getMaxX(), 210, 1e-3);
    EXPECT_NEAR(box.getMinY(), 250, 1e-3);
    EXPECT_NEAR(box.getMaxY(), 350, 1e-3);
    EXPECT_TRUE(box.containsPoint(Vec2(210, 350)));  // edges count
    EXPECT_FALSE(box.containsPoint(Vec2(211, 300)));
    // Sharing a single corner point counts as intersecting; one unit further right does not.
    EXPECT_TRUE(box.intersectsRect(Rect(210, 350, 5, 5)));
    EXPECT_FALSE(box.intersectsRect(Rect(211, 300, 5, 5)));
}

TEST_F(CoreTest, ANodeRemovedDuringItsOwnUpdateDiesSafelyAndOthersStillUpdate) {
    int deaths = 0;
    Counted* a = Counted::create(&deaths);
    Counted* b = Counted::create(&deaths);
    scene->addChild(a);
    scene->addChild(b);
    // A reference of the test's own keeps b->updates readable whatever the frames do. It is given
    // back before the scene is emptied.
    b->retain();
    a->onUpdate = [](Counted* self) {
        self->removeFromParent();
        self->setPosition(1, 1);  // still alive until the update returns
    };
    a->scheduleUpdate();
    b->scheduleUpdate();
    frames(1);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(b->updates, 1);
    // Removing a in the middle of the first frame must not disturb b's entry, so b gets exactly
    // one update in each frame.
    frames(1);
    EXPECT_EQ(b->updates, 2);
    b->release();
    scene->removeAllChildren();
}

TEST_F(CoreTest, AnUpdateThatRemovesALaterNodeStopsThatNodesUpdateAtOnce) {
    int deaths = 0;
    Counted* a = Counted::create(&deaths);
    Counted* b = Counted::create(&deaths);
    scene->addChild(a);
    scene->addChild(b);
    // a is scheduled first at the same priority, so it runs before b and removes a node whose turn
    // is still to come in that frame.
    a->onUpdate = [b](Counted*) { b->removeFromParent(); };
    a->scheduleUpdate();
    b->scheduleUpdate();
    frames(1);
    EXPECT_EQ(deaths, 1);  // b is gone and was never updated after it died
    scene->removeAllChildren();
}

// An update's entry is kept for the next one scheduled once its target stops: never while its
// callback runs (a target that stops its own update and starts another's in it), and what an
// unscheduled callback holds is let go as soon as it is not running.
TEST_F(CoreTest, AnUpdateStoppedInsideItselfRunsNoMoreAndLetsGoOfWhatItHeld) {
    Scheduler* scheduler = director->getScheduler();
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    auto token = std::make_shared<int>(0);
    // The weak pointer shows when the scheduler destroys the callback: once the test drops its own
    // token, the copy captured by the lambda is the last owner.
    std::weak_ptr<int> held = token;
    int aRuns = 0, bRuns = 0;
    scheduler->scheduleUpdate(a, 0, false, [&, token](float) {
        ++aRuns;
        scheduler->unscheduleUpdate(a);
        // Scheduling b here tempts the scheduler to reuse the entry a has just given up. Doing so
        // would overwrite the lambda still running, and the read of token below would then touch a
        // destroyed capture.
        scheduler->scheduleUpdate(b, 0, false, [&](float) { ++bRuns; });
        EXPECT_EQ(*token, 0);  // still whole while it runs
    });
    token.reset();
    frames(1);
    EXPECT_EQ(aRuns, 1);
    EXPECT_EQ(bRuns, 0);  // scheduled during the frame: from the next one on
    EXPECT_TRUE(held.expired());
    frames(2);
    EXPECT_EQ(aRuns, 1);
    EXPECT_EQ(bRuns, 2);

    // Stopped from outside: let go at once, and its entry serves the next target.
    auto other = std::make_shared<int>(0);
    std::weak_ptr<int> otherHeld = other;
    scheduler->unscheduleUpdate(b);
    scheduler->scheduleUpdate(b, 0, false, [other](float) {});
    other.reset();
    scheduler->unscheduleUpdate(b);
    // Checked without running a frame, since a callback that is not running must be freed inside
    // unscheduleUpdate.
    EXPECT_TRUE(otherHeld.expired());
    int again = 0;
    scheduler->scheduleUpdate(a, 0, false, [&](float) { ++again; });
    frames(2);
    EXPECT_EQ(again, 2);
    // The unchanged counts show that a reused entry runs its new callback and not one it held
    // before.
    EXPECT_EQ(aRuns, 1);
    EXPECT_EQ(bRuns, 2);
    // The callback refers to a local of this test, so it must be gone before the function returns.
    scheduler->unscheduleUpdate(a);
}

TEST_F(CoreTest, UpdatePriorityOrdersUpdates) {
    std::vector<int> order;
    // Registered in neither rising nor falling order, so the sorted result cannot come from
    // arrival order. Lower priorities run first.
    for (int prio : {5, -3, 0}) {
        auto* n = Node::create();
        scene->addChild(n);
        director->getScheduler()->scheduleUpdate(n, prio, false,
                                                 [&order, prio](float) { order.push_back(prio); });
    }
    frames(1);
    EXPECT_EQ(order, (std::vector<int>{-3, 0, 5}));
}

TEST_F(CoreTest, TimersMayUnscheduleThemselvesAndEachOther) {
    Node* n = Node::create();
    scene->addChild(n);
    int self = 0, victim = 0, once = 0, repeated = 0;
    // An interval of 0 fires on each frame, so without the unschedule call this would count 60.
    n->schedule(
        [&](float) {
            ++self;
            n->unschedule("self");
        },
        0.f, "self");
    // Runs ahead of victim in the first frame, so victim gets no call at all. In later frames it
    // unschedules a name that is already gone, which must do no harm.
    n->schedule([&](float) { n->unschedule("victim"); }, 0.f, "killer");
    n->schedule([&](float) { ++victim; }, 0.f, "victim");
    n->scheduleOnce([&](float) { ++once; }, 0.5f, "once");
    // The 2 is the number of repeats after the first call, so the timer fires three times in all.
    n->schedule([&](float) { ++repeated; }, 0.1f, 2, 0.f, "thrice");
    frames(60);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(victim, 0);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeated, 3);
    EXPECT_FALSE(n->isScheduled("once"));
    EXPECT_TRUE(n->isScheduled("killer"));
}

TEST_F(CoreTest, IntervalTimerFiresOnTimeAndCatchesUpAfterALongFrame) {
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<float> dts;
    n->schedule([&](float dt) { dts.push_back(dt); }, 0.5f, "tick");
    // Frames are a sixtieth of a second by default: 29 of them make 0.483 s, and the 30th reaches
    // 0.5 s.
    frames(29);
    EXPECT_TRUE(dts.empty());
    frames(1);
    ASSERT_EQ(dts.size(), 1u);
    // The callback receives the time since its last firing, not the length of one frame.
    EXPECT_NEAR(dts[0], 0.5f, 1e-4f);
    // One frame of 1.5 s holds three intervals of 0.5 s, so three calls follow and the total is
    // four.
    frames(1, 1.5f);
    EXPECT_EQ(dts.size(), 4u);
}

TEST_F(CoreTest, RemovalWithCleanupStopsActionsAndTimersButKeepsThemWithout) {
    Node* n = Node::create();
    scene->addChild(n);
    // Removal drops the scene's reference, and the node is still needed afterwards.
    n->retain();
    int fired = 0;
    n->schedule([&](float) { ++fired; }, 0.f, "t");
    n->runAction(MoveBy::create(1.f, Vec2(10, 0)));
    n->removeFromParentAndCleanup(false);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(fired, 0);  // paused outside the scene
    scene->addChild(n);
    // Entering the scene again resumes the timer that was kept, with no new schedule call.
    frames(1);
    EXPECT_EQ(fired, 1);
    // The plain removal cleans up: the action and the timer are dropped, not just paused.
    n->removeFromParent();
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(n->isScheduled("t"));
    n->release();
}

TEST_F(CoreTest, ANodeDestroyedWithPendingWorkIsNeverCalledBack) {
    int deaths = 0, calls = 0;
    {
        Counted* n = Counted::create(&deaths);
        scene->addChild(n);
        n->schedule([&](float) { ++calls; }, 0.1f, "t");
        n->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++calls; })));
        n->scheduleUpdate();
        // From here the pool holds the last reference, while a timer, an action and an update are
        // still registered for the node.
        n->removeFromParentAndCleanup(false);  // no cleanup: only the destructor unhooks it
    }
    frames(1);  // the pool lets go of it
    EXPECT_EQ(deaths, 1);
    // One second covers both the 0.1 s timer and the 0.5 s action, so a leftover of either would
    // raise calls.
    frames(60);
    EXPECT_EQ(calls, 0);
}

TEST_F(CoreTest, EnterAndExitHooksReachTheWholeSubtree) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    // Having a parent is not enough: the tree must hang under a running scene.
    EXPECT_FALSE(child->isRunning());
    scene->addChild(parent);
    EXPECT_TRUE(child->isRunning());
    EXPECT_FALSE(child->isPaused());
    // Keeps parent, and through it child, alive for the check after the removal.
    parent->retain();
    parent->removeFromParent();
    EXPECT_FALSE(child->isRunning());
    parent->release();
}

TEST_F(CoreTest, FunctionsQueuedFromOtherThreadsRunOnceOnTheGameThread) {
    int runs = 0;
    // Nothing runs at the time of the call; the function waits for a frame. The steps of 1 and 10
    // tell the two functions apart: 1 after the first frame, 11 after the second, and a repeated
    // outer call would show as 12.
    director->getScheduler()->performFunctionInGameThread([&] {
        ++runs;
        // Queued from inside: waits for the next frame.
        director->getScheduler()->performFunctionInGameThread([&] { runs += 10; });
    });
    frames(1);
    EXPECT_EQ(runs, 1);
    frames(1);
    EXPECT_EQ(runs, 11);
}
