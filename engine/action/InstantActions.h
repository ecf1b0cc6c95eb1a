#pragma once
// Actions that take no time: they act on their first step and are done.

#include <functional>

#include "engine/action/Action.h"
#include "engine/base/Geometry.h"

namespace mv {

class InstantAction : public FiniteTimeAction {
protected:
    InstantAction() : FiniteTimeAction(0) {}
};

class CallFunc : public InstantAction {
public:
    static CallFunc* create(std::function<void()> fn);
    void update(float t) override;

private:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    std::function<void()> fn_;
};

// Takes the node out of its parent (with cleanup: its actions and timers stop).
class RemoveSelf : public InstantAction {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;

private:
    explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}
    bool cleanup_;
};

class Show : public InstantAction {
public:
    static Show* create();
    void update(float t) override;
};

class Hide : public InstantAction {
public:
    static Hide* create();
    void update(float t) override;
};

class Place : public InstantAction {
public:
    static Place* create(const Vec2& position);
    void update(float t) override;

private:
    explicit Place(const Vec2& p) : position_(p) {}
    Vec2 position_;
};

}  // namespace mv
