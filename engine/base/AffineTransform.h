#pragma once
// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.

#include "engine/base/Geometry.h"

namespace mv {

struct AffineTransform {
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

    static const AffineTransform IDENTITY;

    static AffineTransform translation(float x, float y);
    static AffineTransform scaling(float sx, float sy);
    // Positive degrees turn clockwise on screen (y up), as node rotation does.
    static AffineTransform rotationClockwise(float degrees);

    // this applied after `first`: result(p) = this(first(p)).
    AffineTransform operator*(const AffineTransform& first) const;
    Vec2 apply(const Vec2& p) const;
    // Bounding box of the transformed rectangle.
    Rect apply(const Rect& r) const;
    // The inverse; a singular transform (zero scale) inverts to identity.
    AffineTransform inverse() const;
    bool isIdentity() const;
    bool operator==(const AffineTransform& o) const;
};

}  // namespace mv
