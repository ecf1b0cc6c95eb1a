/*
 * Bends the timing of another action: each progress value goes through the subclass's ease(), and
 * the result drives inner_'s update(). Starting and stopping are passed on to inner_. The duration
 * is copied from it at construction.
 */
#include "engine/action/EaseActions.h"

#include <cmath>

namespace mv {

EaseAction::EaseAction(FiniteTimeAction* inner)
    : FiniteTimeAction(inner->getDuration()), inner_(inner) {}

void EaseAction::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseAction::stop() {
    if (inner_->getTarget()) inner_->stop();
    FiniteTimeAction::stop();
}

void EaseAction::update(float t) {
    inner_->update(ease(t));
}

EaseOut* EaseOut::create(FiniteTimeAction* action, float rate) {
    if (!action) return nullptr;
    auto* e = new EaseOut(action, rate);
    e->autorelease();
    return e;
}
float EaseOut::ease(float t) const {
    // Keeps a zero rate out of the division; such rates run linearly.
    if (rate_ <= 0.f) return t;
    return std::pow(t, 1.f / rate_);
}

EaseIn* EaseIn::create(FiniteTimeAction* action, float rate) {
    if (!action) return nullptr;
    auto* e = new EaseIn(action, rate);
    e->autorelease();
    return e;
}
float EaseIn::ease(float t) const {
    return std::pow(t, rate_);
}

EaseInOut* EaseInOut::create(FiniteTimeAction* action, float rate) {
    if (!action) return nullptr;
    auto* e = new EaseInOut(action, rate);
    e->autorelease();
    return e;
}
float EaseInOut::ease(float t) const {
    // With rate 2, t = 0.25 gives u = 0.5 and 0.125, and t = 0.75 gives u = 1.5 and 0.875.
    float u = t * 2.f;
    if (u < 1.f) return 0.5f * std::pow(u, rate_);
    return 1.f - 0.5f * std::pow(2.f - u, rate_);
}

}  // namespace mv
