#pragma once
// A picture shown as a pie: the part swept clockwise from twelve o'clock up to the percentage
// (a progress ring over a groove). It draws its sprite's picture itself, cut into triangles
// from the centre, so the picture's edges stay where they are.

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace mv {

class Sprite;

class RadialProgress : public Node {
public:
    // Shows `sprite`'s picture (the sprite is kept, not added as a child). Null without one.
    static RadialProgress* create(Sprite* sprite);
    const char* kindName() const override { return "RadialProgress"; }

    // Clamped to 0..100.
    void setPercentage(float percent);
    float getPercentage() const { return percent_; }
    Sprite* getSprite() const { return sprite_.get(); }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    RadialProgress() = default;

private:
    RefPtr<Sprite> sprite_;
    float percent_ = 0;
};

}  // namespace mv
