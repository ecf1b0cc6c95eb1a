#include "engine/action/ActionManager.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace mv {

struct ActionManager::Impl {
    struct Element {
        // Not retained, so a node's actions have to be removed before the node is destroyed.
        Node* target;
        std::vector<RefPtr<Action>> actions;
        bool paused = false;
        bool alive = true;
    };
    std::vector<std::shared_ptr<Element>> order;  // targets in the order they got a first action
    std::unordered_map<const Node*, std::shared_ptr<Element>> byTarget;
    // The snapshots update() walks, kept between frames so a steady frame allocates nothing.
    std::vector<std::shared_ptr<Element>> orderSnapshot;
    std::vector<RefPtr<Action>> actionSnapshot;
    bool updating = false;
    // Elements and map entries of targets whose last action ended, kept for the next target, so
    // that a node running one short action after another (the board's slide on every tap)
    // allocates nothing. A few at most.
    static constexpr size_t kSpares = 16;
    std::vector<std::shared_ptr<Element>> spareElements;
    std::vector<decltype(byTarget)::node_type> spareEntries;

    std::shared_ptr<Element> find(const Node* target) const {
        auto it = byTarget.find(target);
        return it == byTarget.end() ? nullptr : it->second;
    }

    void dropIfEmpty(const std::shared_ptr<Element>& el) {
        if (!el->actions.empty() || !el->alive) return;
        el->alive = false;
        auto entry = byTarget.extract(el->target);
        if (!entry.empty() && spareEntries.size() < kSpares) {
            entry.mapped().reset();
            spareEntries.push_back(std::move(entry));
        }
        order.erase(std::find(order.begin(), order.end(), el));
        if (spareElements.size() < kSpares) spareElements.push_back(el);
    }

    // A new element for target: a spare one nothing else holds (an update's snapshot may still
    // hold one that ended during it), or a new one.
    std::shared_ptr<Element> add(Node* target, bool paused) {
        std::shared_ptr<Element> el;
        for (size_t i = spareElements.size(); i-- > 0;) {
            if (spareElements[i].use_count() != 1) continue;
            el = std::move(spareElements[i]);
            spareElements.erase(spareElements.begin() + long(i));
            el->actions.clear();
            break;
        }
        if (!el) el = std::make_shared<Element>();
        el->target = target;
        el->paused = paused;
        el->alive = true;
        if (!spareEntries.empty()) {
            auto entry = std::move(spareEntries.back());
            spareEntries.pop_back();
            entry.key() = target;
            entry.mapped() = el;
            byTarget.insert(std::move(entry));
        } else {
            byTarget[target] = el;
        }
        order.push_back(el);
        return el;
    }

    // Takes the action out, then stops it (once).
    void removeAt(const std::shared_ptr<Element>& el, size_t index) {
        // Erasing may drop the list's last reference, and stop still has to run on the action.
        RefPtr<Action> action = el->actions[index];
        el->actions.erase(el->actions.begin() + long(index));
        action->stop();
        dropIfEmpty(el);
    }
};

ActionManager::ActionManager() : impl_(std::make_unique<Impl>()) {}
ActionManager::~ActionManager() = default;

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    auto el = impl_->find(target);
    if (!el) el = impl_->add(target, paused);
    for (const auto& a : el->actions)
        if (a == action) return;  // already running here
    el->actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::reserveTargets(size_t more) {
    for (size_t i = 0; i < more && impl_->spareElements.size() < Impl::kSpares; ++i) {
        auto el = std::make_shared<Impl::Element>();
        el->actions.reserve(4);
        el->alive = false;
        impl_->spareElements.push_back(std::move(el));
    }
    while (impl_->spareEntries.size() < impl_->spareElements.size()) {
        // A map entry made and taken out again, to be filled in for the target.
        auto entry = impl_->byTarget.extract(impl_->byTarget.emplace(nullptr, nullptr).first);
        impl_->spareEntries.push_back(std::move(entry));
    }
}

// Goes by the original target, which stop does not clear. An action that was never started has
// none and is ignored.
void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Node* target = action->getOriginalTarget();
    auto el = impl_->find(target);
    if (!el) return;
    for (size_t i = 0; i < el->actions.size(); ++i) {
        if (el->actions[i] == action) {
            impl_->removeAt(el, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto el = impl_->find(target);
    if (!el) return;
    // A few actions are held here while they stop, so that the element keeps its list's room
    // for the next target (a new board's first move allocates nothing).
    constexpr size_t kFew = 8;
    if (el->actions.size() <= kFew) {
        RefPtr<Action> few[kFew];
        const size_t n = el->actions.size();
        for (size_t i = 0; i < n; ++i) few[i] = std::move(el->actions[i]);
        el->actions.clear();
        impl_->dropIfEmpty(el);
        for (size_t i = 0; i < n; ++i) few[i]->stop();
        return;
    }
    std::vector<RefPtr<Action>> actions;
    actions.swap(el->actions);
    impl_->dropIfEmpty(el);
    for (auto& a : actions) a->stop();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto el = impl_->find(target);
    if (!el) return;
    for (size_t i = 0; i < el->actions.size(); ++i) {
        if (el->actions[i]->getTag() == tag) {
            impl_->removeAt(el, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    auto el = impl_->find(target);
    if (!el) return;
    // Stopped only after the loop, as a stop that changes this node's list would invalidate the
    // iterator.
    std::vector<RefPtr<Action>> removed;
    auto& v = el->actions;
    for (auto it = v.begin(); it != v.end();) {
        if ((*it)->getTag() == tag) {
            removed.push_back(*it);
            it = v.erase(it);
        } else {
            ++it;
        }
    }
    impl_->dropIfEmpty(el);
    for (auto& a : removed) a->stop();
}

void ActionManager::removeAllActions() {
    // A copy, because each removal erases from the real list.
    auto order = impl_->order;
    for (auto& el : order) removeAllActionsFromTarget(el->target);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto el = impl_->find(target);
    if (!el) return nullptr;
    for (const auto& a : el->actions)
        if (a->getTag() == tag) return a.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto el = impl_->find(target);
    return el ? el->actions.size() : 0;
}

size_t ActionManager::getNumberOfTargets() const {
    return impl_->order.size();
}

// Has no effect on a node without actions, and nothing is remembered for it; addAction's paused
// argument covers that case.
void ActionManager::pauseTarget(Node* target) {
    if (auto el = impl_->find(target)) el->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (auto el = impl_->find(target)) el->paused = false;
}

void ActionManager::update(float dt) {
    // Snapshots keep targets, elements and actions alive while a step changes the lists;
    // anything removed meanwhile is skipped. An update inside an update (it never happens in
    // the game) takes snapshots of its own.
    std::vector<std::shared_ptr<Impl::Element>> ownOrder;
    std::vector<RefPtr<Action>> ownActions;
    const bool nested = impl_->updating;
    auto& order = nested ? ownOrder : impl_->orderSnapshot;
    auto& actions = nested ? ownActions : impl_->actionSnapshot;
    impl_->updating = true;
    order.assign(impl_->order.begin(), impl_->order.end());
    for (const auto& el : order) {
        if (!el->alive || el->paused) continue;
        RefPtr<Node> holdTarget(el->target);
        actions.assign(el->actions.begin(), el->actions.end());
        for (const auto& action : actions) {
            if (!el->alive || el->paused) break;
            auto& live = el->actions;
            // An earlier action of this node may have removed this one during the same frame.
            if (std::find(live.begin(), live.end(), action) == live.end()) continue;
            action->step(dt);
            if (!action->isDone()) continue;
            // Searched again because the step may have removed the action or shifted its index.
            auto it = std::find(el->actions.begin(), el->actions.end(), action);
            if (it != el->actions.end()) impl_->removeAt(el, size_t(it - el->actions.begin()));
        }
        // The storage outlives the frame, so the references in it are released here.
        actions.clear();
    }
    order.clear();
    // A nested update puts back true, so the outer one keeps its claim on the shared snapshots.
    impl_->updating = nested;
}

}  // namespace mv
