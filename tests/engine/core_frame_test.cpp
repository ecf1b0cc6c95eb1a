// The frame loop: the order of a frame's steps, the pool, stopping, scenes.

#include <cmath>
#include <thread>
#include <vector>

#include "core_fixture.h"
#include "engine/action/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/platform/Scheduler.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ColorLayer.h"

using namespace mv;
using mvtest::CoreTest;
using mvtest::Journal;

namespace {

// Pins down what a director tick does and in which order, by letting each step write a word into a
// journal that is compared as a whole. The probe writes when it is destroyed, which marks the
// pool's drain; the node writes from its update, its draw and the command it queues; the scenes
// write from their life cycle hooks. Other tests count calls around stopped animation, bad frame
// times and fades. Scene changes requested from the director wait for a later frame, so these
// tests tick before they look.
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
    // An interval of 0 fires once in each frame.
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
    // Taken at face value, the first would move the node backwards, the second would make its
    // position NaN and the third would finish the move at once.
    for (float dt : {-0.5f, std::nanf(""), INFINITY}) frames(1, dt);
    EXPECT_EQ(node->getPositionX(), 0.f);
    frames(1, 0.5f);
    // Exactly half the move, so nothing was carried over from the bad frames.
    EXPECT_FLOAT_EQ(node->getPositionX(), 50.f);
}

TEST_F(CoreTest, AutoreleasedObjectsDieAtTheEndOfTheFrameUnlessRetained) {
    Journal j;
    auto* kept = new Probe(j);
    kept->autorelease();
    // The pool's pending release and this reference make two; the drain leaves one.
    kept->retain();
    (new Probe(j))->autorelease();
    frames(1);
    EXPECT_EQ(j, (Journal{"drained"}));
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    // The last release destroys the object at once, without waiting for a frame.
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
    // Entering is noted after the base class has done its part and leaving before it, so both
    // words are written while the scene is running.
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
    // The fixture's journal, because the last scene leaves only in TearDown, when a local one
    // would be gone.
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
    // The fade lasts 0.4 s from the frame after the takeover: two frames of 0.1 s bring the swap,
    // two more the end.
    director->replaceSceneWithFade(b, 0.4f);
    frames(1, 0.1f);  // the transition takes over at the end of this frame
    EXPECT_TRUE(director->isInTransition());
    EXPECT_EQ(director->getTargetScene(), b);
    tap(5.f, 5.f);
    EXPECT_EQ(touches, 0);
    frames(1, 0.1f);
    // One frame into the fade, neither scene has been told anything yet.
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

// The first scene of all has nothing to fade out: it is in at once and shows from the first
// frame, under the colour, which clears over the whole duration; touches wait for the end. With a
// scene already running the same call is an ordinary change through the colour.
TEST_F(CoreTest, AFirstSceneFadesInFromItsFirstFrame) {
    Journal& j = journal;
    director->reset();
    auto* b = HookedScene::create(&j, "b");
    ColorLayer* red = ColorLayer::create(Color4B(255, 0, 0, 255));
    red->setContentSize(Size(100.f, 100.f));
    b->addChild(red);
    int touches = 0;
    auto* listener = SingleTouchListener::create();
    listener->onTouchBegan = [&](Touch*, TouchEvent*) { return ++touches, true; };
    director->getTouchDispatcher()->addListenerWithFixedPriority(listener, 1);

    director->runWithSceneFadingIn(b, 0.2f);
    EXPECT_EQ(j, (Journal{"b enter"}));
    EXPECT_TRUE(director->isInTransition());
    EXPECT_EQ(director->getTargetScene(), b);
    // Each frame draws the page, then the colour over it: whole on the first frame, as a change
    // shows its new scene at half time, then a little lighter each time.
    float shades[2] = {0.f, 0.f};
    for (float& shade : shades) {
        frames(1, 0.05f);
        const auto& geometry = recorder.lastFrame().geometry;
        ASSERT_EQ(geometry.size(), 2u);
        EXPECT_FLOAT_EQ(geometry[0].vertices.at(0).color.r, 1.f);
        shade = geometry[1].vertices.at(0).color.a;
    }
    EXPECT_FLOAT_EQ(shades[0], 1.f);
    EXPECT_NEAR(shades[1], 0.75f, 0.01f);
    tap(5.f, 5.f);
    EXPECT_EQ(touches, 0);
    frames(2, 0.05f);
    EXPECT_TRUE(director->isInTransition());
    frames(1, 0.05f);
    EXPECT_EQ(director->getRunningScene(), b);
    EXPECT_FALSE(director->isInTransition());
    EXPECT_EQ(j, (Journal{"b enter", "b ready"}));
    tap(5.f, 5.f);
    EXPECT_EQ(touches, 1);

    auto* c = HookedScene::create(&j, "c");
    director->runWithSceneFadingIn(c, 0.4f);
    frames(1, 0.1f);  // the change takes over at the end of this frame
    frames(2, 0.1f);  // half way: b goes, c comes
    EXPECT_EQ(j, (Journal{"b enter", "b ready", "b exit", "c enter"}));
}

// A frame of another shape shows the design area whole and centred at one scale, and more of the
// design plane on its longer axis: backgrounds are stretched over all of it, elements of the top
// and bottom edges move out to the safe part of it, everything else stays where it was.
TEST_F(CoreTest, ATallFrameShowsTheDesignAreaAtOneScaleAndBackgroundsFillTheRest) {
    // 621 x 1600: half a pixel a point; 3200 points tall, 496 of them above and below.
    director->setFrameSize(Size(621.f, 1600.f));
    director->setSafeAreaInsets({48.f, 0.f, 24.f, 0.f});  // 96 and 48 points
    const Vec2 topLeft = director->convertFrameToDesign(Vec2(0.f, 0.f));
    const Vec2 bottomRight = director->convertFrameToDesign(Vec2(621.f, 1600.f));
    const Vec2 middle = director->convertFrameToDesign(Vec2(310.5f, 800.f));
    const Rect view = director->getViewRect();
    const Rect safe = director->getSafeRect();
    const Vec2 scale = director->getViewScale();

    ColorLayer* background = ColorLayer::create(Color4B(0, 0, 255, 255));
    background->setFillsView(true);
    scene->addChild(background);
    ColorLayer* plain = ColorLayer::create(Color4B(255, 0, 0, 255), 100.f, 100.f);
    plain->setPosition(50.f, 50.f);
    scene->addChild(plain);
    Node* topBar = Node::create();
    topBar->setPosition(0.f, 2008.f);
    topBar->setViewEdge(Node::ViewEdge::Top);
    scene->addChild(topBar);
    Node* dots = Node::create();
    dots->setPosition(600.f, 90.f);
    dots->setViewEdge(Node::ViewEdge::Bottom);
    scene->addChild(dots);
    frames(1);
    const HeadlessRenderer::Frame frame = recorder.lastFrame();
    const Vec2 barAt = topBar->convertToWorldSpace(Vec2());
    const Vec2 dotsAt = dots->convertToWorldSpace(Vec2());

    director->setFrameSize(Size(1242.f, 2208.f));
    director->setSafeAreaInsets({});
    EXPECT_EQ(topLeft, Vec2(0.f, 2704.f));
    EXPECT_EQ(bottomRight, Vec2(1242.f, -496.f));
    EXPECT_EQ(middle, Vec2(621.f, 1104.f));
    EXPECT_EQ(view, Rect(0.f, -496.f, 1242.f, 3200.f));
    EXPECT_EQ(safe, Rect(0.f, -448.f, 1242.f, 3056.f));
    EXPECT_EQ(scale, Vec2(0.5f, 0.5f));
    EXPECT_EQ(frame.view, view);
    ASSERT_EQ(frame.geometry.size(), 2u);
    const auto bounds = [](const HeadlessRenderer::Geometry& g) {
        Rect r(g.vertices[0].x, g.vertices[0].y, 0.f, 0.f);
        for (const ColorVertex& v : g.vertices) r = r.unionWithRect(Rect(v.x, v.y, 0.f, 0.f));
        return r;
    };
    EXPECT_EQ(bounds(frame.geometry[0]), view);  // the background, over the whole view
    EXPECT_EQ(bounds(frame.geometry[1]), Rect(50.f, 50.f, 100.f, 100.f));  // as laid out
    // 2608 - 2208 points of safe view above the design area, 448 below.
    EXPECT_EQ(barAt, Vec2(0.f, 2408.f));
    EXPECT_EQ(dotsAt, Vec2(600.f, -358.f));
    EXPECT_EQ(topBar->getPosition(), Vec2(0.f, 2008.f));  // the layout is untouched
}

// On a frame of the design area's shape nothing moves and nothing is stretched.
TEST_F(CoreTest, ANineBySixteenFrameShowsExactlyTheDesignArea) {
    director->setFrameSize(Size(621.f, 1104.f));
    const Rect view = director->getViewRect();
    const Vec2 corner = director->convertFrameToDesign(Vec2(621.f, 0.f));
    const bool identity = director->getViewStretch().isIdentity();
    director->setFrameSize(Size(1242.f, 2208.f));
    EXPECT_EQ(view, Rect(0.f, 0.f, 1242.f, 2208.f));
    EXPECT_EQ(corner, Vec2(1242.f, 2208.f));
    EXPECT_TRUE(identity);
}

// A frame of two steps runs the game twice and draws once; the step hook sees and may change
// each step's dt; the gate keeps the host's input away while the game's own input goes through.
TEST_F(CoreTest, StepsHookAndGate) {
    Journal j;
    auto* node = JournalNode::create(&j);
    scene->addChild(node);
    node->scheduleUpdate();
    std::vector<float> dts;
    node->schedule([&](float dt) { dts.push_back(dt); }, 0.f, "dt");
    int touches = 0;
    auto* listener = SingleTouchListener::create();
    listener->onTouchBegan = [&](Touch*, TouchEvent*) {
        ++touches;
        return false;
    };
    director->getTouchDispatcher()->addListenerWithFixedPriority(listener, -1);
    frames(1);
    j.clear();

    director->setStepsPerFrame(2);
    const uint64_t before = director->getTotalFrames();
    frames(1, 0.25f);
    EXPECT_EQ(j, (Journal{"update", "update", "visit", "render"}));
    EXPECT_EQ(director->getTotalFrames(), before + 2);
    for (int asked : {0, -3, 99}) {
        director->setStepsPerFrame(asked);
        EXPECT_GE(director->getStepsPerFrame(), 1);
        EXPECT_LE(director->getStepsPerFrame(), Director::kMaxStepsPerFrame);
    }
    director->setStepsPerFrame(1);

    bool inStep = false;
    int calls = 0;
    director->setStepStartHook([&](float& dt) {
        inStep = director->isInStep();
        dt = ++calls == 1 ? 0.5f : std::nanf("");
    });
    dts.clear();
    frames(2, 0.1f);
    EXPECT_TRUE(inStep);
    EXPECT_FALSE(director->isInStep());
    EXPECT_EQ(dts, (std::vector<float>{0.5f, 0.f}));
    director->setStepStartHook(nullptr);

    const TouchInput tap{TouchPhase::Began, {{1, 10.f, 10.f}}};
    int observed = 0;
    director->setTouchObserver([&](const TouchInput&) { ++observed; });
    director->setTouchGate([](const TouchInput&) { return false; });
    director->handleTouchInput(tap);
    director->queueTouchInput(tap);
    frames(1);
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(observed, 0);
    director->dispatchOwnInput(tap);
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(observed, 0);
    director->setTouchGate(nullptr);
    director->handleTouchInput(tap);
    EXPECT_EQ(touches, 2);
    EXPECT_EQ(observed, 1);
    director->setTouchObserver(nullptr);
}
