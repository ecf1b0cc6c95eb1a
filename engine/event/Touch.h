#pragma once
// One finger on the screen, in design points (origin bottom-left).

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace mv {

class Touch : public Ref {
public:
    static Touch* create(int id, const Vec2& location);

    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    // Where the finger was at the previous phase of this touch (the start for a new touch).
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    // The dispatcher moves the touch.
    void moveTo(const Vec2& location) {
        previous_ = location_;
        location_ = location;
    }

private:
    friend class TouchDispatcher;
    // The dispatcher gives a touch nobody holds any more to the next finger down.
    void restart(int id, const Vec2& p) {
        id_ = id;
        location_ = previous_ = start_ = p;
    }
    Touch(int id, const Vec2& p) : id_(id), location_(p), previous_(p), start_(p) {}
    int id_;
    Vec2 location_, previous_, start_;
};

}  // namespace mv
