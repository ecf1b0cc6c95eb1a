#pragma once
// Named notifications, delivered synchronously inside postNotification in the order observers
// were added. Observers may be added or removed during a post: a removed observer is not called
// again (not even later in the same post), an added one first hears the next post. Observers
// remove themselves before they die (removeAllObservers(this) in the destructor).

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mv {

class Ref;

class NotificationCenter {
public:
    using Callback = std::function<void(Ref* object)>;

    static NotificationCenter* getInstance();

    // One target may observe many names; adding (target, name) again replaces the callback.
    void addObserver(const void* target, const std::string& name, Callback callback);
    void removeObserver(const void* target, const std::string& name);
    void removeAllObservers(const void* target);
    void postNotification(const std::string& name, Ref* object = nullptr);
    size_t observerCount() const;
    bool hasObserver(const void* target, const std::string& name) const;

private:
    struct Observer {
        const void* target;
        std::string name;
        Callback callback;
        bool alive;
    };
    std::vector<std::shared_ptr<Observer>> observers_;
};

}  // namespace mv
