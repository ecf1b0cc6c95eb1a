#include "engine/ui/RadialProgress.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"

namespace mv {

RadialProgress* RadialProgress::create(Sprite* sprite) {
    if (!sprite) return nullptr;
    RadialProgress* p = createWith(new RadialProgress());
    if (!p) return nullptr;
    p->sprite_ = sprite;
    p->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The size is taken once, here; the draw scales the sprite's texture rectangle to this size.
    p->setContentSize(sprite->getContentSize());
    return p;
}

void RadialProgress::setPercentage(float percent) {
    percent_ = std::clamp(percent, 0.f, 100.f);
}

void RadialProgress::draw(Renderer& renderer, const AffineTransform& transform) {
    Texture* tex = sprite_ ? sprite_->getTexture() : nullptr;
    if (!tex || percent_ <= 0) return;
    const Size size = getContentSize();
    const Rect& rect = sprite_->getTextureRect();
    if (size.width <= 0 || size.height <= 0 || tex->getPixelsWide() <= 0 ||
        tex->getPixelsHigh() <= 0)
        return;
    const float W = static_cast<float>(tex->getPixelsWide()),
                H = static_cast<float>(tex->getPixelsHigh());
    const float hw = size.width / 2, hh = size.height / 2;
    const float pi = 3.14159265358979f;
    const float sweep = 2 * pi * percent_ / 100.f;
    // Angles clockwise from twelve o'clock: the start, the corners passed, the end.
    const float corner = std::atan2(hw, hh);
    std::vector<float> angles = {0.f};
    for (float a : {corner, pi - corner, pi + corner, 2 * pi - corner})
        if (a < sweep) angles.push_back(a);
    angles.push_back(sweep);
    auto edgePoint = [&](float a) {
        const float dx = std::sin(a), dy = std::cos(a);
        float t = 1e9f;
        if (std::fabs(dx) > 1e-6f) t = std::min(t, hw / std::fabs(dx));
        if (std::fabs(dy) > 1e-6f) t = std::min(t, hh / std::fabs(dy));
        return Vec2(hw + dx * t, hh + dy * t);
    };
    const Color3B& dc = getDisplayedColor();
    const float alpha = getDisplayedOpacity() / 255.f;
    Color4B c(static_cast<uint8_t>(std::lround(dc.r * alpha)),
              static_cast<uint8_t>(std::lround(dc.g * alpha)),
              static_cast<uint8_t>(std::lround(dc.b * alpha)),
              static_cast<uint8_t>(std::lround(alpha * 255)));
    auto vertex = [&](const Vec2& local) {
        Vec2 w = transform.apply(local);
        float u = (rect.origin.x + local.x / size.width * rect.size.width) / W;
        float v = (rect.origin.y + (1 - local.y / size.height) * rect.size.height) / H;
        return QuadVertex{w.x, w.y, u, v, c};
    };
    const Vec2 centre(hw, hh);
    std::vector<QuadVertex> verts;
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
        // One triangle as a quad whose first and third corners meet at the centre.
        QuadVertex mid = vertex(centre);
        verts.push_back(mid);
        verts.push_back(vertex(edgePoint(angles[i])));
        verts.push_back(mid);
        verts.push_back(vertex(edgePoint(angles[i + 1])));
    }
    renderer.addQuads(getGlobalZOrder(), tex, sprite_->getBlendFunc(), verts.data(),
                      verts.size() / 4);
}

}  // namespace mv
