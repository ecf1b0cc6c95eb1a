#include "engine/platform/HostBridge.h"

namespace mv {

HostBridge& HostBridge::getInstance() {
    static HostBridge* instance = new HostBridge();  // lives as long as the process
    return *instance;
}

void HostBridge::registerMethod(const std::string& name, const std::string& signature,
                                Method method) {
    std::lock_guard<std::mutex> lock(mutex_);
    methods_[{name, signature}] = std::move(method);
}

void HostBridge::unregisterAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    methods_.clear();
}

bool HostBridge::hasMethod(const std::string& name, const std::string& signature) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return methods_.count({name, signature}) != 0;
}

bool HostBridge::callMethod(const std::string& name, const std::string& signature,
                            const std::vector<int64_t>& args) const {
    Method method;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = methods_.find({name, signature});
        if (it == methods_.end()) return false;
        method = it->second;  // called outside the lock: a method may call back into the bridge
    }
    if (method) method(args);
    return true;
}

void HostBridge::registerEntryPoint(const std::string& name, EntryPoint entry) {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_[name] = std::move(entry);
}

bool HostBridge::callEntryPoint(const std::string& name, const std::string& argument) {
    EntryPoint entry;
    GameThreadPoster poster;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = entries_.find(name);
        if (it == entries_.end() || !it->second) return false;
        entry = it->second;
        poster = poster_;
    }
    if (poster) {
        poster([entry, argument] { entry(argument); });
    } else {
        entry(argument);
    }
    return true;
}

void HostBridge::setGameThreadPoster(GameThreadPoster poster) {
    std::lock_guard<std::mutex> lock(mutex_);
    poster_ = std::move(poster);
}

}  // namespace mv
