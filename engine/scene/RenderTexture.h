#pragma once
// A node that draws its children into a texture of its own and shows that texture in their
// place. What the children draw is clipped to the texture's rectangle, from (0, 0) at its
// bottom-left, and can be treated as one picture (faded, scaled or turned as a whole). The
// texture is width x height pixels, one pixel per design point.
//
// Backends without offscreen drawing (the headless recorder) see the children's commands as
// ordinary drawing.

#include "engine/base/RefPtr.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture.h"

namespace mv {

class RenderTexture : public Node {
public:
    // Null when the size is not positive or too large for any device (over 4096).
    static RenderTexture* create(int width, int height);
    const char* kindName() const override { return "RenderTexture"; }

    Texture* getTexture() const { return texture_.get(); }
    // The colour the texture is cleared to before the children are drawn (transparent).
    void setClearColor(const Color4F& color) { clearColor_ = color; }
    const Color4F& getClearColor() const { return clearColor_; }
    // Off: nothing is cleared, each frame draws over what the last one left (a canvas).
    void setAutoClear(bool autoClear) { autoClear_ = autoClear; }
    bool isAutoClear() const { return autoClear_; }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    RenderTexture() = default;
    bool initWithSize(int width, int height);

private:
    RefPtr<Texture> texture_;
    Color4F clearColor_{0.f, 0.f, 0.f, 0.f};
    bool autoClear_ = true;
    bool clearedOnce_ = false;
};

}  // namespace mv
