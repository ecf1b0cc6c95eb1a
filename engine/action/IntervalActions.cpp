/*
 * Changes one node property per action as progress t runs from 0 to 1. startWithTarget() captures
 * the node's current value, and update() computes the new one from that captured start and t, not
 * from the previous step. Steps can therefore be uneven or skipped without error building up, but
 * a change made to the same property by other code during the run is overwritten. Starting again
 * captures afresh, so a relative action run twice adds up. Updates that write to the node do
 * nothing while there is no target.
 */
#include "engine/action/IntervalActions.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace mv {
namespace {

template <typename T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    return static_cast<uint8_t>(std::lround(lerp(float(a), float(b), t)));
}

}  // namespace

MoveTo* MoveTo::create(float d, const Vec2& p) {
    return autoreleased(new MoveTo(d, p));
}
void MoveTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getPosition();
}
void MoveTo::update(float t) {
    if (!target_) return;
    // Land exactly on the asked point: start + (end - start) can miss it by a rounding.
    target_->setPosition(t >= 1.f ? end_
                                  : Vec2(lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t)));
}

MoveBy* MoveBy::create(float d, const Vec2& delta) {
    return autoreleased(new MoveBy(d, delta));
}
void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getPosition();
}
void MoveBy::update(float t) {
    if (target_) target_->setPosition(start_ + delta_ * t);
}

ScaleTo* ScaleTo::create(float d, float s) {
    return autoreleased(new ScaleTo(d, s, s));
}
ScaleTo* ScaleTo::create(float d, float sx, float sy) {
    return autoreleased(new ScaleTo(d, sx, sy));
}
void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (target_) target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

ScaleBy* ScaleBy::create(float d, float f) {
    return autoreleased(new ScaleBy(d, f, f));
}
ScaleBy* ScaleBy::create(float d, float fx, float fy) {
    return autoreleased(new ScaleBy(d, fx, fy));
}
void ScaleBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
// The goal is the captured scale times the factor: from 2 with factor 3, halfway gives 4 and the
// end gives 6.
void ScaleBy::update(float t) {
    if (target_)
        target_->setScale(lerp(startX_, startX_ * factorX_, t),
                          lerp(startY_, startY_ * factorY_, t));
}

RotateTo* RotateTo::create(float d, float deg) {
    return autoreleased(new RotateTo(d, deg));
}
void RotateTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getRotation();
    // fmod keeps the sign of the difference and drops whole turns, leaving a value between -360
    // and 360. The two corrections then choose the shorter way: from 350 to 10 the difference is
    // -340, which becomes +20. A difference of exactly 180 or -180 keeps its direction.
    float diff = std::fmod(end_ - start_, 360.f);
    if (diff > 180.f) diff -= 360.f;
    if (diff < -180.f) diff += 360.f;
    delta_ = diff;
}
void RotateTo::update(float t) {
    if (!target_) return;
    // Land exactly on the asked angle rather than on an equivalent one.
    target_->setRotation(t >= 1.f ? end_ : start_ + delta_ * t);
}

RotateBy* RotateBy::create(float d, float deg) {
    return autoreleased(new RotateBy(d, deg));
}
void RotateBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getRotation();
}
void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

FadeTo* FadeTo::create(float d, uint8_t o) {
    return autoreleased(new FadeTo(d, o));
}
void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getOpacity();
}
void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerpByte(start_, end_, t));
}
FadeIn* FadeIn::create(float d) {
    return autoreleased(new FadeIn(d));
}
FadeOut* FadeOut::create(float d) {
    return autoreleased(new FadeOut(d));
}

TintTo* TintTo::create(float d, const Color3B& c) {
    return autoreleased(new TintTo(d, c));
}
TintTo* TintTo::create(float d, uint8_t r, uint8_t g, uint8_t b) {
    return autoreleased(new TintTo(d, Color3B(r, g, b)));
}
void TintTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getColor();
}
void TintTo::update(float t) {
    if (target_)
        target_->setColor(Color3B(lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t),
                                  lerpByte(start_.b, end_.b, t)));
}

Blink* Blink::create(float d, int times) {
    return autoreleased(new Blink(d, times));
}
void Blink::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    originalVisible_ = target->isVisible();
}
void Blink::update(float t) {
    if (!target_) return;
    // At t = 1 the phase below would be 0, which means hidden, so the end is handled apart.
    if (t >= 1.f) {
        target_->setVisible(originalVisible_);
        return;
    }
    double cycle = double(t) * times_;
    // The fraction of the current cycle. With times_ = 2, t = 0.3 gives cycle 1 at phase 0.6,
    // shown, and t = 0.5 begins the second cycle at phase 0, hidden.
    double phase = cycle - std::floor(cycle);
    target_->setVisible(phase >= 0.5);
}
// A blink cut short may be in its hidden half, so visibility is restored first, before the base
// class ends the run.
void Blink::stop() {
    if (target_) target_->setVisible(originalVisible_);
    IntervalAction::stop();
}

DelayTime* DelayTime::create(float d) {
    return autoreleased(new DelayTime(d));
}

JumpBy* JumpBy::create(float d, const Vec2& delta, float h, int jumps) {
    return autoreleased(new JumpBy(d, delta, h, jumps));
}
void JumpBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getPosition();
}
void JumpBy::update(float t) {
    if (!target_) return;
    // Each hop is a parabola over its share of the time, 0 at both ends.
    double hop = double(t) * jumps_;
    double frac = hop - std::floor(hop);
    // Progress beyond 1 would begin another hop; this keeps the node on the ground.
    if (t >= 1.f) frac = 0;
    // frac * (1 - frac) peaks at 0.25, so the 4 makes the top equal height_. With 2 jumps of
    // height 100, t = 0.25 gives frac 0.5 and a lift of 100.
    float lift = static_cast<float>(height_ * 4.0 * frac * (1.0 - frac));
    target_->setPosition(Vec2(start_.x + delta_.x * t, start_.y + delta_.y * t + lift));
}

JumpTo* JumpTo::create(float d, const Vec2& p, float h, int jumps) {
    return autoreleased(new JumpTo(d, p, h, jumps));
}
void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Needs start_, which the base call has just read, so the offset can only be worked out here;
    // the constructor leaves it as a default Vec2.
    delta_ = end_ - start_;
}

}  // namespace mv
