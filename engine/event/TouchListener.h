#pragma once
// Touch listeners. A single-touch listener gets one touch at a time: onTouchBegan returns true
// to claim the touch, and only the claimer hears its moves, end or cancel. With swallowing on,
// a claimed touch is hidden from every listener below. An all-at-once listener gets every
// (unswallowed) touch of one input event together.

#include <functional>
#include <vector>

#include "engine/base/Ref.h"

namespace mv {

class Node;
class Touch;
class TouchListener;

// What a handler learns about the dispatch it is part of.
class TouchEvent {
public:
    // The node the listener is bound to (null for fixed-priority listeners).
    Node* getCurrentTarget() const { return currentTarget_; }
    // No listener after this one hears the event.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    friend class TouchDispatcher;
    Node* currentTarget_ = nullptr;
    bool stopped_ = false;
};

class TouchListener : public Ref {
public:
    // A disabled listener hears nothing (claims it held stay).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The node of a scene-graph listener; null for fixed priority or once removed.
    Node* getNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }
    bool isRegistered() const { return registered_; }

protected:
    TouchListener() = default;

private:
    friend class TouchDispatcher;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    unsigned long long order_ = 0;
};

class SingleTouchListener : public TouchListener {
public:
    static SingleTouchListener* create();

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

    std::function<bool(Touch*, TouchEvent*)> onTouchBegan;
    std::function<void(Touch*, TouchEvent*)> onTouchMoved;
    std::function<void(Touch*, TouchEvent*)> onTouchEnded;
    std::function<void(Touch*, TouchEvent*)> onTouchCancelled;

private:
    friend class TouchDispatcher;
    SingleTouchListener() = default;
    bool swallow_ = false;
    // Ids of the touches this listener holds (a finger or two: a list that keeps its room, so a
    // tap claims without allocating).
    std::vector<int> claimed_;
};

class MultiTouchListener : public TouchListener {
public:
    static MultiTouchListener* create();

    std::function<void(const std::vector<Touch*>&, TouchEvent*)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&, TouchEvent*)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&, TouchEvent*)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&, TouchEvent*)> onTouchesCancelled;

private:
    MultiTouchListener() = default;
};

}  // namespace mv
