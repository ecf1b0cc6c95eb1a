/*
 * Draws a quad whose four corner colours the renderer blends across the layer. Both create calls
 * end in initWithColors, which only stores the colours and direction; draw works out everything
 * else anew, so a setter's change shows in the next frame.
 */
#include "engine/scene/GradientLayer.h"

#include <algorithm>

#include "engine/render/Renderer.h"

namespace mv {

GradientLayer* GradientLayer::create(const Color4B& start, const Color4B& end) {
    return create(start, end, Vec2(0.f, -1.f));
}

GradientLayer* GradientLayer::create(const Color4B& start, const Color4B& end,
                                     const Vec2& direction) {
    auto* layer = new GradientLayer();
    if (layer->initWithColors(start, end, direction)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool GradientLayer::initWithColors(const Color4B& start, const Color4B& end,
                                   const Vec2& direction) {
    if (!Layer::init()) return false;
    start_ = start;
    end_ = end;
    direction_ = direction;
    return true;
}

void GradientLayer::draw(Renderer& renderer, const AffineTransform& transform) {
    const Size& s = getContentSize();
    Vec2 dir = direction_.normalized();
    // Without this fallback every projection below would be 0 and the layer one flat start colour.
    if (dir == Vec2()) dir = Vec2(0.f, -1.f);
    // Corners in the unit square; each gets the colour of its position along dir, so the start
    // colour sits at the corner dir points away from and the end colour at the one it points to.
    Vec2 unit[4] = {{0.f, 0.f}, {0.f, 1.f}, {1.f, 0.f}, {1.f, 1.f}};
    float proj[4];
    for (int i = 0; i < 4; ++i) proj[i] = (unit[i] - Vec2(0.5f, 0.5f)).dot(dir);
    // For (0, -1) the bottom corners project to 0.5 and the top ones to -0.5, so t is 0 at the top
    // and 1 at the bottom.
    float lo = *std::min_element(proj, proj + 4), hi = *std::max_element(proj, proj + 4);
    const Color3B& tint = getDisplayedColor();
    float opacity = getDisplayedOpacity() / 255.f;
    ColorVertex v[4];
    for (int i = 0; i < 4; ++i) {
        float t = hi > lo ? (proj[i] - lo) / (hi - lo) : 0.f;
        auto mix = [t](uint8_t a, uint8_t b) { return (a + (b - a) * t) / 255.f; };
        // The colour is not multiplied by alpha, which is what the default STRAIGHT_ALPHA blend
        // expects.
        Color4F c(mix(start_.r, end_.r) * tint.r / 255.f, mix(start_.g, end_.g) * tint.g / 255.f,
                  mix(start_.b, end_.b) * tint.b / 255.f, mix(start_.a, end_.a) * opacity);
        Vec2 w = transform.apply(Vec2(unit[i].x * s.width, unit[i].y * s.height));
        v[i] = ColorVertex{w.x, w.y, c};
    }
    renderer.addColorGeometry(getGlobalZOrder(), Primitive::TriangleStrip, blend_, v, 4);
}

}  // namespace mv
