/*
 * Builds longer actions by passing frame time on to inner ones. Sequence and Repeat hand what one
 * run leaves over to the next, Spawn gives every unfinished part the same time, and RepeatForever
 * restarts its inner action without end. The three finite ones count the time received in time_
 * and do their work in advance; update, used when an ease drives them, turns progress into a time
 * step and calls advance. A part may stop the whole composite while it runs, so target_ is checked
 * after each inner advance.
 */
#include "engine/action/CompositeActions.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace mv {
namespace {

constexpr double kTimeSlack = 1e-6;

std::vector<RefPtr<FiniteTimeAction>> keepNonNull(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<RefPtr<FiniteTimeAction>> kept;
    for (FiniteTimeAction* a : actions)
        if (a) kept.emplace_back(a);
    return kept;
}

}  // namespace

// ---- Sequence ----

Sequence* Sequence::createFromList(const std::vector<FiniteTimeAction*>& actions) {
    auto kept = keepNonNull(actions);
    if (kept.empty()) {
        log("Sequence: no actions");
        return nullptr;
    }
    double duration = 0;
    for (const auto& a : kept) duration += a->getDuration();
    auto* s = new Sequence(std::move(kept), duration);
    s->autorelease();
    return s;
}

// The duration serves update and outer composites; advance itself ends when the last part is done.
Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> actions, double duration)
    : FiniteTimeAction(duration), actions_(std::move(actions)) {}

// Parts are not started here but when their turn comes, so each one reads the node as the part
// before left it.
void Sequence::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
    time_ = 0;
}

void Sequence::stop() {
    // Finished parts were stopped in advance and later ones never started, so at most one needs
    // it.
    if (currentStarted_ && current_ < actions_.size()) {
        currentStarted_ = false;
        actions_[current_]->stop();
    }
    FiniteTimeAction::stop();
}

// With parts of 0.1 s and 0.5 s, a frame of 0.25 s ends the first, which returns 0.15; the second
// starts and uses that in the same frame. Instant parts return all they get, so a run of them
// finishes within one frame.
double Sequence::advance(double dt) {
    if (isDone()) return dt;
    if (dt < 0) dt = 0;
    time_ += dt;
    double remaining = dt;
    while (current_ < actions_.size()) {
        // Held: a step may stop the whole sequence (an action that removes its node).
        RefPtr<FiniteTimeAction> a = actions_[current_];
        if (!currentStarted_) {
            a->startWithTarget(target_);
            currentStarted_ = true;
        }
        remaining = a->advance(remaining);
        if (!target_) return 0;  // stopped from inside
        if (!a->isDone()) return 0;
        // Moved on before the stop call, so a stop of the whole sequence made from there does not
        // stop this part twice.
        currentStarted_ = false;
        ++current_;
        a->stop();
    }
    markDone();
    return remaining;
}

void Sequence::update(float t) {
    // Driven by progress (under an ease): move forward to that point in time.
    double goal = double(t) * duration_;
    // For a 2 s sequence at 0.5 s, t = 0.5 gives a goal of 1 s and a step of 0.5 s. Progress that
    // goes back gives a negative step and is ignored.
    double delta = goal - time_;
    // The extra second makes sure the last parts finish despite rounding, and that instant parts
    // run even when no time is left to pass.
    if (t >= 1.f) delta = std::max(delta, 0.0) + 1.0;
    if (delta > 0) advance(delta);
}

// ---- Spawn ----

Spawn* Spawn::createFromList(const std::vector<FiniteTimeAction*>& actions) {
    auto kept = keepNonNull(actions);
    if (kept.empty()) {
        log("Spawn: no actions");
        return nullptr;
    }
    double duration = 0;
    for (const auto& a : kept) duration = std::max(duration, double(a->getDuration()));
    auto* s = new Spawn(std::move(kept), duration);
    s->autorelease();
    return s;
}

Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> actions, double duration)
    : FiniteTimeAction(duration), actions_(std::move(actions)) {}

// All parts start before any is stepped, so they all read the same initial state of the node.
void Spawn::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    time_ = 0;
    stopped_.assign(actions_.size(), false);
    for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i) {
        // stopped_ is empty until the first start, hence the size check.
        if (i < stopped_.size() && !stopped_[i]) {
            stopped_[i] = true;
            actions_[i]->stop();
        }
    }
    FiniteTimeAction::stop();
}

double Spawn::advance(double dt) {
    if (isDone()) return dt;
    if (dt < 0) dt = 0;
    time_ += dt;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (stopped_[i]) continue;
        RefPtr<FiniteTimeAction> a = actions_[i];
        // What a short part leaves over is dropped: the others received the same dt already.
        a->advance(dt);
        if (!target_) return 0;
        if (a->isDone()) {
            stopped_[i] = true;
            a->stop();
        }
    }
    // The spawn's own clock decides the end. A part whose clock falls short by rounding is put in
    // its final state here before it is stopped.
    if (time_ >= duration_ - kTimeSlack) {
        for (size_t i = 0; i < actions_.size(); ++i) {
            if (stopped_[i]) continue;
            RefPtr<FiniteTimeAction> a = actions_[i];
            a->update(1.f);
            stopped_[i] = true;
            a->stop();
        }
        markDone();
        return std::max(0.0, time_ - duration_);
    }
    return 0;
}

void Spawn::update(float t) {
    double goal = double(t) * duration_;
    double delta = goal - time_;
    if (t >= 1.f) delta = std::max(delta, 0.0) + 1.0;
    if (delta > 0) advance(delta);
}

// ---- Repeat ----

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) return nullptr;
    auto* r = new Repeat(action, times);
    r->autorelease();
    return r;
}

// With times 0 the duration is 0, and the first advance finishes without starting the inner
// action.
Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : FiniteTimeAction(double(action->getDuration()) * times), inner_(action), times_(times) {}

void Repeat::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    finished_ = 0;
    innerRunning_ = false;
    time_ = 0;
}

void Repeat::stop() {
    if (innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
    FiniteTimeAction::stop();
}

double Repeat::advance(double dt) {
    if (isDone()) return dt;
    if (dt < 0) dt = 0;
    time_ += dt;
    double remaining = dt;
    while (finished_ < times_) {
        if (!innerRunning_) {
            // Started afresh each round, so a relative move goes on from where the last round
            // ended.
            inner_->startWithTarget(target_);
            innerRunning_ = true;
        }
        remaining = inner_->advance(remaining);
        if (!target_) return 0;
        if (!inner_->isDone()) return 0;
        innerRunning_ = false;
        ++finished_;
        inner_->stop();
    }
    markDone();
    return remaining;
}

// With a 0.5 s inner action run 4 times, t = 0.6 means 1.2 s: two full rounds and 0.2 s of the
// third.
void Repeat::update(float t) {
    double goal = double(t) * duration_;
    double delta = goal - time_;
    if (t >= 1.f) delta = std::max(delta, 0.0) + 1.0;
    if (delta > 0) advance(delta);
}

// ---- RepeatForever ----

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (!action) return nullptr;
    auto* r = new RepeatForever(action);
    r->autorelease();
    return r;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    // A null target means the inner action is stopped already.
    if (inner_->getTarget()) inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    double remaining = dt;
    // Bounded: a zero-length inner action runs once per frame, a short one at most a few
    // thousand times in one (absurdly long) frame.
    for (int rounds = 0; rounds < 10000; ++rounds) {
        remaining = inner_->advance(remaining);
        if (!target_) return;
        if (!inner_->isDone()) return;
        inner_->stop();
        inner_->startWithTarget(target_);
        // The inner action is restarted by now, ready for the next step. A zero-length one never
        // uses up the time, so it leaves after one round.
        if (inner_->getDuration() <= 0 || remaining <= 0) return;
    }
}

}  // namespace mv
