#pragma once
// The per-frame pool of pending releases. Objects made by create() land here; the director
// drains the pool at the end of every frame, so an object nobody retained dies then.

#include <cstddef>
#include <vector>

namespace mv {

class Ref;

class AutoreleasePool {
public:
    // The pool the engine uses (one, for the game thread).
    static AutoreleasePool& current();

    void add(Ref* object);
    // Releases every object added so far. Objects added while draining (by destructors) are
    // released too before this returns.
    void drain();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

    ~AutoreleasePool();

private:
    std::vector<Ref*> objects_;
    std::vector<Ref*> spare_;  // the list drained last, kept for its room
};

}  // namespace mv
