/*
 * Defines the shared blend presets and turns blend factors and primitives into fixed text. The
 * name functions return string literals, so callers may keep the pointers and must not free them.
 */
#include "engine/render/RenderTypes.h"

namespace mv {

// For colours already multiplied by their alpha: a source of 0.5 at alpha 0.5 over 0.2 gives 0.5 +
// 0.2 * 0.5 = 0.6. STRAIGHT_ALPHA reaches the same result from an unmultiplied 1.0.
const BlendFunc BlendFunc::PREMULTIPLIED{BlendFactor::One, BlendFactor::OneMinusSrcAlpha};
const BlendFunc BlendFunc::STRAIGHT_ALPHA{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha};
const BlendFunc BlendFunc::ADDITIVE{BlendFactor::SrcAlpha, BlendFactor::One};
const BlendFunc BlendFunc::OPAQUE{BlendFactor::One, BlendFactor::Zero};

const char* blendFactorName(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero:
            return "ZERO";
        case BlendFactor::One:
            return "ONE";
        case BlendFactor::SrcColor:
            return "SRC_COLOR";
        case BlendFactor::OneMinusSrcColor:
            return "ONE_MINUS_SRC_COLOR";
        case BlendFactor::SrcAlpha:
            return "SRC_ALPHA";
        case BlendFactor::OneMinusSrcAlpha:
            return "ONE_MINUS_SRC_ALPHA";
        case BlendFactor::DstColor:
            return "DST_COLOR";
        case BlendFactor::OneMinusDstColor:
            return "ONE_MINUS_DST_COLOR";
        case BlendFactor::DstAlpha:
            return "DST_ALPHA";
        case BlendFactor::OneMinusDstAlpha:
            return "ONE_MINUS_DST_ALPHA";
    }
    // Reached only by a value outside the enum, such as a bad cast. With no default label,
    // compilers can warn when a new factor lacks a case.
    return "?";
}

const char* primitiveName(Primitive p) {
    switch (p) {
        case Primitive::Triangles:
            return "TRIANGLES";
        case Primitive::TriangleStrip:
            return "TRIANGLE_STRIP";
        case Primitive::TriangleFan:
            return "TRIANGLE_FAN";
        case Primitive::Lines:
            return "LINES";
        case Primitive::LineStrip:
            return "LINE_STRIP";
        case Primitive::LineLoop:
            return "LINE_LOOP";
        case Primitive::Points:
            return "POINTS";
    }
    return "?";
}

}  // namespace mv
