#pragma once
// Plain data the renderer hands to a backend: vertices, blending and primitives.

#include <cstdint>

#include "engine/base/Color.h"

namespace mv {

enum class BlendFactor : uint8_t {
    Zero,
    One,
    SrcColor,
    OneMinusSrcColor,
    SrcAlpha,
    OneMinusSrcAlpha,
    DstColor,
    OneMinusDstColor,
    DstAlpha,
    OneMinusDstAlpha,
};

// Name of a factor as OpenGL spells it ("ONE_MINUS_SRC_ALPHA"), for logs and recordings.
const char* blendFactorName(BlendFactor f);

struct BlendFunc {
    BlendFactor src = BlendFactor::One;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;

    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    static const BlendFunc PREMULTIPLIED;   // ONE, ONE_MINUS_SRC_ALPHA
    static const BlendFunc STRAIGHT_ALPHA;  // SRC_ALPHA, ONE_MINUS_SRC_ALPHA
    static const BlendFunc ADDITIVE;        // SRC_ALPHA, ONE
    static const BlendFunc OPAQUE;          // ONE, ZERO
};

enum class Primitive : uint8_t {
    Triangles,
    TriangleStrip,
    TriangleFan,
    Lines,
    LineStrip,
    LineLoop,
    Points
};

// Name as OpenGL spells it without the GL_ prefix ("TRIANGLE_STRIP").
const char* primitiveName(Primitive p);

// A textured vertex, already in world (design) coordinates.
struct QuadVertex {
    float x = 0.f, y = 0.f;
    float u = 0.f, v = 0.f;  // texture coordinates, v = 0 at the image's top row
    Color4B color;
};

// An untextured vertex in world coordinates.
struct ColorVertex {
    float x = 0.f, y = 0.f;
    Color4F color;
};

// What a frame cost: draw calls and vertices, custom drawing included.
struct DrawStats {
    int batches = 0;
    int vertices = 0;
};

}  // namespace mv
