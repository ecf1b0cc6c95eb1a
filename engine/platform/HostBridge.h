#pragma once
// The bridge to the host that embeds the game. The host offers static methods (advertisements)
// that the game calls by name and signature; on a phone they sit behind the native method
// look-up, on the desktop the front end registers its own. In the other direction the game
// registers entry points that the host calls, from any thread; they run on the game thread.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace mv {

class HostBridge {
public:
    // A host method receives the integer arguments of its signature ("(I)V" has one).
    using Method = std::function<void(const std::vector<int64_t>& args)>;
    using EntryPoint = std::function<void(const std::string& argument)>;
    using GameThreadPoster = std::function<void(std::function<void()>)>;

    static HostBridge& getInstance();

    void registerMethod(const std::string& name, const std::string& signature, Method method);
    void unregisterAll();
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
    std::map<std::string, EntryPoint> entries_;
    GameThreadPoster poster_;
};

}  // namespace mv
