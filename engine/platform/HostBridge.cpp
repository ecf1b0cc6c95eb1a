/*
 * Routes calls between the game and its host through tables guarded by one mutex. Each call copies
 * what it needs under the lock and runs it after the lock is released, since std::mutex cannot be
 * locked again by a callback that comes back into the bridge. The copies also keep a method or
 * backend alive if another thread removes it during the call.
 */
#include "engine/platform/HostBridge.h"

namespace mv {

HostBridge& HostBridge::getInstance() {
    static HostBridge* instance = new HostBridge();  // lives as long as the process
    return *instance;
}

void HostBridge::registerMethod(const std::string& name, const std::string& signature,
                                Method method) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Registering the same name and signature again replaces the earlier method.
    methods_[{name, signature}] = std::move(method);
}

// Entry points and the game-thread poster stay registered.
void HostBridge::unregisterAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    methods_.clear();
    hostMethods_.reset();
}

void HostBridge::setHostMethods(std::shared_ptr<HostMethods> methods) {
    std::lock_guard<std::mutex> lock(mutex_);
    hostMethods_ = std::move(methods);
}

bool HostBridge::hasMethod(const std::string& name, const std::string& signature) const {
    std::shared_ptr<HostMethods> host;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The table comes first, as in callMethod, so a registered method hides a backend method
        // of the same name and signature.
        if (methods_.count({name, signature}) != 0) return true;
        host = hostMethods_;
    }
    return host && host->hasMethod(name, signature);
}

bool HostBridge::callMethod(const std::string& name, const std::string& signature,
                            const std::vector<int64_t>& args) const {
    Method method;
    std::shared_ptr<HostMethods> host;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = methods_.find({name, signature});
        // The backend is fetched only on a miss, so a non-null host below means that the table had
        // no entry.
        if (it == methods_.end()) {
            host = hostMethods_;
            if (!host) return false;
        } else {
            method = it->second;  // called outside the lock: a method may call back into the bridge
        }
    }
    if (host) return host->callMethod(name, signature, args);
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
        // Captured by value: the poster may run this after the caller's argument is gone. True
        // then means handed over, not yet run.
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
