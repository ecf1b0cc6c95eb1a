#pragma once
// Actions that change one property of a node over a duration. Each create() returns the action
// autoreleased. "To" actions read the start value when they start; "By" actions add to it.

#include <cstdint>

#include "engine/action/Action.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace mv {

class IntervalAction : public FiniteTimeAction {
protected:
    explicit IntervalAction(float duration) : FiniteTimeAction(duration) {}
};

class MoveTo : public IntervalAction {
public:
    static MoveTo* create(float duration, const Vec2& position);
    // Where the next run goes (for an action that is not running: one kept to be run again).
    void setDestination(const Vec2& position) { end_ = position; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveTo(float duration, const Vec2& end) : IntervalAction(duration), end_(end) {}
    Vec2 start_, end_;
};

class MoveBy : public IntervalAction {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    MoveBy(float duration, const Vec2& delta) : IntervalAction(duration), delta_(delta) {}
    Vec2 start_, delta_;
};

class ScaleTo : public IntervalAction {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ScaleTo(float duration, float sx, float sy) : IntervalAction(duration), endX_(sx), endY_(sy) {}
    float startX_ = 1, startY_ = 1, endX_, endY_;
};

class ScaleBy : public IntervalAction {
public:
    // Multiplies the scale by factor over the duration.
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ScaleBy(float duration, float fx, float fy)
        : IntervalAction(duration), factorX_(fx), factorY_(fy) {}
    float startX_ = 1, startY_ = 1, factorX_, factorY_;
};

class RotateTo : public IntervalAction {
public:
    // Turns the shorter way round to the angle (degrees, clockwise).
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateTo(float duration, float degrees) : IntervalAction(duration), end_(degrees) {}
    float start_ = 0, end_, delta_ = 0;
};

class RotateBy : public IntervalAction {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateBy(float duration, float degrees) : IntervalAction(duration), delta_(degrees) {}
    float start_ = 0, delta_;
};

class FadeTo : public IntervalAction {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(float duration, uint8_t opacity) : IntervalAction(duration), end_(opacity) {}
    uint8_t start_ = 255, end_;
};

// To opacity 255.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

private:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

// To opacity 0.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

private:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

class TintTo : public IntervalAction {
public:
    static TintTo* create(float duration, const Color3B& color);
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    TintTo(float duration, const Color3B& color) : IntervalAction(duration), end_(color) {}
    Color3B start_, end_;
};

// Toggles visibility `times` times over the duration: each cycle hidden for its first half,
// shown for its second. Visibility is put back as it was when the blink ends or is stopped.
class Blink : public IntervalAction {
public:
    static Blink* create(float duration, int times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    Blink(float duration, int times) : IntervalAction(duration), times_(times < 1 ? 1 : times) {}
    int times_;
    bool originalVisible_ = true;
};

// Does nothing for its duration.
class DelayTime : public IntervalAction {
public:
    static DelayTime* create(float duration);
    void update(float t) override {}

private:
    explicit DelayTime(float duration) : IntervalAction(duration) {}
};

// Hops `jumps` times along the way, each arc `height` high, ending at start + delta.
class JumpBy : public IntervalAction {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    JumpBy(float duration, const Vec2& delta, float height, int jumps)
        : IntervalAction(duration), delta_(delta), height_(height), jumps_(jumps < 1 ? 1 : jumps) {}
    Vec2 start_, delta_;
    float height_;
    int jumps_;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;

private:
    JumpTo(float duration, const Vec2& position, float height, int jumps)
        : JumpBy(duration, Vec2(), height, jumps), end_(position) {}
    Vec2 end_;
};

}  // namespace mv
