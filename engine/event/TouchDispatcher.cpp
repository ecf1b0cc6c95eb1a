/*
 * Turns each TouchInput into handler calls. dispatch first matches the points to held touches,
 * then has orderListeners build a sorted snapshot of the listeners, offers each touch to the
 * single-touch ones, and passes what is left to the all-at-once ones; ended touches leave touches_
 * last. Handlers may add or remove listeners, or dispatch again, while this runs, so it walks the
 * snapshot, rechecks each listener's flags before calling it and keeps separate working lists for
 * each nesting depth.
 */
#include "engine/event/TouchDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"

namespace mv {
namespace {

// Draw order of the nodes in `wanted` (sorted) that can hear: walks the tree as the visit does,
// skipping invisible and paused subtrees. ranks[i] is wanted[i]'s global z and visit order; a
// node never reached keeps its visit order of SIZE_MAX.
void rankNodes(Node* node, const std::vector<const Node*>& wanted,
               std::vector<std::pair<float, size_t>>& ranks, size_t& counter) {
    // Returning before any child is visited is what silences a whole subtree: its nodes keep the
    // unranked mark and their listeners are dropped from the order.
    if (!node->isVisible() || node->isPaused()) return;
    const auto& children = node->getChildren();
    size_t i = 0;
    // Children with a negative local z are drawn before their parent, so they are counted first.
    // Stopping at the first z of 0 or more relies on the children being sorted by local z.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        rankNodes(children[i], wanted, ranks, counter);
    auto it = std::lower_bound(wanted.begin(), wanted.end(), node);
    if (it != wanted.end() && *it == node)
        ranks[size_t(it - wanted.begin())] = {node->getGlobalZOrder(), counter};
    // Counts every node reached, wanted or not. A parent with children A (z -1) and B (z 0) gives
    // A 0, the parent 1 and B 2, so B counts as on top.
    ++counter;
    for (; i < children.size(); ++i) rankNodes(children[i], wanted, ranks, counter);
}

// The same value as the SIZE_MAX that rankNodes leaves on nodes it does not reach.
constexpr size_t kUnranked = static_cast<size_t>(-1);

bool holds(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}
void forget(std::vector<int>& ids, int id) {
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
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
    // A running number rather than a list position, so it still breaks ties correctly after other
    // listeners have been removed.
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
    // Keeps 0 free for node-bound listeners; a caller passing 0 is placed just after them.
    listener->fixedPriority_ = priority == 0 ? 1 : priority;
    listener->order_ = nextOrder_++;
    listeners_.emplace_back(listener);
}

void TouchDispatcher::removeListener(TouchListener* listener) {
    if (!listener || !listener->registered_) return;
    // The flag is cleared before the list is touched: a dispatch in progress still holds this
    // listener in its snapshot and skips it by this flag.
    listener->registered_ = false;
    listener->node_ = nullptr;
    // Without this, a listener added again later would still own touches from its earlier
    // registration.
    if (auto* single = dynamic_cast<SingleTouchListener*>(listener)) single->claimed_.clear();
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it != listeners_.end()) listeners_.erase(it);  // may release it; nothing touches it after
}

void TouchDispatcher::removeListenersForNode(Node* node) {
    // Matches are gathered first because removeListener erases from listeners_, which would
    // invalidate the loop. The RefPtrs also keep each listener alive until its removal is done.
    std::vector<RefPtr<TouchListener>> doomed;
    for (const auto& l : listeners_)
        if (l->node_ == node) doomed.push_back(l);
    for (auto& l : doomed) removeListener(l.get());
}

void TouchDispatcher::removeAllListeners() {
    std::vector<RefPtr<TouchListener>> all = listeners_;
    for (auto& l : all) removeListener(l.get());
    // Fingers still down are forgotten, so their later moves and ends find no touch and are
    // dropped.
    touches_.clear();
}

size_t TouchDispatcher::listenerCount() const {
    return listeners_.size();
}

void TouchDispatcher::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) {
        touches_.clear();
        // Claims go together with the touches, otherwise a finger id used after enabling could
        // match an old claim. No cancel handler is called.
        for (auto& l : listeners_)
            if (auto* single = dynamic_cast<SingleTouchListener*>(l.get()))
                single->claimed_.clear();
    }
}

// Fills s.ordered with the enabled listeners that can hear, in calling order. The other lists in s
// are working space, and listeners_ itself is left as it is.
void TouchDispatcher::orderListeners(Scratch& s) const {
    s.before.clear();
    s.graph.clear();
    s.after.clear();
    s.wanted.clear();
    for (const auto& l : listeners_) {
        if (!l->enabled_) continue;
        if (l->node_) {
            s.wanted.push_back(l->node_);
            s.graph.push_back(l);
        } else if (l->fixedPriority_ < 0) {
            s.before.push_back(l);
        } else {
            s.after.push_back(l);
        }
    }
    auto byPriority = [](const RefPtr<TouchListener>& a, const RefPtr<TouchListener>& b) {
        if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
        return a->order_ < b->order_;
    };
    std::sort(s.before.begin(), s.before.end(), byPriority);
    std::sort(s.after.begin(), s.after.end(), byPriority);

    // Sorting by address and dropping repeats gives each node one slot, which the binary searches
    // in rankNodes and rankOf need; several listeners may share a node.
    std::sort(s.wanted.begin(), s.wanted.end());
    s.wanted.erase(std::unique(s.wanted.begin(), s.wanted.end()), s.wanted.end());
    // Everything starts unranked, so with no running scene all node-bound listeners fall out
    // below.
    s.ranks.assign(s.wanted.size(), {0.0f, kUnranked});
    if (!s.graph.empty()) {
        if (Scene* scene = Director::getInstance()->getRunningScene()) {
            size_t counter = 0;
            rankNodes(scene, s.wanted, s.ranks, counter);
        }
    }
    auto rankOf = [&s](const Node* node) -> const std::pair<float, size_t>& {
        // Looks up without checking for a miss: valid just for nodes in s.wanted, which holds the
        // node of every listener in s.graph.
        return s.ranks[size_t(std::lower_bound(s.wanted.begin(), s.wanted.end(), node) -
                              s.wanted.begin())];
    };
    s.graph.erase(std::remove_if(s.graph.begin(), s.graph.end(),
                                 [&](const RefPtr<TouchListener>& l) {
                                     return rankOf(l->node_).second == kUnranked;
                                 }),
                  s.graph.end());
    // Drawn on top hears first: higher global z, then later in the visit; among listeners of
    // one node, the one added last.
    std::sort(s.graph.begin(), s.graph.end(),
              [&](const RefPtr<TouchListener>& a, const RefPtr<TouchListener>& b) {
                  const auto& ra = rankOf(a->node_);
                  const auto& rb = rankOf(b->node_);
                  if (ra.first != rb.first) return ra.first > rb.first;
                  if (ra.second != rb.second) return ra.second > rb.second;
                  return a->order_ > b->order_;
              });

    s.ordered.clear();
    // The order of the parts gives the three bands: negative priorities, then nodes, then positive
    // priorities.
    for (auto* part : {&s.before, &s.graph, &s.after})
        for (auto& l : *part) s.ordered.push_back(l);
    // Only the ordered list is read from here on; the parts let go of their references.
    s.before.clear();
    s.graph.clear();
    s.after.clear();
}

// The result points into touches_, so it must not be used after that vector grows or shrinks.
RefPtr<Touch>* TouchDispatcher::findTouch(int id) {
    for (auto& t : touches_)
        if (t.first == id) return &t.second;
    return nullptr;
}

RefPtr<Touch> TouchDispatcher::newTouch(int id, const Vec2& where) {
    // An ended touch a handler kept is still theirs; only one nobody else holds is given again.
    for (size_t i = spareTouches_.size(); i-- > 0;) {
        // A count of 1 is the spare list's own reference; anything higher means a handler, an
        // outer dispatch or an autorelease pool still has the touch.
        if (spareTouches_[i]->getReferenceCount() != 1) continue;
        RefPtr<Touch> t = std::move(spareTouches_[i]);
        spareTouches_.erase(spareTouches_.begin() + long(i));
        t->restart(id, where);
        return t;
    }
    return RefPtr<Touch>(Touch::create(id, where));
}

void TouchDispatcher::dispatch(const TouchInput& input) {
    if (!enabled_ || input.points.empty()) return;
    // An outer dispatch uses scratch_[0], one started from its handler scratch_[1], and so on. The
    // sets sit behind unique_ptr, so growing this vector does not move the one an outer dispatch
    // is using.
    if (scratch_.size() <= depth_) scratch_.push_back(std::make_unique<Scratch>());
    Scratch& s = *scratch_[depth_];
    // Undoes the depth step on every way out, including the early return when no point matched a
    // touch.
    struct Depth {
        size_t& depth;
        Scratch& scratch;
        ~Depth() {
            --depth;
            // Nothing is held past the dispatch; the lists keep their room.
            scratch.touches.clear();
            scratch.ordered.clear();
            scratch.unswallowed.clear();
        }
    } depth{++depth_, s};

    // The touches of this event, moved to their new places.
    for (const TouchPoint& p : input.points) {
        Vec2 where(p.x, p.y);
        if (input.phase == TouchPhase::Began) {
            // A finger id reused without an end starts over: earlier claims on it are void.
            for (auto& l : listeners_)
                if (auto* single = dynamic_cast<SingleTouchListener*>(l.get()))
                    forget(single->claimed_, p.id);
            RefPtr<Touch> t = newTouch(p.id, where);
            if (RefPtr<Touch>* held = findTouch(p.id)) {
                *held = t;
            } else {
                touches_.emplace_back(p.id, t);
            }
            s.touches.push_back(std::move(t));
        } else {
            RefPtr<Touch>* held = findTouch(p.id);
            if (!held) continue;  // an end for a finger we never saw go down
            (*held)->moveTo(where);
            s.touches.push_back(*held);
        }
    }
    if (s.touches.empty()) return;
    bool finishing = input.phase == TouchPhase::Ended || input.phase == TouchPhase::Cancelled;

    // Built once per input, after the touches are known. A listener added by a handler is
    // therefore absent until the next input.
    orderListeners(s);

    for (const auto& touch : s.touches) {
        int id = touch->getId();
        bool swallowed = false;
        for (const auto& l : s.ordered) {
            auto* single = dynamic_cast<SingleTouchListener*>(l.get());
            // Checked again for each touch, since an earlier handler may have removed or disabled
            // this listener after the order was built.
            if (!single || !single->registered_ || !single->enabled_) continue;
            TouchEvent event;
            event.currentTarget_ = single->node_;
            // The handler may remove its own node from the scene; this reference keeps the node
            // valid until the call is over.
            RefPtr<Node> holdNode(single->node_);
            if (input.phase == TouchPhase::Began) {
                if (!single->onTouchBegan) continue;
                bool claimed = single->onTouchBegan(touch.get(), &event);
                // A listener that removed itself inside the handler neither claims nor swallows,
                // even if it returned true.
                if (claimed && single->registered_) {
                    if (!holds(single->claimed_, id)) single->claimed_.push_back(id);
                    if (single->swallow_) swallowed = true;
                }
            } else {
                if (!holds(single->claimed_, id)) continue;
                // The claim is dropped before the handler runs, so a handler that dispatches again
                // does not meet a claim on a finished touch.
                if (finishing) forget(single->claimed_, id);
                // Applies even when the listener has no handler for this phase: a claimed,
                // swallowed touch stays hidden from the others for its whole life.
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
        // Plain pointers are enough here, because s.touches holds a reference to each until the
        // dispatch ends.
        if (!swallowed) s.unswallowed.push_back(touch.get());
    }

    if (!s.unswallowed.empty()) {
        for (const auto& l : s.ordered) {
            auto* multi = dynamic_cast<MultiTouchListener*>(l.get());
            if (!multi || !multi->isRegistered() || !multi->isEnabled()) continue;
            const auto& handler = input.phase == TouchPhase::Began   ? multi->onTouchesBegan
                                  : input.phase == TouchPhase::Moved ? multi->onTouchesMoved
                                  : input.phase == TouchPhase::Ended ? multi->onTouchesEnded
                                                                     : multi->onTouchesCancelled;
            if (!handler) continue;
            // A fresh event for each listener, so the target and the stopped flag do not carry
            // over from the one before.
            TouchEvent event;
            event.currentTarget_ = multi->getNode();
            RefPtr<Node> holdNode(multi->getNode());
            auto call = handler;  // the handler may replace itself
            call(s.unswallowed, &event);
            if (event.isStopped()) break;
        }
    }

    if (finishing) {
        for (const auto& t : s.touches) {
            for (auto it = touches_.begin(); it != touches_.end(); ++it) {
                // Compared by object, not by id: a handler may have dispatched a new Began for the
                // same id, and that newer touch must stay.
                if (it->second != t) continue;
                // Kept for the next finger down, a few at most.
                if (spareTouches_.size() < 8) spareTouches_.push_back(std::move(it->second));
                touches_.erase(it);
                break;
            }
        }
    }
}

}  // namespace mv
