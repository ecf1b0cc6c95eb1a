#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace mv {

AutoreleasePool& AutoreleasePool::current() {
    // Never destroyed: objects still pending at exit are not worth a shutdown-order hazard.
    static AutoreleasePool* pool = new AutoreleasePool();
    return *pool;
}

void AutoreleasePool::add(Ref* object) {
    if (object) objects_.push_back(object);
}

void AutoreleasePool::drain() {
    // A destructor may autorelease more objects; keep going until the pool stays empty.
    // The two lists trade places and keep their room, so a frame that autoreleases no more
    // than the one before allocates nothing here.
    while (!objects_.empty()) {
        std::vector<Ref*> batch = std::move(spare_);
        batch.clear();
        batch.swap(objects_);
        for (Ref* object : batch) object->release();
        batch.clear();
        if (batch.capacity() > spare_.capacity()) spare_ = std::move(batch);
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

AutoreleasePool::~AutoreleasePool() {
    drain();
}

}  // namespace mv
