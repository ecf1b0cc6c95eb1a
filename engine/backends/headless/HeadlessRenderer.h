#pragma once
// A render backend that draws nothing and records what it is given, frame by frame: quad
// batches (texture and vertices), colour geometry and every drawing-facade call with its
// arguments and the vertex data it drew. Tests and the driver read the last frame back.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/render/RenderBackend.h"

namespace mv {

class HeadlessRenderer : public RenderBackend, private DrawFacade {
public:
    struct Batch {
        const Texture* texture = nullptr;
        std::string textureName;
        BlendFunc blend;
        std::vector<QuadVertex> vertices;
        int sequence = 0;  // position among everything drawn this frame
    };
    struct Geometry {
        Primitive primitive = Primitive::TriangleStrip;
        BlendFunc blend;
        std::vector<ColorVertex> vertices;
        int sequence = 0;
    };
    // One drawArrays through the facade, with the state it drew with.
    struct FacadeDraw {
        Primitive primitive = Primitive::Triangles;
        int first = 0;
        int count = 0;
        bool programInUse = false;
        AffineTransform modelView;
        BlendFunc blend;
        float lineWidth = 1.f;
        std::vector<Vec2> positions;   // node space, vertices first .. first+count-1
        std::vector<Color4F> colors;   // empty when no colour array was set
        int sequence = 0;
    };
    struct Frame {
        Color4F clearColor;
        Size designSize;
        std::vector<Batch> batches;
        std::vector<Geometry> geometry;
        std::vector<FacadeDraw> draws;
        // Every facade call in order, as text: "program", "blend ONE ONE_MINUS_SRC_ALPHA",
        // "lineWidth 1", "drawArrays LINE_LOOP 0 4".
        std::vector<std::string> calls;
        int targetsUsed = 0;
    };

    HeadlessRenderer() = default;

    // The last completed frame (empty before the first).
    const Frame& lastFrame() const { return last_; }
    uint64_t framesRendered() const { return frames_; }

    void beginFrame(const Color4F& clearColor, const Size& designSize) override;
    void drawQuadBatch(const QuadBatch& batch) override;
    void drawColorGeometry(const ColorGeometry& geometry) override;
    DrawFacade& drawFacade() override { return *this; }
    void endFrame() override;
    void beginTarget(Texture* target, const Color4F* clearColor) override;
    void endTarget() override {}

private:
    void usePositionColorProgram(const AffineTransform& modelView) override;
    void setBlendFunc(BlendFactor src, BlendFactor dst) override;
    void setLineWidth(float width) override;
    void setPositionArray(const float* xy) override;
    void setColorArray(const float* rgba) override;
    void drawArrays(Primitive primitive, int first, int count) override;

    Frame current_, last_;
    uint64_t frames_ = 0;
    int sequence_ = 0;
    bool programInUse_ = false;
    AffineTransform modelView_;
    BlendFunc blend_;
    float lineWidth_ = 1.f;
    const float* positions_ = nullptr;
    const float* colors_ = nullptr;
};

}  // namespace mv
