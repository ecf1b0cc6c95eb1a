#pragma once
// A rectangle of a texture that a sprite shows: the atlas's unit of art.

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Texture.h"

namespace mv {

class SpriteFrame : public Ref {
public:
    // rect: in texture pixels, origin at the image's top-left, y down. rotated: the art is
    // stored turned 90 degrees clockwise, so it occupies rect.size.height x rect.size.width
    // pixels of the image; the frame's size stays rect.size.
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated = false);

    Texture* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    // Size in design points (the unrotated size).
    Size getOriginalSize() const { return rect_.size; }

private:
    SpriteFrame(Texture* t, const Rect& r, bool rotated)
        : texture_(t), rect_(r), rotated_(rotated) {}
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_;
};

}  // namespace mv
