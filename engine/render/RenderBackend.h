#pragma once
// The contract between the renderer and whatever puts pixels somewhere (the GLES2 window, the
// headless recorder). The renderer has already sorted the frame and merged sprites that share
// a texture and blend into one batch; the backend draws what it gets, in order.

#include <cstddef>
#include <optional>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/DrawFacade.h"
#include "engine/render/RenderTypes.h"

namespace mv {

class Texture;

// Quads of one texture: 4 vertices per quad in the order bottom-left, top-left, bottom-right,
// top-right (each quad is a two-triangle strip).
struct QuadBatch {
    Texture* texture = nullptr;
    BlendFunc blend;
    const QuadVertex* vertices = nullptr;
    size_t vertexCount = 0;
};

// Untextured geometry (colour and gradient layers), positions in world coordinates.
struct ColorGeometry {
    Primitive primitive = Primitive::TriangleStrip;
    BlendFunc blend;
    const ColorVertex* vertices = nullptr;
    size_t vertexCount = 0;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // view: the rectangle of design points (origin bottom-left) the whole screen shows, at one
    // scale for both axes; it holds the design area and is larger on one axis when the screen
    // is not of the design area's shape. Everything that follows is in design points.
    virtual void beginFrame(const Color4F& clearColor, const Rect& view) = 0;
    virtual void drawQuadBatch(const QuadBatch& batch) = 0;
    virtual void drawColorGeometry(const ColorGeometry& geometry) = 0;
    // The facade custom commands draw through; valid between beginFrame and endFrame.
    virtual DrawFacade& drawFacade() = 0;
    virtual void endFrame() = 0;

    // Drawing into a texture instead of the screen (render textures). Between the two calls
    // everything goes to target, in target's pixel space of width x height design points.
    // Backends without offscreen targets ignore them. The renderer always calls both with the
    // clip switched off, and sets it again afterwards where it is needed.
    virtual void beginTarget(Texture* target, const Color4F* clearColor) {}
    virtual void endTarget() {}

    // What follows draws only inside clip (axis-aligned, in the space of the current target:
    // design points on screen, the target's points inside a render target); nullopt draws
    // everywhere again. The renderer calls it only when the clip changes, with nested clips
    // already intersected. Backends that cannot clip ignore it and draw everything.
    virtual void setClip(const std::optional<Rect>& clip) {}

    // A texture is going away; free whatever the backend made for it.
    virtual void releaseTexture(Texture* texture) {}
    // Makes the backend's copy of a texture now, before anything draws it (an image decoded
    // ahead goes to the GPU while little else is in memory, and its pixels go). Backends that
    // keep nothing ignore it.
    virtual void uploadTexture(Texture* texture) {}
    // Whether what is drawn becomes pixels anywhere (a window, a page's canvas). A recorder of
    // the draws says no, and pictures the game paints itself only to be shown (a particle
    // canvas) are then not painted.
    virtual bool drawsPixels() const { return true; }
};

}  // namespace mv
