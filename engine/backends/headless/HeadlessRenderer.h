#pragma once
// A render backend that draws nothing and records what it is given, frame by frame: quad
// batches (texture and vertices), colour geometry, every drawing-facade call with its
// arguments and the vertex data it drew, and every change of the clip. Each draw also carries
// the clip it was drawn with. Tests and the driver read the last frame back.

#include <cstdint>
#include <optional>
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
        int sequence = 0;          // position among everything drawn this frame
        std::optional<Rect> clip;  // in force while it was drawn; none: unclipped
        // The texture drawn into (a render texture's or a canvas's), in its pixels; null: the
        // screen, in design points.
        const Texture* target = nullptr;
    };
    struct Geometry {
        Primitive primitive = Primitive::TriangleStrip;
        BlendFunc blend;
        std::vector<ColorVertex> vertices;
        int sequence = 0;
        std::optional<Rect> clip;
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
        std::vector<Vec2> positions;  // node space, vertices first .. first+count-1
        std::vector<Color4F> colors;  // empty when no colour array was set
        int sequence = 0;
        std::optional<Rect> clip;
    };
    // The clip changed before the draw with this sequence (or before the frame's end).
    struct ClipChange {
        std::optional<Rect> clip;
        int sequence = 0;
    };
    struct Frame {
        Color4F clearColor;
        Rect view;  // the design points the screen shows
        std::vector<Batch> batches;
        std::vector<Geometry> geometry;
        std::vector<FacadeDraw> draws;
        // Every facade call in order, as text: "program", "blend ONE ONE_MINUS_SRC_ALPHA",
        // "lineWidth 1", "drawArrays LINE_LOOP 0 4".
        std::vector<std::string> calls;
        std::vector<ClipChange> clips;
        int targetsUsed = 0;
        // Pixels of the targets cleared before they were drawn into.
        uint64_t targetPixelsCleared = 0;
    };

    HeadlessRenderer() = default;
    // Frames keep their storage from one frame to the next: a steady frame allocates nothing.

    // The last completed frame (empty before the first).
    const Frame& lastFrame() const { return last_; }
    uint64_t framesRendered() const { return frames_; }

    void beginFrame(const Color4F& clearColor, const Rect& view) override;
    void drawQuadBatch(const QuadBatch& batch) override;
    void drawColorGeometry(const ColorGeometry& geometry) override;
    DrawFacade& drawFacade() override { return *this; }
    void endFrame() override;
    void beginTarget(Texture* target, const Color4F* clearColor) override;
    void endTarget() override;
    void setClip(const std::optional<Rect>& clip) override;
    // No pixels, unless a test asks for the pictures the game paints for the screen.
    bool drawsPixels() const override { return drawsPixels_; }
    void setDrawsPixels(bool on) { drawsPixels_ = on; }

private:
    void usePositionColorProgram(const AffineTransform& modelView) override;
    void setBlendFunc(BlendFactor src, BlendFactor dst) override;
    void setLineWidth(float width) override;
    void setPositionArray(const float* xy) override;
    void setColorArray(const float* rgba) override;
    void drawArrays(Primitive primitive, int first, int count) override;

    // Empties a finished frame into the spares below, so the next frames reuse its storage.
    void recycle(Frame& frame);
    void call(const char* text);  // one entry of the facade's call list
    template <typename T>
    static T takeSpare(std::vector<T>& spares);

    Frame current_, last_;
    std::vector<const Texture*> targets_;  // the targets open, innermost last
    std::vector<Batch> spareBatches_;
    std::vector<Geometry> spareGeometry_;
    // The most vertices one draw has had: a spare that is too small grows to this at once, so
    // frames stop allocating after the first few instead of whenever a spare meets a larger draw.
    size_t largestBatch_ = 0;
    size_t largestGeometry_ = 0;
    std::vector<FacadeDraw> spareDraws_;
    std::vector<std::string> spareCalls_;
    uint64_t frames_ = 0;
    bool drawsPixels_ = false;
    int sequence_ = 0;
    bool programInUse_ = false;
    AffineTransform modelView_;
    BlendFunc blend_;
    float lineWidth_ = 1.f;
    const float* positions_ = nullptr;
    const float* colors_ = nullptr;
    std::optional<Rect> clip_;
};

}  // namespace mv
