#pragma once
// Small touch ids for the game. SDL names fingers with large per-device numbers and the mouse has
// none; the game wants the ids a phone would give: small numbers, stable while a finger stays
// down, free again once it lifts. The mouse is finger 0 whenever 0 is free.

#include <cstdint>
#include <vector>

namespace mv::sdl {

class FingerIds {
public:
    // The id for a finger that just touched down (the lowest free one, or `preferred` if free).
    int press(int64_t deviceFinger, int preferred = -1);
    // The id of a finger that is down, or -1 when this finger is unknown.
    int find(int64_t deviceFinger) const;
    // Frees the finger's id and returns it, or -1 when it was not down.
    int lift(int64_t deviceFinger);
    // All fingers down, as (device finger, id), in the order they touched down.
    struct Entry {
        int64_t deviceFinger;
        int id;
    };
    const std::vector<Entry>& down() const { return down_; }
    void clear() { down_.clear(); }

private:
    bool inUse(int id) const;
    std::vector<Entry> down_;
};

}  // namespace mv::sdl
