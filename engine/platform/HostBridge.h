#pragma once
// The bridge to the host that embeds the game. The host offers static methods (advertisements)
// that the game calls by name and signature; on a phone they sit behind the native method
// look-up (a HostMethods backend), on the desktop the front end registers its own. In the other
// direction the game
// registers entry points that the host calls, from any thread; they run on the game thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace mv {

// Host methods that live outside the bridge's own table, looked up by name and signature at the
// moment of the call (a phone's Java host). Called from the game thread.
class HostMethods {
public:
    virtual ~HostMethods() = default;
    virtual bool hasMethod(const std::string& name, const std::string& signature) = 0;
    // False when the method is missing or could not be called.
    virtual bool callMethod(const std::string& name, const std::string& signature,
                            const std::vector<int64_t>& args) = 0;
};

class HostBridge {
public:
    // A host method receives the integer arguments of its signature ("(I)V" has one).
    using Method = std::function<void(const std::vector<int64_t>& args)>;
    using EntryPoint = std::function<void(const std::string& argument)>;
    using GameThreadPoster = std::function<void(std::function<void()>)>;

    static HostBridge& getInstance();

    void registerMethod(const std::string& name, const std::string& signature, Method method);
    // Removes the registered methods and the HostMethods backend.
    void unregisterAll();
    // Methods not in the table are looked up here (null: none).
    void setHostMethods(std::shared_ptr<HostMethods> methods);
    bool hasMethod(const std::string& name, const std::string& signature) const;
    // Calls the method when it exists; false (and nothing happens) when it does not.
    bool callMethod(const std::string& name, const std::string& signature,
                    const std::vector<int64_t>& args = {}) const;

    // The game's side: entry points by name.
    void registerEntryPoint(const std::string& name, EntryPoint entry);
    // Called by the host on any thread. The entry point runs through the game-thread poster
    // (directly when none is set). False when no entry point has that name.
    bool callEntryPoint(const std::string& name, const std::string& argument);
    // How work reaches the game thread; set by whoever runs the frame loop.
    void setGameThreadPoster(GameThreadPoster poster);

private:
    HostBridge() = default;

    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, Method> methods_;
    std::shared_ptr<HostMethods> hostMethods_;
    std::map<std::string, EntryPoint> entries_;
    GameThreadPoster poster_;
};

}  // namespace mv
