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
    while (!objects_.empty()) {
        std::vector<Ref*> batch;
        batch.swap(objects_);
        for (Ref* object : batch) object->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

AutoreleasePool::~AutoreleasePool() {
    drain();
}

}  // namespace mv
