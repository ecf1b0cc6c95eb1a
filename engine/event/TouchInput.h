#pragma once
// What a front end (window, driver, test) feeds in: one phase of one or more fingers, in
// design points. Touches in one input reach all-at-once listeners together.

#include <vector>

namespace mv {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct TouchPoint {
    int id = 0;
    float x = 0.f;
    float y = 0.f;
};

struct TouchInput {
    TouchPhase phase = TouchPhase::Began;
    std::vector<TouchPoint> points;
};

// Name of a phase ("began", "moved", "ended", "cancelled").
const char* touchPhaseName(TouchPhase phase);

}  // namespace mv
