#pragma once
// One swatch of the theme preview: a rectangle of a given size whose colour is its tint. It
// knows the preview row it belongs to, so the preview can refill a row as it comes round again.

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace mv {
class Sprite;
}

class Color_Sprite : public mv::Node {
public:
    static Color_Sprite* create(const mv::Size& size);
    const char* kindName() const override { return "Color_Sprite"; }

    using mv::Node::init;
    bool init(const mv::Size& size);
    // A sprite of the size filled with the colour, anchored at its lower left corner.
    static mv::Sprite* getSpriteWithColor(const mv::Color4F& colour, const mv::Size& size);
    void setSpriteColor(const mv::Color3B& colour);
    mv::Sprite* getSwatchSprite() const { return swatchSprite; }

    void setY(int value) { row = value; }
    int getY() const { return row; }

protected:
    Color_Sprite() = default;

private:
    mv::Sprite* swatchSprite = nullptr;
    int row = 0;
};
