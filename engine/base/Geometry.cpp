/*
 * Defines the shared constants and the longer vector and rectangle calculations, with rectangle
 * edges counted as inside.
 */
#include "engine/base/Geometry.h"

#include <algorithm>
#include <cmath>

namespace mv {

const Vec2 Vec2::ZERO{0.f, 0.f};
const Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0.f, 0.f};
const Size Size::ZERO{0.f, 0.f};
const Rect Rect::ZERO{0.f, 0.f, 0.f, 0.f};

float Vec2::length() const {
    return std::sqrt(x * x + y * y);
}

Vec2 Vec2::normalized() const {
    float len = length();
    if (len <= 0.f) return *this;
    return {x / len, y / len};
}

// Compares each axis alone: with tolerance 1, (0, 0) and (1, 1) are equal though 1.41 apart.
bool Vec2::fuzzyEquals(const Vec2& o, float tolerance) const {
    return std::fabs(x - o.x) <= tolerance && std::fabs(y - o.y) <= tolerance;
}

bool Rect::containsPoint(const Vec2& p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

// Negates the four ways of being apart; the strict < lets a shared edge count as touching.
bool Rect::intersectsRect(const Rect& o) const {
    return !(getMaxX() < o.getMinX() || o.getMaxX() < getMinX() || getMaxY() < o.getMinY() ||
             o.getMaxY() < getMinY());
}

// An empty rectangle still counts by its origin, so a union with ZERO stretches to (0, 0).
Rect Rect::unionWithRect(const Rect& o) const {
    float minX = std::min(getMinX(), o.getMinX());
    float minY = std::min(getMinY(), o.getMinY());
    float maxX = std::max(getMaxX(), o.getMaxX());
    float maxY = std::max(getMaxY(), o.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace mv
