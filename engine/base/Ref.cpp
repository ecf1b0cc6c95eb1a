/*
 * Counts references and deletes the object inside the release() that reaches zero, so a caller
 * without another reference must not touch it afterwards.
 */
#include "engine/base/Ref.h"

#include <cassert>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace mv {

Ref::~Ref() = default;

void Ref::retain() {
    assert(referenceCount_ > 0 && "retain of a dead object");
    ++referenceCount_;
}

void Ref::release() {
    assert(referenceCount_ > 0 && "release of a dead object");
    if (--referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

}  // namespace mv
