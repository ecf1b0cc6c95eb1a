#include "engine/action/Action.h"

namespace mv {
namespace {

// Frames add up to a duration only within float rounding; an action due "now" ends now.
constexpr double kTimeSlack = 1e-6;

}  // namespace

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

double FiniteTimeAction::advance(double dt) {
    if (done_) return dt;
    if (dt < 0) dt = 0;
    elapsed_ += dt;
    if (elapsed_ >= duration_ - kTimeSlack) {
        double left = elapsed_ - duration_;
        elapsed_ = duration_;
        done_ = true;
        update(1.f);
        return left > 0 ? left : 0;
    }
    update(static_cast<float>(elapsed_ / duration_));
    return 0;
}

}  // namespace mv
