#pragma once
// The thin drawing interface a custom render command uses. It mirrors the few OpenGL ES 2.0
// calls a self-drawing node needs: one built-in program for position-and-colour geometry,
// client-side vertex arrays, blending, primitives and line width. A backend implements it
// (real GL calls, or a recording).

#include "engine/base/AffineTransform.h"
#include "engine/render/RenderTypes.h"

namespace mv {

class DrawFacade {
public:
    virtual ~DrawFacade() = default;

    // Makes the position-and-colour program current and sets its matrix uniforms from the
    // node's model-view transform (node space to design points).
    virtual void usePositionColorProgram(const AffineTransform& modelView) = 0;
    virtual void setBlendFunc(BlendFactor src, BlendFactor dst) = 0;
    virtual void setLineWidth(float width) = 0;
    // Client-side arrays: 2 floats (x, y) per vertex and 4 floats (r, g, b, a, 0..1) per
    // vertex. They are read when drawArrays runs, so they must stay alive until then.
    virtual void setPositionArray(const float* xy) = 0;
    virtual void setColorArray(const float* rgba) = 0;
    virtual void drawArrays(Primitive primitive, int first, int count) = 0;
};

}  // namespace mv
