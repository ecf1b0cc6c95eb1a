#pragma once
// Actions change a node over time. Finite actions have a duration (0 for instant ones) and
// report the part of a frame they did not need, so a sequence carries it into the next step:
// a 0.2 s delay followed by a 1.0 s blink ends after exactly 1.2 s of frames.

#include "engine/base/Ref.h"

namespace mv {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // Called by the action manager when the action starts on target. Restarting an action
    // (repeat) calls it again. Overrides call the base version.
    virtual void startWithTarget(Node* target);
    // Called once when the action is removed from its node, finished or not.
    virtual void stop();
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;

    Node* getTarget() const { return target_; }
    // The node the action was run on (stays when an inner action's target changes).
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Action() = default;
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;

private:
    int tag_ = INVALID_TAG;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return static_cast<float>(duration_); }

    void startWithTarget(Node* target) override;
    void step(float dt) override { advance(dt); }
    bool isDone() const override { return done_; }

    // Advances by dt and returns the time left over when the action finished during it (0 while
    // it runs on). An action of duration 0 finishes on its first advance and returns all of dt.
    virtual double advance(double dt);
    // Puts the target in the state at progress t (0 start, 1 end). Leaf actions implement it;
    // composites map it onto their parts.
    virtual void update(float t) = 0;

protected:
    explicit FiniteTimeAction(double duration) : duration_(duration < 0 ? 0 : duration) {}
    // Seconds since the start.
    double elapsed() const { return elapsed_; }
    // Lets a wrapper (ease) mark the action finished.
    void markDone() { done_ = true; }

    double duration_;

private:
    double elapsed_ = 0;
    bool done_ = false;
};

}  // namespace mv
