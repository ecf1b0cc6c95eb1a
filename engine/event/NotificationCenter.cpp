/*
 * Keeps one flat list of observers for the whole game and calls the matching ones in list order.
 * Each entry is held by a shared_ptr and carries an alive flag, and together these let callbacks
 * add, remove or replace observers while a post is running.
 */
#include "engine/event/NotificationCenter.h"

#include <algorithm>

namespace mv {

NotificationCenter* NotificationCenter::getInstance() {
    // The instance is not deleted, so an object destroyed during program exit can still unregister
    // here.
    static NotificationCenter* center = new NotificationCenter();
    return center;
}

void NotificationCenter::addObserver(const void* target, const std::string& name,
                                     Callback callback) {
    // Replacing means a new entry: the old callback may be running right now.
    removeObserver(target, name);
    observers_.push_back(
        std::make_shared<Observer>(Observer{target, name, std::move(callback), true}));
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    for (auto it = observers_.begin(); it != observers_.end(); ++it) {
        if ((*it)->target == target && (*it)->name == name) {
            (*it)->alive = false;
            observers_.erase(it);
            return;
        }
    }
}

void NotificationCenter::removeAllObservers(const void* target) {
    for (auto it = observers_.begin(); it != observers_.end();) {
        if ((*it)->target == target) {
            (*it)->alive = false;
            it = observers_.erase(it);
        } else {
            ++it;
        }
    }
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // The copy keeps each entry, and so its callback, in existence even if that callback removes
    // itself. The alive flag, which removal clears on the shared entry, is what silences observers
    // removed after the copy was taken.
    std::vector<std::shared_ptr<Observer>> snapshot = observers_;
    for (const auto& o : snapshot) {
        if (o->alive && o->name == name && o->callback) o->callback(object);
    }
}

size_t NotificationCenter::observerCount() const {
    return observers_.size();
}

bool NotificationCenter::hasObserver(const void* target, const std::string& name) const {
    return std::any_of(
        observers_.begin(), observers_.end(),
        [&](const std::shared_ptr<Observer>& o) { return o->target == target && o->name == name; });
}

}  // namespace mv
