#include "engine/ui/Panel.h"

#include <cmath>

#include "engine/render/Renderer.h"

namespace mv {

Panel::Panel() {
    setAnchorPoint(Vec2(0, 0));
}

Panel* Panel::create() {
    return createWith(new Panel());
}

bool Panel::init() {
    return Widget::init();
}

void Panel::draw(Renderer& renderer, const AffineTransform& transform) {
    if (background_ == PanelBackground::None) return;
    const Size& s = getContentSize();
    if (s.width <= 0 || s.height <= 0) return;
    const Color3B& dc = getDisplayedColor();
    const float alpha = getDisplayedOpacity() / 255.f * bgOpacity_ / 255.f;
    auto tint = [&](const Color3B& c) {
        return Color4F(c.r / 255.f * dc.r / 255.f, c.g / 255.f * dc.g / 255.f,
                       c.b / 255.f * dc.b / 255.f, alpha);
    };
    // Corners in strip order: bottom-left, bottom-right, top-left, top-right.
    const float cx[4] = {0, 1, 0, 1};
    const float cy[4] = {0, 0, 1, 1};
    ColorVertex v[4];
    Vec2 u = vector_;
    float len = u.length();
    if (len <= 0) {
        u = Vec2(0, -1);
        len = 1;
    }
    u = u / len;
    const float reach = (std::fabs(u.x) + std::fabs(u.y)) / 2;
    for (int i = 0; i < 4; ++i) {
        Vec2 p = transform.apply(Vec2(cx[i] * s.width, cy[i] * s.height));
        v[i].x = p.x;
        v[i].y = p.y;
        if (background_ == PanelBackground::Solid) {
            v[i].color = tint(solid_);
        } else {
            // 0 where the vector starts, 1 where it points to.
            float proj = (cx[i] - 0.5f) * u.x + (cy[i] - 0.5f) * u.y;
            float t = reach > 0 ? (proj / reach + 1) / 2 : 0;
            Color4F a = tint(gradientStart_), b = tint(gradientEnd_);
            v[i].color =
                Color4F(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, alpha);
        }
    }
    renderer.addColorGeometry(getGlobalZOrder(), Primitive::TriangleStrip,
                              BlendFunc::STRAIGHT_ALPHA, v, 4);
}

}  // namespace mv
