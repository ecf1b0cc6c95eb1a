#pragma once
// Actions made of actions: one after another, all at once, repeated.

#include <initializer_list>
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/RefPtr.h"

namespace mv {

// Runs its actions one after another; time an action did not use in a frame goes to the next.
class Sequence : public FiniteTimeAction {
public:
    // Null entries are skipped. Null when no action is given.
    template <typename... A>
    static Sequence* create(A*... actions) {
        return createFromList({static_cast<FiniteTimeAction*>(actions)...});
    }
    static Sequence* createFromList(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double dt) override;
    void update(float t) override;

private:
    explicit Sequence(std::vector<RefPtr<FiniteTimeAction>> actions, double duration);
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    size_t current_ = 0;
    bool currentStarted_ = false;
    double time_ = 0;
};

// Runs its actions together; it lasts as long as the longest.
class Spawn : public FiniteTimeAction {
public:
    template <typename... A>
    static Spawn* create(A*... actions) {
        return createFromList({static_cast<FiniteTimeAction*>(actions)...});
    }
    static Spawn* createFromList(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double dt) override;
    void update(float t) override;

private:
    explicit Spawn(std::vector<RefPtr<FiniteTimeAction>> actions, double duration);
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> stopped_;
    double time_ = 0;
};

// Runs the inner action `times` times in a row.
class Repeat : public FiniteTimeAction {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double dt) override;
    void update(float t) override;

private:
    Repeat(FiniteTimeAction* action, unsigned times);
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_;
    unsigned finished_ = 0;
    bool innerRunning_ = false;
    double time_ = 0;
};

// Restarts the inner action each time it ends, until stopped. Never done.
class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

private:
    explicit RepeatForever(FiniteTimeAction* action) : inner_(action) {}
    RefPtr<FiniteTimeAction> inner_;
};

}  // namespace mv
