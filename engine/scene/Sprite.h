#pragma once
// A textured rectangle: a whole image, a rectangle of one, or a sprite frame of the atlas.
// Its content size is the frame's size; anchor defaults to the middle. The vertex colour is
// the displayed colour with the displayed opacity, premultiplied like the texture is drawn.

#include <array>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"

namespace mv {

class Sprite : public Node {
public:
    // An empty sprite (no texture, draws nothing) until a frame is set.
    static Sprite* create();
    // An image file through the search paths; null when it cannot be read.
    static Sprite* create(const std::string& imagePath);
    static Sprite* createWithTexture(Texture* texture);
    // rect in texture pixels (top-left origin).
    static Sprite* createWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Null when the frame cache has no such frame.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    const char* kindName() const override { return "Sprite"; }

    // Shows another frame; the content size follows it. A null frame is ignored.
    void setSpriteFrame(SpriteFrame* frame);
    // A frame of the cache by name; an unknown name is logged and changes nothing.
    void setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    // The cache name of the current frame, or "" when it was not set by name.
    const std::string& getSpriteFrameName() const { return frameName_; }
    void setTexture(Texture* texture);
    // Whole image of a file through the search paths.
    void setTexture(const std::string& imagePath);
    Texture* getTexture() const { return texture_.get(); }
    void setTextureRect(const Rect& rect, bool rotated = false);
    const Rect& getTextureRect() const { return rect_; }

    // Nine-slice drawing: the picture's corners (these many pixels of it from each edge) are
    // drawn as they are, its edges stretched along themselves and its middle both ways, so a
    // small picture of a rounded card fills any size. All zero (the default) stretches the whole
    // picture. Caps wider or taller than the sprite shrink to fit. Ignored for rotated frames
    // and flipped sprites, which stretch as a whole.
    void setCapInsets(float left, float top, float right, float bottom);
    bool hasCapInsets() const { return capL_ + capT_ + capR_ + capB_ > 0.f; }
    // left, top, right, bottom
    std::array<float, 4> getCapInsets() const { return {capL_, capT_, capR_, capB_}; }

    void setFlippedX(bool flipped) { flipX_ = flipped; }
    void setFlippedY(bool flipped) { flipY_ = flipped; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    Sprite() = default;
    bool init() override;
    bool initWithTexture(Texture* texture, const Rect& rect, bool rotated);

private:
    void drawNineSlice(Renderer& renderer, const AffineTransform& transform, float texW, float texH,
                       const Color4B& color);

    RefPtr<Texture> texture_;
    RefPtr<SpriteFrame> frame_;
    std::string frameName_;
    Rect rect_;
    bool rotated_ = false;
    bool flipX_ = false, flipY_ = false;
    float capL_ = 0.f, capT_ = 0.f, capR_ = 0.f, capB_ = 0.f;
    BlendFunc blend_ = BlendFunc::PREMULTIPLIED;
};

}  // namespace mv
