#pragma once
// Reference counting for everything in the scene graph. An object starts with one reference,
// owned by whoever created it; autorelease() hands that reference to the frame's autorelease
// pool, which gives it back at the end of the frame. Parents retain their children.

namespace mv {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Drops one reference; the object is deleted when the last one goes.
    void release();
    // Puts one reference into the current autorelease pool; returns this for chaining.
    Ref* autorelease();
    unsigned getReferenceCount() const { return referenceCount_; }

protected:
    Ref() = default;

private:
    unsigned referenceCount_ = 1;
};

}  // namespace mv
