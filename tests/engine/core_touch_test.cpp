// Touch delivery: priority, claiming, swallowing, all-at-once delivery, and listener changes
// during a dispatch.

#include "core_fixture.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/scene/Layer.h"

using namespace mv;
using mvtest::CoreTest;
using mvtest::Journal;

namespace {

// Gives the tests listeners that write what they hear into the fixture's shared journal. Each test
// builds nodes, registers listeners, sends touches and usually compares the whole journal, so a
// wrong order, a missing call and an extra call all fail. Touches are sent straight from the test
// body, and frames are run only where a test needs released nodes to go.
class TouchTest : public CoreTest {
protected:
    TouchDispatcher* dispatcher() { return director->getTouchDispatcher(); }

    // A listener that writes "<name> began/moved/ended/cancelled" and claims when asked.
    SingleTouchListener* single(const std::string& name, bool claim, bool swallow) {
        auto* l = SingleTouchListener::create();
        l->setSwallowTouches(swallow);
        // Captures name and claim by value, because the handlers run long after this call has
        // returned. The return value decides whether the later phases of the touch come here.
        l->onTouchBegan = [this, name, claim](Touch* t, TouchEvent*) {
            journal.push_back(name + " began " + std::to_string(t->getId()));
            return claim;
        };
        l->onTouchMoved = [this, name](Touch* t, TouchEvent*) {
            journal.push_back(name + " moved " + std::to_string(t->getId()));
        };
        l->onTouchEnded = [this, name](Touch* t, TouchEvent*) {
            journal.push_back(name + " ended " + std::to_string(t->getId()));
        };
        l->onTouchCancelled = [this, name](Touch* t, TouchEvent*) {
            journal.push_back(name + " cancelled " + std::to_string(t->getId()));
        };
        return l;
    }

    // The listeners from single() never look at the position, so the overlapping nodes all qualify
    // and only the order decides who hears first.
    Node* child(Node* parent, int z = 0) {
        Node* n = Node::create();
        n->setContentSize(Size(100, 100));
        parent->addChild(n, z);
        return n;
    }
};

}  // namespace

TEST_F(TouchTest, TopmostNodeHearsFirstAndSwallowingHidesTheTouchBelow) {
    Node* low = child(scene);
    Node* high = child(scene);       // later sibling: drawn on top
    Node* under = child(scene, -1);  // lower z: drawn first
    // Registered in a different order from the expected delivery, so passing cannot come from
    // registration order.
    dispatcher()->addListenerWithSceneGraphPriority(single("low", true, true), low);
    dispatcher()->addListenerWithSceneGraphPriority(single("under", true, false), under);
    dispatcher()->addListenerWithSceneGraphPriority(single("high", false, true), high);
    // A negative fixed priority runs before the scene graph listeners and a positive one after
    // them, which is why "first" is heard although nothing below "low" is.
    dispatcher()->addListenerWithFixedPriority(single("first", false, false), -5);
    dispatcher()->addListenerWithFixedPriority(single("last", false, false), 5);
    tap(10, 10);
    // "high" declines, "low" claims and swallows: "under" and "last" never hear it.
    EXPECT_EQ(journal, (Journal{"first began 0", "high began 0", "low began 0", "low ended 0"}));
}

TEST_F(TouchTest, WithoutSwallowingEveryListenerHearsTheBeginButOnlyClaimersTheRest) {
    Node* a = child(scene);
    Node* b = child(scene);
    dispatcher()->addListenerWithSceneGraphPriority(single("a", true, false), a);
    // "b" is the later sibling and so hears first. It declines, and therefore gets no move or
    // cancel.
    dispatcher()->addListenerWithSceneGraphPriority(single("b", false, false), b);
    touch(TouchPhase::Began, {{3, 1, 1}});
    touch(TouchPhase::Moved, {{3, 2, 2}});
    // A cancel ends the touch just as a lift does, so id 3 is no longer known when the Ended
    // arrives.
    touch(TouchPhase::Cancelled, {{3, 2, 2}});
    touch(TouchPhase::Ended, {{3, 2, 2}});  // already over: nobody hears it
    EXPECT_EQ(journal, (Journal{"b began 3", "a began 3", "a moved 3", "a cancelled 3"}));
}

TEST_F(TouchTest, HiddenPausedAndDetachedNodesHearNothing) {
    Node* hiddenParent = child(scene);
    Node* inHidden = child(hiddenParent);
    // Only the parent is hidden. The child's own flag is untouched, so the dispatcher has to take
    // the ancestors into account.
    hiddenParent->setVisible(false);
    Node* paused = child(scene);
    paused->pause();
    Node* detached = Node::create();
    // This node has no parent to hold it, so the test keeps its own reference until the release at
    // the end.
    detached->retain();
    // Lies behind the others and must still be reached, which shows that the tap was delivered and
    // the silence of the rest is not just a lost touch.
    Node* heard = child(scene, -10);
    dispatcher()->addListenerWithSceneGraphPriority(single("hidden", true, false), inHidden);
    dispatcher()->addListenerWithSceneGraphPriority(single("paused", true, false), paused);
    dispatcher()->addListenerWithSceneGraphPriority(single("detached", true, false), detached);
    dispatcher()->addListenerWithSceneGraphPriority(single("heard", false, false), heard);
    tap(1, 1);
    EXPECT_EQ(journal, (Journal{"heard began 0"}));
    detached->release();
}

TEST_F(TouchTest, TwoFingersInOneEventReachAnAllAtOnceListenerTogether) {
    auto* multi = MultiTouchListener::create();
    std::vector<size_t> sizes;
    multi->onTouchesBegan = [&](const std::vector<Touch*>& ts, TouchEvent*) {
        sizes.push_back(ts.size());
    };
    multi->onTouchesEnded = [&](const std::vector<Touch*>& ts, TouchEvent*) {
        sizes.push_back(ts.size());
    };
    dispatcher()->addListenerWithSceneGraphPriority(multi, scene);
    touch(TouchPhase::Began, {{0, 100, 100}, {1, 300, 100}});
    touch(TouchPhase::Ended, {{0, 100, 100}, {1, 300, 100}});
    // One call with two touches per phase. Delivery finger by finger would give four entries of 1.
    EXPECT_EQ(sizes, (std::vector<size_t>{2, 2}));
    EXPECT_EQ(dispatcher()->activeTouchCount(), 0u);
}

TEST_F(TouchTest, ASwallowedTouchIsLeftOutOfAllAtOnceDelivery) {
    Node* top = child(scene, 5);
    auto* claimer = SingleTouchListener::create();
    claimer->setSwallowTouches(true);
    // Claims finger 1 only. Finger 0 is declined, so it stays in the list that the all-at-once
    // listener gets.
    claimer->onTouchBegan = [](Touch* t, TouchEvent*) { return t->getId() == 1; };
    dispatcher()->addListenerWithSceneGraphPriority(claimer, top);
    auto* multi = MultiTouchListener::create();
    std::vector<int> ids;
    multi->onTouchesBegan = [&](const std::vector<Touch*>& ts, TouchEvent*) {
        for (Touch* t : ts) ids.push_back(t->getId());
    };
    dispatcher()->addListenerWithSceneGraphPriority(multi, scene);
    touch(TouchPhase::Began, {{0, 1, 1}, {1, 2, 2}});
    EXPECT_EQ(ids, (std::vector<int>{0}));
}

TEST_F(TouchTest, TouchKnowsWhereItStartedAndWhereItWas) {
    auto* l = SingleTouchListener::create();
    Vec2 start, previous, now;
    // Without this claim the moves below would never reach onTouchMoved.
    l->onTouchBegan = [](Touch*, TouchEvent*) { return true; };
    // Runs for both moves, and the second overwrites the first. The checks therefore see the state
    // at (30, 40), with (20, 15) before it and the start still at (10, 10).
    l->onTouchMoved = [&](Touch* t, TouchEvent*) {
        start = t->getStartLocation();
        previous = t->getPreviousLocation();
        now = t->getLocation();
    };
    dispatcher()->addListenerWithFixedPriority(l, 1);
    touch(TouchPhase::Began, {{0, 10, 10}});
    touch(TouchPhase::Moved, {{0, 20, 15}});
    touch(TouchPhase::Moved, {{0, 30, 40}});
    EXPECT_EQ(start, Vec2(10, 10));
    EXPECT_EQ(previous, Vec2(20, 15));
    EXPECT_EQ(now, Vec2(30, 40));
}

TEST_F(TouchTest, ListenersRemovedOrAddedDuringADispatchAreSkippedUntilTheNextOne) {
    Node* top = child(scene);
    Node* bottom = child(scene, -1);
    SingleTouchListener* lower = single("lower", false, false);
    dispatcher()->addListenerWithSceneGraphPriority(lower, bottom);
    auto* upper = SingleTouchListener::create();
    // Captures by reference, which includes the pointer upper itself. The locals outlive both
    // taps, so the references stay valid.
    upper->onTouchBegan = [&](Touch*, TouchEvent*) {
        journal.push_back("upper");
        // "lower" sits behind this node and would be next to hear this very touch, as the upper
        // handler declines it.
        dispatcher()->removeListener(lower);
        // Fixed priority 1 comes after the scene graph, so the new listener would also hear the
        // current touch if additions took effect at once.
        dispatcher()->addListenerWithFixedPriority(single("added", false, false), 1);
        dispatcher()->removeListener(upper);  // itself, while running
        return false;
    };
    dispatcher()->addListenerWithSceneGraphPriority(upper, top);
    tap(1, 1);
    EXPECT_EQ(journal, (Journal{"upper"}));
    // Both removals and the addition now count. "added" declines, so its began is the only new
    // entry.
    tap(1, 1);
    EXPECT_EQ(journal, (Journal{"upper", "added began 0"}));
}

TEST_F(TouchTest, AListenerWhoseNodeDiesIsRemovedWithIt) {
    Node* n = child(scene);
    dispatcher()->addListenerWithSceneGraphPriority(single("n", true, false), n);
    EXPECT_EQ(dispatcher()->listenerCount(), 1u);
    n->removeFromParent();
    // Lets the pending references go, so that the node really dies before the listeners are
    // counted.
    frames(1);
    EXPECT_EQ(dispatcher()->listenerCount(), 0u);
    tap(1, 1);
    EXPECT_TRUE(journal.empty());
}

TEST_F(TouchTest, AHandlerThatRemovesItsOwnNodeFinishesSafely) {
    Node* n = child(scene);
    auto* l = SingleTouchListener::create();
    // Takes n by value and the rest by reference. Removing the node drops its parent's reference,
    // yet the event must still name it as the target until the handler returns.
    l->onTouchBegan = [&, n](Touch*, TouchEvent* e) {
        n->removeFromParent();
        journal.push_back(e->getCurrentTarget() == n ? "target ok" : "target lost");
        return true;
    };
    dispatcher()->addListenerWithSceneGraphPriority(l, n);
    frames(1);  // n now lives only through its parent
    tap(1, 1);
    // The node is let go only after the dispatch, so a frame has to pass before its listener is
    // gone from the count.
    frames(1);
    EXPECT_EQ(journal, (Journal{"target ok"}));
    EXPECT_EQ(dispatcher()->listenerCount(), 0u);
}

TEST_F(TouchTest, GlobalZOrderBeatsTreeOrder) {
    Node* early = child(scene);
    Node* late = child(scene);
    // Without this, "late" would hear first, being the later sibling.
    early->setGlobalZOrder(1.f);
    dispatcher()->addListenerWithSceneGraphPriority(single("early", false, false), early);
    dispatcher()->addListenerWithSceneGraphPriority(single("late", false, false), late);
    tap(1, 1);
    EXPECT_EQ(journal, (Journal{"early began 0", "late began 0"}));
}
