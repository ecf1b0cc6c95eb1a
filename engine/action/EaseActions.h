#pragma once
// Easing: the inner action runs over the same duration with its progress bent by a curve.

#include "engine/action/Action.h"
#include "engine/base/RefPtr.h"

namespace mv {

class EaseAction : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    explicit EaseAction(FiniteTimeAction* inner);
    virtual float ease(float t) const = 0;
    RefPtr<FiniteTimeAction> inner_;
};

// Fast start, slow end: t^(1/rate).
class EaseOut : public EaseAction {
public:
    static EaseOut* create(FiniteTimeAction* action, float rate);

protected:
    float ease(float t) const override;

private:
    EaseOut(FiniteTimeAction* a, float rate) : EaseAction(a), rate_(rate) {}
    float rate_;
};

// Slow start: t^rate.
class EaseIn : public EaseAction {
public:
    static EaseIn* create(FiniteTimeAction* action, float rate);

protected:
    float ease(float t) const override;

private:
    EaseIn(FiniteTimeAction* a, float rate) : EaseAction(a), rate_(rate) {}
    float rate_;
};

// Slow at both ends: the rate curve mirrored around the middle.
class EaseInOut : public EaseAction {
public:
    static EaseInOut* create(FiniteTimeAction* action, float rate);

protected:
    float ease(float t) const override;

private:
    EaseInOut(FiniteTimeAction* a, float rate) : EaseAction(a), rate_(rate) {}
    float rate_;
};

}  // namespace mv
