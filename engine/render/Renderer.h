#pragma once
// Collects the render commands of one frame while the scene is visited, then sorts them by
// global z-order (stable, so visit order decides among equals), merges neighbouring quads of
// the same texture and blend into one batch and hands everything to a backend.

#include <functional>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderTypes.h"

namespace mv {

class Texture;

// Runs at render time with the node's model-view transform.
using CustomDrawFunc = std::function<void(DrawFacade& facade, const AffineTransform& modelView)>;

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // quadCount quads, 4 vertices each (see QuadBatch for the order). The data is copied.
    void addQuads(float globalZ, Texture* texture, const BlendFunc& blend, const QuadVertex* vertices,
                  size_t quadCount);
    // One primitive of untextured vertices in world coordinates. The data is copied.
    void addColorGeometry(float globalZ, Primitive primitive, const BlendFunc& blend,
                          const ColorVertex* vertices, size_t vertexCount);
    void addCustom(float globalZ, const AffineTransform& modelView, CustomDrawFunc draw);
    // Everything queued between the two goes into target (render textures).
    void beginTarget(float globalZ, Texture* target, const Color4F* clearColor);
    void endTarget(float globalZ);

    size_t commandCount() const;

    // Draws the queued commands through backend as one frame and forgets them.
    DrawStats render(RenderBackend& backend, const Color4F& clearColor, const Size& designSize);
    // Forgets the queued commands without drawing (no backend attached).
    void clear();

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace mv
