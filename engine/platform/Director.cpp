/*
 * Runs the game's frames: each tick runs one or more steps of input, timers, actions and scene
 * change, then draws the running scene once and drains the autorelease pool. A scene change asked
 * for while a scene runs is only stored in `pending_`, and the end of a step carries it out, so
 * the old scene can finish its handlers. A fade takes the place of the running scene until it
 * hands over its incoming one through `finishTransition`. Only `queuedInput_` is guarded by a
 * mutex.
 */
#include "engine/platform/Director.h"

#include <cmath>

#include "engine/action/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/HeapTrim.h"
#include "engine/base/Log.h"
#include "engine/event/MidiInput.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/platform/Scheduler.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FadeTransition.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextureCache.h"

namespace mv {

Director* Director::getInstance() {
    // Lives to the end of the process: nodes released during shutdown still reach it.
    static Director* director = new Director();
    return director;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      touchDispatcher_(std::make_unique<TouchDispatcher>()),
      renderer_(std::make_unique<Renderer>()) {}

Director::~Director() = default;

void Director::setDesignResolution(const Size& designSize) {
    if (designSize.width <= 0.f || designSize.height <= 0.f) {
        log("Director: design resolution %gx%g ignored", designSize.width, designSize.height);
        return;
    }
    designSize_ = designSize;
}

// Worked out afresh on each call, so a new frame or design size takes effect at once.
ViewFit Director::getViewFit() const {
    return fitView(frameSize_, designSize_);
}

// Scales about the design origin, then moves to the view's corner. With a 1242 wide design and a
// view from x = -100 that is 1442 wide, x = 0 lands on -100 and x = 1242 on 1342.
AffineTransform Director::getViewStretch() const {
    const Rect view = getViewRect();
    if (view == Rect(0.f, 0.f, designSize_.width, designSize_.height))
        return AffineTransform::IDENTITY;
    return AffineTransform::translation(view.getMinX(), view.getMinY()) *
           AffineTransform::scaling(view.size.width / designSize_.width,
                                    view.size.height / designSize_.height);
}

Rect Director::getSafeRect() const {
    return getViewFit().safeRect(insets_, designSize_);
}

Vec2 Director::getViewScale() const {
    const float s = getViewFit().scale;
    return Vec2(s, s);
}

Vec2 Director::convertFrameToDesign(const Vec2& p) const {
    return getViewFit().toDesign(p);
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (running_ || pending_) {
        replaceScene(scene);
        return;
    }
    running_ = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

// A second request before the swap overwrites the first, whose scene is then never entered.
void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    pending_ = scene;
}

void Director::replaceSceneWithFade(Scene* scene, float duration, const Color3B& color) {
    if (!scene) return;
    replaceScene(FadeTransition::create(duration, scene, color));
}

void Director::runWithSceneFadingIn(Scene* scene, float duration, const Color3B& color) {
    if (!scene) return;
    if (running_ || pending_) {
        replaceSceneWithFade(scene, duration, color);
        return;
    }
    runWithScene(FadeTransition::createFadeIn(duration, scene, color));
}

Scene* Director::getTargetScene() const {
    Scene* s = pending_ ? pending_.get() : running_.get();
    if (auto* t = dynamic_cast<FadeTransition*>(s)) return t->getIncomingScene();
    return s;
}

// Already true while a fade is pending, before its first frame.
bool Director::isInTransition() const {
    return dynamic_cast<FadeTransition*>(pending_ ? pending_.get() : running_.get()) != nullptr;
}

void Director::swapToPendingScene() {
    if (!pending_) return;
    // `pending_` is emptied before any hook runs, so a hook that asks for another scene stores it
    // for the next step instead of losing it. The local references keep both scenes alive through
    // their hooks.
    RefPtr<Scene> next = pending_;
    pending_ = nullptr;
    RefPtr<Scene> old = running_;
    auto* transition = dynamic_cast<FadeTransition*>(next.get());
    if (transition && old && !dynamic_cast<FadeTransition*>(old.get())) {
        // The old scene keeps showing (and exits) inside the transition.
        transition->setOutgoing(old.get());
        old->onExitTransitionDidStart();
    } else if (old) {
        // Reached for a plain replacement, and also when the old scene is itself a fade: that one
        // is ended here and not nested as the outgoing scene of a new fade.
        old->onExit();
        old->cleanup();
        sceneGone_ = true;
    }
    running_ = next;
    next->onEnter();
    // Under a fade the incoming scene gets this call later, from `finishTransition`.
    if (!transition) next->onEnterTransitionDidFinish();
}

void Director::finishTransition(Scene* incoming) {
    RefPtr<Scene> transition = running_;
    RefPtr<Scene> in = incoming;
    // The new scene is made the running one before the fade exits, so exit hooks already see it.
    // It gets no `onEnter` here because it was entered during the fade.
    running_ = in;
    if (transition) {
        transition->onExit();
        transition->cleanup();
        sceneGone_ = true;
    }
    if (in) in->onEnterTransitionDidFinish();
}

void Director::queueTouchInput(const TouchInput& input) {
    std::lock_guard<std::mutex> lock(inputMutex_);
    queuedInput_.push_back(input);
}

void Director::handleTouchInput(const TouchInput& input) {
    if (touchGate_ && !touchGate_(input)) return;
    if (touchObserver_) touchObserver_(input);
    touchDispatcher_->dispatch(input);
}

void Director::dispatchOwnInput(const TouchInput& input) {
    touchDispatcher_->dispatch(input);
}

void Director::setStepsPerFrame(int steps) {
    // Clamps to the allowed range: 0 gives 1, and 12 gives 8.
    stepsPerFrame_ = steps < 1 ? 1 : steps > kMaxStepsPerFrame ? kMaxStepsPerFrame : steps;
}

void Director::runStep(float dt) {
    scheduler_->runFunctionsFromOtherThreads();
    inStep_ = true;
    if (stepStartHook_) {
        stepStartHook_(dt);
        // The negated comparison also catches NaN, which compares false with everything; the
        // second test catches infinity.
        if (!(dt >= 0.f) || !std::isfinite(dt)) dt = 0.f;
    }
    deltaTime_ = dt;

    std::vector<TouchInput> input;
    {
        // The queue is swapped out under the lock and dispatched after it is released, so a
        // handler may queue input without deadlocking. Such input waits for the next step.
        std::lock_guard<std::mutex> lock(inputMutex_);
        input.swap(queuedInput_);
    }
    for (const TouchInput& in : input) {
        if (touchGate_ && !touchGate_(in)) continue;
        if (touchObserver_) touchObserver_(in);
        touchDispatcher_->dispatch(in);
    }
    // Keys of a MIDI keyboard played since the last step (where the front end did not wake
    // for them at once).
    MidiInput::getInstance().deliver();

    scheduler_->update(dt);
    actionManager_->update(dt);

    swapToPendingScene();
    ++totalFrames_;
    inStep_ = false;
}

void Director::tick(float dt) {
    if (!animating_) return;
    // A clock that jumps back (or a broken one) must not run time backwards through every
    // action and timer.
    if (!(dt >= 0.f) || !std::isfinite(dt)) dt = 0.f;
    // Set before the steps because functions queued from other threads run ahead of the point
    // where `runStep` stores its own value.
    deltaTime_ = dt;

    // Only the last step draws; a step that stops the animation ends the frame's steps.
    for (int i = 0; i < stepsPerFrame_ && animating_; ++i) runStep(dt);

    if (running_) running_->visit(*renderer_, AffineTransform::IDENTITY);
    if (backend_) {
        TextureCache::getInstance()->uploadDecodedAhead(*backend_);
        lastStats_ = renderer_->render(*backend_, clearColor_, getViewRect());
    } else {
        // Without a backend the commands built by the visit must still be dropped, or they would
        // pile up from frame to frame.
        renderer_->clear();
        lastStats_ = DrawStats();
    }

    AutoreleasePool::current().drain();
    // Checked after the drain, so objects the pool was still holding for the old scene have been
    // released first.
    if (sceneGone_) {
        // Images the old scene opened but never showed hold their decoded pixels for nothing.
        sceneGone_ = false;
        TextureCache::getInstance()->letUnusedDecodesGo(backend_);
        // And the pages the old scene's nodes, lists and texts held, which would otherwise
        // stay with the process between games.
        trimHeap();
    }
}

void Director::drawAgain() {
    if (running_) running_->visit(*renderer_, AffineTransform::IDENTITY);
    if (backend_) {
        lastStats_ = renderer_->render(*backend_, clearColor_, getViewRect());
    } else {
        renderer_->clear();
    }
    AutoreleasePool::current().drain();
}

void Director::reset() {
    pending_ = nullptr;
    if (RefPtr<Scene> old = running_) {
        // Cleared before the exit hooks, which therefore find no running scene.
        running_ = nullptr;
        old->onExit();
        old->cleanup();
    }
    {
        std::lock_guard<std::mutex> lock(inputMutex_);
        queuedInput_.clear();
    }
    // Comes after the scene's exit, so whatever its hooks started is removed too.
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    touchDispatcher_->removeAllListeners();
    touchDispatcher_->setEnabled(true);
    renderer_->clear();
    AutoreleasePool::current().drain();
    animating_ = true;
    touchGate_ = nullptr;
    stepStartHook_ = nullptr;
    stepsPerFrame_ = 1;
    inStep_ = false;
    totalFrames_ = 0;
    deltaTime_ = 0.f;
    lastStats_ = DrawStats();
}

}  // namespace mv
