#include "engine/backends/gles2/FingerIds.h"

namespace mv::sdl {

bool FingerIds::inUse(int id) const {
    for (const Entry& e : down_)
        if (e.id == id) return true;
    return false;
}

int FingerIds::press(int64_t deviceFinger, int preferred) {
    // A second "down" for the same finger (a lost "up") keeps its id rather than leaking one.
    int known = find(deviceFinger);
    if (known >= 0) return known;
    int id = preferred;
    if (id < 0 || inUse(id)) {
        id = 0;
        while (inUse(id)) ++id;
    }
    down_.push_back({deviceFinger, id});
    return id;
}

int FingerIds::find(int64_t deviceFinger) const {
    for (const Entry& e : down_)
        if (e.deviceFinger == deviceFinger) return e.id;
    return -1;
}

int FingerIds::lift(int64_t deviceFinger) {
    for (auto it = down_.begin(); it != down_.end(); ++it) {
        if (it->deviceFinger == deviceFinger) {
            int id = it->id;
            down_.erase(it);
            return id;
        }
    }
    return -1;
}

}  // namespace mv::sdl
