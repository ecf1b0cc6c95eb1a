#include "engine/event/TouchDispatcher.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"

namespace mv {
namespace {

struct Rank {
    float globalZ;
    size_t visit;
};

// Draw order of the nodes in `wanted` that can hear: walks the tree as the visit does,
// skipping invisible and paused subtrees.
void rankNodes(Node* node, const std::unordered_set<const Node*>& wanted,
               std::unordered_map<const Node*, Rank>& ranks, size_t& counter) {
    if (!node->isVisible() || node->isPaused()) return;
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        rankNodes(children[i], wanted, ranks, counter);
    if (wanted.count(node)) ranks[node] = Rank{node->getGlobalZOrder(), counter};
    ++counter;
    for (; i < children.size(); ++i) rankNodes(children[i], wanted, ranks, counter);
}

}  // namespace

TouchDispatcher::TouchDispatcher() = default;
TouchDispatcher::~TouchDispatcher() = default;

void TouchDispatcher::addListenerWithSceneGraphPriority(TouchListener* listener, Node* node) {
    if (!listener || !node) return;
    if (listener->registered_) {
        log("TouchDispatcher: listener added twice; ignored");
        return;
    }
    listener->registered_ = true;
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    listener->order_ = nextOrder_++;
    listeners_.emplace_back(listener);
}

void TouchDispatcher::addListenerWithFixedPriority(TouchListener* listener, int priority) {
    if (!listener) return;
    if (listener->registered_) {
        log("TouchDispatcher: listener added twice; ignored");
        return;
    }
    listener->registered_ = true;
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority == 0 ? 1 : priority;
    listener->order_ = nextOrder_++;
    listeners_.emplace_back(listener);
}

void TouchDispatcher::removeListener(TouchListener* listener) {
    if (!listener || !listener->registered_) return;
    listener->registered_ = false;
    listener->node_ = nullptr;
    if (auto* single = dynamic_cast<SingleTouchListener*>(listener)) single->claimed_.clear();
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it != listeners_.end()) listeners_.erase(it);  // may release it; nothing touches it after
}

void TouchDispatcher::removeListenersForNode(Node* node) {
    std::vector<RefPtr<TouchListener>> doomed;
    for (const auto& l : listeners_)
        if (l->node_ == node) doomed.push_back(l);
    for (auto& l : doomed) removeListener(l.get());
}

void TouchDispatcher::removeAllListeners() {
    std::vector<RefPtr<TouchListener>> all = listeners_;
    for (auto& l : all) removeListener(l.get());
    touches_.clear();
}

size_t TouchDispatcher::listenerCount() const {
    return listeners_.size();
}

void TouchDispatcher::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) {
        touches_.clear();
        for (auto& l : listeners_)
            if (auto* single = dynamic_cast<SingleTouchListener*>(l.get()))
                single->claimed_.clear();
    }
}

std::vector<RefPtr<TouchListener>> TouchDispatcher::orderedListeners() const {
    std::vector<RefPtr<TouchListener>> before, graph, after;
    std::unordered_set<const Node*> wanted;
    for (const auto& l : listeners_) {
        if (!l->enabled_) continue;
        if (l->node_) {
            wanted.insert(l->node_);
            graph.push_back(l);
        } else if (l->fixedPriority_ < 0) {
            before.push_back(l);
        } else {
            after.push_back(l);
        }
    }
    auto byPriority = [](const RefPtr<TouchListener>& a, const RefPtr<TouchListener>& b) {
        if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
        return a->order_ < b->order_;
    };
    std::sort(before.begin(), before.end(), byPriority);
    std::sort(after.begin(), after.end(), byPriority);

    std::unordered_map<const Node*, Rank> ranks;
    if (!graph.empty()) {
        if (Scene* scene = Director::getInstance()->getRunningScene()) {
            size_t counter = 0;
            rankNodes(scene, wanted, ranks, counter);
        }
    }
    graph.erase(
        std::remove_if(graph.begin(), graph.end(),
                       [&](const RefPtr<TouchListener>& l) { return ranks.count(l->node_) == 0; }),
        graph.end());
    // Drawn on top hears first: higher global z, then later in the visit; among listeners of
    // one node, the one added last.
    std::sort(graph.begin(), graph.end(),
              [&](const RefPtr<TouchListener>& a, const RefPtr<TouchListener>& b) {
                  const Rank& ra = ranks.at(a->node_);
                  const Rank& rb = ranks.at(b->node_);
                  if (ra.globalZ != rb.globalZ) return ra.globalZ > rb.globalZ;
                  if (ra.visit != rb.visit) return ra.visit > rb.visit;
                  return a->order_ > b->order_;
              });

    std::vector<RefPtr<TouchListener>> all;
    all.reserve(before.size() + graph.size() + after.size());
    for (auto* part : {&before, &graph, &after})
        for (auto& l : *part) all.push_back(l);
    return all;
}

void TouchDispatcher::dispatch(const TouchInput& input) {
    if (!enabled_ || input.points.empty()) return;

    // The touches of this event, moved to their new places.
    std::vector<RefPtr<Touch>> touches;
    for (const TouchPoint& p : input.points) {
        Vec2 where(p.x, p.y);
        if (input.phase == TouchPhase::Began) {
            // A finger id reused without an end starts over: earlier claims on it are void.
            for (auto& l : listeners_)
                if (auto* single = dynamic_cast<SingleTouchListener*>(l.get()))
                    single->claimed_.erase(p.id);
            RefPtr<Touch> t(Touch::create(p.id, where));
            touches_[p.id] = t;
            touches.push_back(t);
        } else {
            auto it = touches_.find(p.id);
            if (it == touches_.end()) continue;  // an end for a finger we never saw go down
            it->second->moveTo(where);
            touches.push_back(it->second);
        }
    }
    if (touches.empty()) return;
    bool finishing = input.phase == TouchPhase::Ended || input.phase == TouchPhase::Cancelled;

    std::vector<RefPtr<TouchListener>> ordered = orderedListeners();
    std::vector<Touch*> unswallowed;

    for (const auto& touch : touches) {
        int id = touch->getId();
        bool swallowed = false;
        for (const auto& l : ordered) {
            auto* single = dynamic_cast<SingleTouchListener*>(l.get());
            if (!single || !single->registered_ || !single->enabled_) continue;
            TouchEvent event;
            event.currentTarget_ = single->node_;
            RefPtr<Node> holdNode(single->node_);
            if (input.phase == TouchPhase::Began) {
                if (!single->onTouchBegan) continue;
                bool claimed = single->onTouchBegan(touch.get(), &event);
                if (claimed && single->registered_) {
                    single->claimed_.insert(id);
                    if (single->swallow_) swallowed = true;
                }
            } else {
                if (!single->claimed_.count(id)) continue;
                if (finishing) single->claimed_.erase(id);
                if (single->swallow_) swallowed = true;
                const auto& handler = input.phase == TouchPhase::Moved   ? single->onTouchMoved
                                      : input.phase == TouchPhase::Ended ? single->onTouchEnded
                                                                         : single->onTouchCancelled;
                if (handler) {
                    auto call = handler;  // the handler may replace itself
                    call(touch.get(), &event);
                }
            }
            if (swallowed || event.isStopped()) break;
        }
        if (!swallowed) unswallowed.push_back(touch.get());
    }

    if (!unswallowed.empty()) {
        for (const auto& l : ordered) {
            auto* multi = dynamic_cast<MultiTouchListener*>(l.get());
            if (!multi || !multi->isRegistered() || !multi->isEnabled()) continue;
            const auto& handler = input.phase == TouchPhase::Began   ? multi->onTouchesBegan
                                  : input.phase == TouchPhase::Moved ? multi->onTouchesMoved
                                  : input.phase == TouchPhase::Ended ? multi->onTouchesEnded
                                                                     : multi->onTouchesCancelled;
            if (!handler) continue;
            TouchEvent event;
            event.currentTarget_ = multi->getNode();
            RefPtr<Node> holdNode(multi->getNode());
            auto call = handler;
            call(unswallowed, &event);
            if (event.isStopped()) break;
        }
    }

    if (finishing)
        for (const auto& t : touches) touches_.erase(t->getId());
}

}  // namespace mv
