#pragma once
// A layer shaded from a start colour to an end colour along a direction vector (default
// (0, -1): start at the top, end at the bottom). The node's opacity and colour multiply both.

#include "engine/render/RenderTypes.h"
#include "engine/scene/Layer.h"

namespace mv {

class GradientLayer : public Layer {
public:
    static GradientLayer* create(const Color4B& start, const Color4B& end);
    static GradientLayer* create(const Color4B& start, const Color4B& end, const Vec2& direction);
    const char* kindName() const override { return "GradientLayer"; }

    void setStartColor(const Color3B& c) {
        start_.r = c.r;
        start_.g = c.g;
        start_.b = c.b;
    }
    void setEndColor(const Color3B& c) {
        end_.r = c.r;
        end_.g = c.g;
        end_.b = c.b;
    }
    void setStartOpacity(uint8_t a) { start_.a = a; }
    void setEndOpacity(uint8_t a) { end_.a = a; }
    const Color4B& getStartColor() const { return start_; }
    const Color4B& getEndColor() const { return end_; }
    // Normalised when drawn; a zero vector means (0, -1).
    void setVector(const Vec2& direction) { direction_ = direction; }
    const Vec2& getVector() const { return direction_; }

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    GradientLayer() = default;
    bool initWithColors(const Color4B& start, const Color4B& end, const Vec2& direction);

private:
    Color4B start_, end_;
    Vec2 direction_{0.f, -1.f};
    BlendFunc blend_ = BlendFunc::STRAIGHT_ALPHA;
};

}  // namespace mv
