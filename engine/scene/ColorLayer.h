#pragma once
// A layer filled with one colour. Its alpha is the node's opacity; colour and opacity cascade
// from parents like any node's.

#include "engine/render/RenderTypes.h"
#include "engine/scene/Layer.h"

namespace mv {

class ColorLayer : public Layer {
public:
    // Full visible size.
    static ColorLayer* create(const Color4B& color);
    static ColorLayer* create(const Color4B& color, float width, float height);
    const char* kindName() const override { return "ColorLayer"; }

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    ColorLayer() = default;
    bool initWithColor(const Color4B& color, float width, float height);

private:
    BlendFunc blend_ = BlendFunc::STRAIGHT_ALPHA;
};

}  // namespace mv
