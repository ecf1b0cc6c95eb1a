// The frame loop: the order of a frame's steps, the pool, stopping, scenes.

#include <cmath>
#include <thread>

#include "core_fixture.h"
#include "engine/action/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/platform/Scheduler.h"
#include "engine/render/Renderer.h"

using namespace mv;
using mvtest::CoreTest;
using mvtest::Journal;

namespace {

class Probe : public Ref {
public:
    explicit Probe(Journal& j) : journal(j) {}
    ~Probe() override { journal.push_back("drained"); }
    Journal& journal;
};

class JournalNode : public Node {
public:
    static JournalNode* create(Journal* j) {
        auto* n = createWith(new JournalNode());
        n->journal = j;
        return n;
    }
    void update(float) override { journal->push_back("update"); }
    void draw(Renderer& renderer, const AffineTransform& t) override {
        journal->push_back("visit");
        Journal* j = journal;
        renderer.addCustom(0.f, t,
                           [j](DrawFacade&, const AffineTransform&) { j->push_back("render"); });
    }
    Journal* journal = nullptr;
};

}  // namespace

TEST_F(CoreTest, FrameRunsItsStepsInOrder) {
    Journal j;
    auto* node = JournalNode::create(&j);
    scene->addChild(node);
    node->scheduleUpdate();
    node->scheduleOnce([&](float) { j.push_back("timer"); }, 0.f, "t");
    node->runAction(CallFunc::create([&] { j.push_back("action"); }));
    auto* listener = SingleTouchListener::create();
    listener->onTouchBegan = [&](Touch*, TouchEvent*) {
        j.push_back("touch");
        return false;
    };
    director->getTouchDispatcher()->addListenerWithFixedPriority(listener, -1);
    // Drain what setting up created, so only the probe is pending in the frame.
    AutoreleasePool::current().drain();

    std::thread other([&] {
        director->getScheduler()->performFunctionInGameThread([&] { j.push_back("function"); });
        director->queueTouchInput(TouchInput{TouchPhase::Began, {{1, 10.f, 10.f}}});
    });
    other.join();
    (new Probe(j))->autorelease();

    frames(1);
    EXPECT_EQ(j, (Journal{"function", "touch", "update", "timer", "action", "visit", "render",
                          "drained"}));
}

TEST_F(CoreTest, StoppedAnimationTicksNothing) {
    int updates = 0;
    auto* node = Node::create();
    scene->addChild(node);
    node->schedule([&](float) { ++updates; }, 0.f, "count");
    frames(2);
    director->stopAnimation();
    frames(5);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(director->getTotalFrames(), 2u);
    director->startAnimation();
    frames(1);
    EXPECT_EQ(updates, 3);
}

TEST_F(CoreTest, ABackwardsOrBrokenFrameTimeCountsAsNoTime) {
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(MoveBy::create(1.f, Vec2(100, 0)));
    for (float dt : {-0.5f, std::nanf(""), INFINITY}) frames(1, dt);
    EXPECT_EQ(node->getPositionX(), 0.f);
    frames(1, 0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50.f);
}

TEST_F(CoreTest, AutoreleasedObjectsDieAtTheEndOfTheFrameUnlessRetained) {
    Journal j;
    auto* kept = new Probe(j);
    kept->autorelease();
    kept->retain();
    (new Probe(j))->autorelease();
    frames(1);
    EXPECT_EQ(j, (Journal{"drained"}));
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(j.size(), 2u);
}

namespace {

class HookedScene : public Scene {
public:
    static HookedScene* create(Journal* j, const std::string& tag) {
        auto* s = createWith(new HookedScene());
        s->journal = j;
        s->tag = tag;
        return s;
    }
    void onEnter() override {
        Scene::onEnter();
        journal->push_back(tag + " enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        journal->push_back(tag + " ready");
    }
    void onExit() override {
        journal->push_back(tag + " exit");
        Scene::onExit();
    }
    Journal* journal = nullptr;
    std::string tag;
};

}  // namespace

TEST_F(CoreTest, ReplaceSceneTakesEffectAtTheNextFrame) {
    Journal& j = journal;
    auto* a = HookedScene::create(&j, "a");
    director->replaceScene(a);
    frames(1);
    auto* b = HookedScene::create(&j, "b");
    director->replaceScene(b);
    EXPECT_EQ(director->getRunningScene(), a);  // not yet
    frames(1);
    EXPECT_EQ(director->getRunningScene(), b);
    EXPECT_EQ(j, (Journal{"a enter", "a ready", "a exit", "b enter", "b ready"}));
}

TEST_F(CoreTest, FadeTransitionBlocksTouchesAndSwapsAtHalfTime) {
    Journal& j = journal;
    auto* a = HookedScene::create(&j, "a");
    director->replaceScene(a);
    frames(1);
    j.clear();
    int touches = 0;
    auto* listener = SingleTouchListener::create();
    listener->onTouchBegan = [&](Touch*, TouchEvent*) { return ++touches, true; };
    director->getTouchDispatcher()->addListenerWithFixedPriority(listener, 1);

    auto* b = HookedScene::create(&j, "b");
    director->replaceSceneWithFade(b, 0.4f);
    frames(1, 0.1f);  // the transition takes over at the end of this frame
    EXPECT_TRUE(director->isInTransition());
    EXPECT_EQ(director->getTargetScene(), b);
    tap(5.f, 5.f);
    EXPECT_EQ(touches, 0);
    frames(1, 0.1f);
    EXPECT_TRUE(j.empty()) << j.front();
    frames(1, 0.1f);  // 0.2 s in: half way
    EXPECT_EQ(j, (Journal{"a exit", "b enter"}));
    frames(2, 0.1f);
    EXPECT_EQ(director->getRunningScene(), b);
    EXPECT_FALSE(director->isInTransition());
    EXPECT_EQ(j.back(), "b ready");
    tap(5.f, 5.f);
    EXPECT_EQ(touches, 1);
}

TEST_F(CoreTest, ExactFitMapsFramePixelsToDesignPointsPerAxis) {
    director->setFrameSize(Size(621.f, 1600.f));
    Vec2 topLeft = director->convertFrameToDesign(Vec2(0.f, 0.f));
    Vec2 bottomRight = director->convertFrameToDesign(Vec2(621.f, 1600.f));
    Vec2 middle = director->convertFrameToDesign(Vec2(310.5f, 800.f));
    director->setFrameSize(Size(1242.f, 2208.f));
    EXPECT_EQ(topLeft, Vec2(0.f, 2208.f));
    EXPECT_EQ(bottomRight, Vec2(1242.f, 0.f));
    EXPECT_EQ(middle, Vec2(621.f, 1104.f));
}
