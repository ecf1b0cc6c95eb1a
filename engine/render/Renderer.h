#pragma once
// Collects the render commands of one frame while the scene is visited, then sorts them by
// global z-order (stable, so visit order decides among equals), merges neighbouring quads of
// the same texture, blend and clip into one batch and hands everything to a backend.
//
// Clipping: a node that must not draw outside its own area (a scrolling list) pushes its
// world rectangle before visiting its children and pops it after. Every command remembers the
// clip in force when it was queued (the intersection of all pushed rectangles), so a child
// with a higher global z is still clipped by its ancestor after sorting. Inside a render
// target the clip starts afresh in the target's own space: the target's children are visited
// in that space, and a clip of the screen means nothing there.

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
    void addQuads(float globalZ, Texture* texture, const BlendFunc& blend,
                  const QuadVertex* vertices, size_t quadCount);
    // One primitive of untextured vertices in world coordinates. The data is copied.
    void addColorGeometry(float globalZ, Primitive primitive, const BlendFunc& blend,
                          const ColorVertex* vertices, size_t vertexCount);
    void addCustom(float globalZ, const AffineTransform& modelView, CustomDrawFunc draw);
    // Everything queued between the two goes into target (render textures).
    void beginTarget(float globalZ, Texture* target, const Color4F* clearColor);
    void endTarget(float globalZ);
    // Commands queued until the matching popClip draw only inside worldRect (axis-aligned,
    // world points), intersected with the clip already in force. A pop without a push (or
    // past the start of the current render target) does nothing.
    void pushClip(const Rect& worldRect);
    void popClip();
    // Pushes not yet popped in the current render target.
    size_t clipDepth() const;

    size_t commandCount() const;

    // Draws the queued commands through backend as one frame and forgets them. view: the part
    // of the design plane the screen shows (see RenderBackend::beginFrame).
    DrawStats render(RenderBackend& backend, const Color4F& clearColor, const Rect& view);
    // Forgets the queued commands without drawing (no backend attached).
    void clear();

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace mv
