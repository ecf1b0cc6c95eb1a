/*
 * Creates listeners and touches, and names the touch phases. Each create returns an autoreleased
 * object, so a caller that wants to keep it must retain it, as the dispatcher does through RefPtr.
 */
#include "engine/event/TouchListener.h"

#include "engine/event/Touch.h"
#include "engine/event/TouchInput.h"

namespace mv {

SingleTouchListener* SingleTouchListener::create() {
    auto* l = new SingleTouchListener();
    l->autorelease();
    return l;
}

MultiTouchListener* MultiTouchListener::create() {
    auto* l = new MultiTouchListener();
    l->autorelease();
    return l;
}

Touch* Touch::create(int id, const Vec2& location) {
    auto* t = new Touch(id, location);
    t->autorelease();
    return t;
}

const char* touchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Cancelled:
            return "cancelled";
    }
    // Reached just for a value outside the enumerators, such as one cast from an integer.
    return "?";
}

}  // namespace mv
