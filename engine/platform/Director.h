#pragma once
// The director owns the frame loop and the services every node uses: the scheduler, the action
// manager, the touch dispatcher, the renderer and the backend it draws through.
//
// One frame, tick(dt), runs one step of the game (or several, see setStepsPerFrame), then draws.
// A step runs in this order:
//   1. functions queued from other threads (Scheduler::performFunctionInGameThread);
//   2. the step-start hook, which may change the step's dt;
//   3. touch input queued since the previous step;
//   4. the scheduler with dt: per-frame updates, then timers, then actions;
//   5. a pending scene change.
// Then the visit of the running scene into render commands, which the renderer hands to the
// backend, and the autorelease pool is drained. While the animation is stopped, tick does
// nothing at all.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/base/ViewFit.h"
#include "engine/event/TouchInput.h"
#include "engine/render/RenderTypes.h"

namespace mv {

class ActionManager;
class RenderBackend;
class Renderer;
class Scene;
class Scheduler;
class TouchDispatcher;

class Director {
public:
    static Director* getInstance();

    // ---- view ----
    // The coordinate space of the game (1242 x 2208 for Miravel). The game lays itself out in
    // it and its rules use it: the visible size is the design size whatever the screen's shape.
    void setDesignResolution(const Size& designSize);
    const Size& getDesignResolution() const { return designSize_; }
    Size getVisibleSize() const { return designSize_; }
    Vec2 getVisibleOrigin() const { return Vec2(); }
    // The size of the view in pixels (window drawable); defaults to the design size.
    void setFrameSize(const Size& frameSize) { frameSize_ = frameSize; }
    const Size& getFrameSize() const { return frameSize_; }
    // How the frame shows the design area (see ViewFit): the whole design area, centred, at one
    // scale for both axes; a frame of another shape shows more of the design plane on one axis.
    ViewFit getViewFit() const;
    // The part of the design plane the frame shows, in design points; it holds the design area.
    Rect getViewRect() const { return getViewFit().view; }
    // The world transform that stretches the design area over the view (identity when the
    // frame has the design area's shape), for backgrounds (Node::setFillsView).
    AffineTransform getViewStretch() const;
    // The frame's edges that hold nothing to see or touch (a phone's notch and home bar), in
    // frame pixels, as the host reports them.
    void setSafeAreaInsets(const ViewInsets& framePixels) { insets_ = framePixels; }
    const ViewInsets& getSafeAreaInsets() const { return insets_; }
    // The view less those insets, in design points; never less than the design area.
    Rect getSafeRect() const;
    // Frame pixels per design point, per axis (the same on both).
    Vec2 getViewScale() const;
    // A point in frame pixels (origin top-left, y down, as windows report) to design points.
    Vec2 convertFrameToDesign(const Vec2& framePoint) const;

    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    void setClearColor(const Color4F& color) { clearColor_ = color; }

    // ---- scenes ----
    // Makes scene the running one at once (enter hooks run now). With a scene already running
    // it is the same as replaceScene.
    void runWithScene(Scene* scene);
    // The new scene takes over at the next frame (before the visit); the old one exits and is
    // cleaned up. Safe to call from inside a handler of the old scene.
    void replaceScene(Scene* scene);
    // Through a fade to color and back over duration seconds (see FadeTransition).
    void replaceSceneWithFade(Scene* scene, float duration = 0.4f,
                              const Color3B& color = Color3B::BLACK);
    // The first scene: running at once, fading in from color over duration seconds (its first
    // frame is the colour). With a scene already running it is replaceSceneWithFade.
    void runWithSceneFadingIn(Scene* scene, float duration = 0.4f,
                              const Color3B& color = Color3B::BLACK);
    // The scene on screen: a FadeTransition while one runs.
    Scene* getRunningScene() const { return running_.get(); }
    // The scene that will be running after pending changes and a transition end (else the
    // running scene).
    Scene* getTargetScene() const;
    bool isInTransition() const;

    // ---- frame loop ----
    // dt in seconds; a negative or non-finite dt counts as 0.
    void tick(float dt);
    // Draws the running scene again as it stands, without running any time: for a host that
    // shows frames more often than the game runs them (a 90 or 120 Hz display). Draws even while
    // the animation is stopped.
    void drawAgain();
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Steps run by tick (not counting ticks while stopped): one a frame unless more are asked.
    uint64_t getTotalFrames() const { return totalFrames_; }
    // Steps each tick runs before it draws once, 1 to kMaxStepsPerFrame (a watched replay at
    // twice its pace runs two). Every step is a whole one: the game cannot tell them apart from
    // steps that are drawn.
    static constexpr int kMaxStepsPerFrame = 8;
    void setStepsPerFrame(int steps);
    int getStepsPerFrame() const { return stepsPerFrame_; }
    // True while a step runs its hook, input, updates and scene change (not its queued
    // functions: those run as if between frames).
    bool isInStep() const { return inStep_; }
    // Heard at step 2 of every step with the step's dt, which it may change (a replay plays each
    // step with the dt it was recorded with); a negative or non-finite result counts as 0. Null
    // hears nothing.
    void setStepStartHook(std::function<void(float& dt)> hook) { stepStartHook_ = std::move(hook); }
    // The dt of the frame being run (or the last one).
    float getDeltaTime() const { return deltaTime_; }

    // ---- input ----
    // Thread-safe: input waits for the next frame's touch step.
    void queueTouchInput(const TouchInput& input);
    // Delivers input now (on the game thread, between frames), so a tap is handled the moment
    // it arrives.
    void handleTouchInput(const TouchInput& input);
    // Hears every input as it is dispatched (handled now or queued for the frame), before the
    // listeners do; the game keeps its replays with it. Null hears nothing.
    void setTouchObserver(std::function<void(const TouchInput&)> observer) {
        touchObserver_ = std::move(observer);
    }
    // Decides for every input from the host (queued or handled now) whether it is dispatched at
    // all; refused input reaches neither the observer nor the listeners. A watched replay
    // keeps the player's fingers off the board it plays with this. Null lets everything through.
    void setTouchGate(std::function<bool(const TouchInput&)> gate) { touchGate_ = std::move(gate); }
    // Dispatches input to the listeners, past the gate and the observer: input the game plays
    // itself (a replay's touches), on the game thread.
    void dispatchOwnInput(const TouchInput& input);

    // ---- services ----
    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    TouchDispatcher* getTouchDispatcher() const { return touchDispatcher_.get(); }
    Renderer* getRenderer() const { return renderer_.get(); }
    // Not owned; null draws nothing (commands are still built and dropped).
    void setRenderBackend(RenderBackend* backend) { backend_ = backend; }
    RenderBackend* getRenderBackend() const { return backend_; }
    // Batches and vertices of the last frame drawn.
    const DrawStats& getLastFrameStats() const { return lastStats_; }

    // Ends the running scene (exit hooks run), drops pending input and scenes, stops every
    // action, timer and listener, takes away the touch gate and the step hook, goes back to one
    // step a frame and drains the pool. The view settings stay. For the end of
    // the program and between tests.
    void reset();

private:
    friend class FadeTransition;
    Director();
    ~Director();
    void swapToPendingScene();
    // The transition hands over its incoming scene, already entered.
    void finishTransition(Scene* incoming);

    Size designSize_{1242.f, 2208.f};
    Size frameSize_{1242.f, 2208.f};
    ViewInsets insets_;
    double animationInterval_ = 1.0 / 60.0;
    Color4F clearColor_{0.f, 0.f, 0.f, 1.f};

    RefPtr<Scene> running_;
    RefPtr<Scene> pending_;
    bool animating_ = true;
    void runStep(float dt);

    std::function<void(const TouchInput&)> touchObserver_;
    std::function<bool(const TouchInput&)> touchGate_;
    std::function<void(float&)> stepStartHook_;
    int stepsPerFrame_ = 1;
    bool inStep_ = false;
    uint64_t totalFrames_ = 0;
    bool sceneGone_ = false;  // a scene ended this frame: its unused image decodes may go
    float deltaTime_ = 0.f;

    std::mutex inputMutex_;
    std::vector<TouchInput> queuedInput_;

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<TouchDispatcher> touchDispatcher_;
    std::unique_ptr<Renderer> renderer_;
    RenderBackend* backend_ = nullptr;
    DrawStats lastStats_;
};

}  // namespace mv
