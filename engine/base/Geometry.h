/*
 * Gives the engine small value types with plain float arithmetic and no range checks. A Rect is a
 * Vec2 corner plus a Size, and its other edges and centre are worked out on each call, so changing
 * origin or size moves them at once. The constructors that take floats are constexpr, which lets
 * the shared constants be set before start-up code in other files runs.
 */
#pragma once
// Points, sizes and rectangles in design points (origin bottom-left, y up).

namespace mv {

struct Vec2 {
    float x = 0.f;
    float y = 0.f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    Vec2 operator-() const { return {-x, -y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Zero is not checked for: dividing by it gives infinities or NaN, so the caller must rule it
    // out.
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact float comparison; fuzzyEquals suits results of arithmetic, which may differ in the
    // last bits.
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const;
    // From (0, 0) to (3, 4) this is 5.
    float distance(const Vec2& o) const { return (*this - o).length(); }
    // Zero for perpendicular vectors, negative when they point more than 90 degrees apart.
    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // Unit vector in the same direction; the zero vector stays zero.
    Vec2 normalized() const;
    bool fuzzyEquals(const Vec2& o, float tolerance) const;

    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;       // (0.5, 0.5)
    static const Vec2 ANCHOR_BOTTOM_LEFT;  // (0, 0)
};

// Lets the factor stand on the left too, as in 2.f * v.
inline Vec2 operator*(float s, const Vec2& v) {
    return v * s;
}

struct Size {
    float width = 0.f;
    float height = 0.f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    // Explicit, so a point does not turn into a size unnoticed.
    explicit Size(const Vec2& v) : width(v.x), height(v.y) {}

    Size operator*(float s) const { return {width * s, height * s}; }
    Size operator/(float s) const { return {width / s, height / s}; }
    Size operator+(const Size& o) const { return {width + o.width, height + o.height}; }
    Size operator-(const Size& o) const { return {width - o.width, height - o.height}; }
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }

    static const Size ZERO;
};

struct Rect {
    Vec2 origin;  // bottom-left corner
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    // With x 10 and width 20 the middle is 20 and the right edge 30. A negative width puts this
    // edge left of getMinX(), and containsPoint then finds no point inside.
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    float getMaxY() const { return origin.y + size.height; }
    Vec2 center() const { return {getMidX(), getMidY()}; }

    // Edges count as inside, so a touch on the line between two tiles hits both.
    bool containsPoint(const Vec2& p) const;
    // True when the two overlap or touch.
    bool intersectsRect(const Rect& o) const;
    // The smallest rectangle holding both.
    Rect unionWithRect(const Rect& o) const;
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    bool operator!=(const Rect& o) const { return !(*this == o); }

    static const Rect ZERO;
};

}  // namespace mv
