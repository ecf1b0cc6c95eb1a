/*
 * Works out how the design area sits on a screen and converts points between the two. fitView()
 * sets the scale and the view, and the ViewFit methods depend on both. The y axis flips on
 * conversion, because screen y runs down and design y runs up.
 */
#include "engine/base/ViewFit.h"

#include <algorithm>

namespace mv {

ViewFit fitView(const Size& screen, const Size& design) {
    ViewFit fit;
    fit.view = Rect(0.f, 0.f, design.width, design.height);
    if (screen.width <= 0.f || screen.height <= 0.f || design.width <= 0.f || design.height <= 0.f)
        return fit;
    // Exactly the design area on the axis that fits, so a 9:16 screen changes nothing at all.
    const float sx = screen.width / design.width, sy = screen.height / design.height;
    float vw = design.width, vh = design.height;
    // The smaller ratio wins. A 1242 x 2688 screen with a 1242 x 2208 design gives scale 1 and a
    // view 2688 high, starting at y = -240.
    if (sx <= sy) {
        fit.scale = sx;
        vh = screen.height / sx;
    } else {
        fit.scale = sy;
        vw = screen.width / sy;
    }
    fit.view = Rect((design.width - vw) / 2.f, (design.height - vh) / 2.f, vw, vh);
    return fit;
}

Vec2 ViewFit::toDesign(const Vec2& p) const {
    if (scale <= 0.f) return Vec2();
    return Vec2(view.origin.x + p.x / scale, view.getMaxY() - p.y / scale);
}

Vec2 ViewFit::toScreen(const Vec2& p) const {
    return Vec2((p.x - view.origin.x) * scale, (view.getMaxY() - p.y) * scale);
}

Rect ViewFit::safeRect(const ViewInsets& insets, const Size& design) const {
    if (scale <= 0.f) return view;
    float left = view.getMinX() + std::max(0.f, insets.left) / scale;
    float right = view.getMaxX() - std::max(0.f, insets.right) / scale;
    float bottom = view.getMinY() + std::max(0.f, insets.bottom) / scale;
    float top = view.getMaxY() - std::max(0.f, insets.top) / scale;
    // Insets only eat into the extra space around the design area. In the example above, the top
    // is 2448: an inset of 100 gives 2348, but one of 300 gives 2148, which is raised to 2208.
    left = std::min(left, 0.f);
    right = std::max(right, design.width);
    bottom = std::min(bottom, 0.f);
    top = std::max(top, design.height);
    return Rect(left, bottom, right - left, top - bottom);
}

}  // namespace mv
