#pragma once
// Delivers touch input to listeners in priority order: fixed priorities below 0 first (lowest
// first), then listeners bound to nodes (the node drawn on top first), then fixed priorities
// above 0. Within one input, single-touch listeners hear first (in that order), then the
// all-at-once listeners get the touches nobody swallowed (in the same order). A node's
// listener hears nothing while the node is not in the running scene, or it or an ancestor is
// invisible or paused. Listeners may be added and removed at any time, also from inside a
// handler: one added during a dispatch first hears the next input, one removed is not called
// again.

#include <memory>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/event/Touch.h"
#include "engine/event/TouchInput.h"
#include "engine/event/TouchListener.h"

namespace mv {

class Node;

class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // The listener hears while node is in the running scene. Retained until removed.
    void addListenerWithSceneGraphPriority(TouchListener* listener, Node* node);
    // priority must not be 0 (0 is where node-bound listeners sit); 0 is taken as 1.
    void addListenerWithFixedPriority(TouchListener* listener, int priority);
    void removeListener(TouchListener* listener);
    void removeListenersForNode(Node* node);
    void removeAllListeners();
    size_t listenerCount() const;

    // Off: input is dropped (during a scene transition). Touches down are forgotten.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // Delivers one input event now, on the game thread.
    void dispatch(const TouchInput& input);
    // Fingers currently down.
    size_t activeTouchCount() const { return touches_.size(); }

private:
    // What one dispatch builds, kept from one input to the next so that a tap allocates nothing;
    // a dispatch from inside a handler gets a set of its own.
    struct Scratch {
        std::vector<RefPtr<Touch>> touches;
        std::vector<RefPtr<TouchListener>> before, graph, after, ordered;
        std::vector<const Node*> wanted;              // nodes of graph listeners, sorted
        std::vector<std::pair<float, size_t>> ranks;  // per wanted node: global z, visit order
        std::vector<Touch*> unswallowed;
    };
    void orderListeners(Scratch& s) const;
    RefPtr<Touch>* findTouch(int id);
    RefPtr<Touch> newTouch(int id, const Vec2& where);

    std::vector<RefPtr<TouchListener>> listeners_;
    std::vector<std::pair<int, RefPtr<Touch>>> touches_;  // fingers down, by id
    std::vector<RefPtr<Touch>> spareTouches_;             // ended touches, for the next fingers
    std::vector<std::unique_ptr<Scratch>> scratch_;       // one per dispatch depth
    size_t depth_ = 0;
    unsigned long long nextOrder_ = 0;
    bool enabled_ = true;
};

}  // namespace mv
