/*
 * Builds, combines and inverts 2D affine transforms held as six floats, a column-vector matrix
 * without its constant last row. The factories start from the identity and set only the fields
 * they change; composition, mapping and inversion rely on that same layout.
 */
#include "engine/base/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace mv {

const AffineTransform AffineTransform::IDENTITY{};

AffineTransform AffineTransform::translation(float x, float y) {
    AffineTransform t;
    t.tx = x;
    t.ty = y;
    return t;
}

AffineTransform AffineTransform::scaling(float sx, float sy) {
    AffineTransform t;
    t.a = sx;
    t.d = sy;
    return t;
}

AffineTransform AffineTransform::rotationClockwise(float degrees) {
    // Clockwise with y up: (1, 0) turns towards (0, -1).
    double rad = -degrees * 3.14159265358979323846 / 180.0;
    float cs = static_cast<float>(std::cos(rad));
    float sn = static_cast<float>(std::sin(rad));
    AffineTransform t;
    // At 90 degrees cs is about 0 and sn is -1, so (1, 0) maps to (0, -1).
    t.a = cs;
    t.b = sn;
    t.c = -sn;
    t.d = cs;
    return t;
}

// Order matters: translation(10, 0) * scaling(2, 2) takes (1, 1) to (12, 2), while the reverse
// order takes it to (22, 2).
AffineTransform AffineTransform::operator*(const AffineTransform& f) const {
    AffineTransform r;
    r.a = a * f.a + c * f.b;
    r.b = b * f.a + d * f.b;
    r.c = a * f.c + c * f.d;
    r.d = b * f.c + d * f.d;
    r.tx = a * f.tx + c * f.ty + tx;
    r.ty = b * f.tx + d * f.ty + ty;
    return r;
}

Vec2 AffineTransform::apply(const Vec2& p) const {
    return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
}

Rect AffineTransform::apply(const Rect& r) const {
    // All four corners are needed, since after a rotation a different corner may be the extreme on
    // each side.
    Vec2 p[4] = {apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
                 apply(Vec2(r.getMinX(), r.getMaxY())), apply(Vec2(r.getMaxX(), r.getMaxY()))};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

AffineTransform AffineTransform::inverse() const {
    double det = double(a) * d - double(b) * c;
    if (det == 0.0 || !std::isfinite(det)) return IDENTITY;
    AffineTransform r;
    r.a = static_cast<float>(d / det);
    r.b = static_cast<float>(-b / det);
    r.c = static_cast<float>(-c / det);
    r.d = static_cast<float>(a / det);
    // Sends the offset back through the inverted matrix: scale (2, 4) with offset (10, 20) has det
    // 8 and gives offset (-5, -5).
    r.tx = static_cast<float>((double(c) * ty - double(d) * tx) / det);
    r.ty = static_cast<float>((double(b) * tx - double(a) * ty) / det);
    return r;
}

bool AffineTransform::isIdentity() const {
    return *this == IDENTITY;
}

// Exact comparison, so a rotation by 360 degrees need not equal the identity.
bool AffineTransform::operator==(const AffineTransform& o) const {
    return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
}

}  // namespace mv
