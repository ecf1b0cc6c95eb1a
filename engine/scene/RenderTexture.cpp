#include "engine/scene/RenderTexture.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

namespace mv {
namespace {
constexpr int kLargestSide = 4096;  // what every OpenGL ES 2.0 device can hold
}

RenderTexture* RenderTexture::create(int width, int height) {
    auto* node = new RenderTexture();
    if (node->initWithSize(width, height)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool RenderTexture::initWithSize(int width, int height) {
    if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) {
        mv::log("render texture: unusable size %d x %d", width, height);
        return false;
    }
    if (!Node::init()) return false;
    // What is drawn into it lives in the backend only: the texture keeps no pixels of its own.
    Texture* t = Texture::createBlank(width, height, "render-texture");
    if (!t) return false;
    texture_ = t;
    setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    return true;
}

void RenderTexture::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    const float z = getGlobalZOrder();
    // The first frame always clears: a texture never shows whatever memory it was given.
    const bool clear = autoClear_ || !clearedOnce_;
    clearedOnce_ = true;
    renderer.beginTarget(z, texture_.get(), clear ? &clearColor_ : nullptr);
    // Children start from the identity, so their coordinates are texture coordinates; passing
    // parentToWorld would apply the node's placement twice.
    for (Node* child : getChildren()) child->visit(renderer, AffineTransform::IDENTITY);
    renderer.endTarget(z);
    draw(renderer, parentToWorld * getNodeToParentTransform());
}

void RenderTexture::draw(Renderer& renderer, const AffineTransform& transform) {
    const float w = getContentSize().width, h = getContentSize().height;
    const float a = getDisplayedOpacity() / 255.f;
    const Color3B& c = getDisplayedColor();
    // Scales a colour channel by the opacity, with rounding: 200 at opacity 128 becomes 100.
    auto channel = [&](uint8_t v) { return static_cast<uint8_t>(std::lround(v * a)); };
    // What was drawn into the texture is already premultiplied.
    const Color4B color(channel(c.r), channel(c.g), channel(c.b),
                        static_cast<uint8_t>(std::lround(a * 255.f)));
    // Corners go bottom-left, top-left, bottom-right, top-right, the same order as the sprite's
    // quad.
    const Vec2 bl = transform.apply(Vec2(0, 0)), tl = transform.apply(Vec2(0, h));
    const Vec2 br = transform.apply(Vec2(w, 0)), tr = transform.apply(Vec2(w, h));
    // The texture's first row is the top of the picture.
    const QuadVertex quad[4] = {{bl.x, bl.y, 0.f, 1.f, color},
                                {tl.x, tl.y, 0.f, 0.f, color},
                                {br.x, br.y, 1.f, 1.f, color},
                                {tr.x, tr.y, 1.f, 0.f, color}};
    renderer.addQuads(getGlobalZOrder(), texture_.get(), BlendFunc::PREMULTIPLIED, quad, 1);
}

}  // namespace mv
