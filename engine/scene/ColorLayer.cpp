/*
 * Turns one colour with alpha into node state (tint, opacity and content size) and draws it as a
 * single untextured quad. draw reads the displayed values back, so a later change of colour,
 * opacity or size, or a cascade from a parent, shows in the next frame with nothing to rebuild.
 */
#include "engine/scene/ColorLayer.h"

#include "engine/platform/Director.h"
#include "engine/render/Renderer.h"

namespace mv {

ColorLayer* ColorLayer::create(const Color4B& color) {
    Size s = Director::getInstance()->getVisibleSize();
    return create(color, s.width, s.height);
}

ColorLayer* ColorLayer::create(const Color4B& color, float width, float height) {
    auto* layer = new ColorLayer();
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool ColorLayer::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor(Color3B(color));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void ColorLayer::draw(Renderer& renderer, const AffineTransform& transform) {
    const Size& s = getContentSize();
    const Color3B& c = getDisplayedColor();
    Color4F color(c.r / 255.f, c.g / 255.f, c.b / 255.f, getDisplayedOpacity() / 255.f);
    // Strip order: the two triangles share corners 1 and 2, the diagonal, and so fill the
    // rectangle. Corners listed around the outline would not.
    Vec2 corners[4] = {{0.f, 0.f}, {0.f, s.height}, {s.width, 0.f}, {s.width, s.height}};
    ColorVertex v[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 w = transform.apply(corners[i]);
        v[i] = ColorVertex{w.x, w.y, color};
    }
    renderer.addColorGeometry(getGlobalZOrder(), Primitive::TriangleStrip, blend_, v, 4);
}

}  // namespace mv
