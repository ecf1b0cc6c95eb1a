#include "engine/backends/headless/HeadlessRenderer.h"

#include <charconv>
#include <cstdio>

#include "engine/scene/Texture.h"

namespace mv {

void HeadlessRenderer::beginFrame(const Color4F& clearColor, const Size& designSize) {
    current_ = Frame();
    current_.clearColor = clearColor;
    current_.designSize = designSize;
    sequence_ = 0;
    programInUse_ = false;
    modelView_ = AffineTransform::IDENTITY;
    blend_ = BlendFunc();
    lineWidth_ = 1.f;
    positions_ = nullptr;
    colors_ = nullptr;
    clip_.reset();
}

void HeadlessRenderer::drawQuadBatch(const QuadBatch& batch) {
    Batch b;
    b.texture = batch.texture;
    if (batch.texture) b.textureName = batch.texture->getName();
    b.blend = batch.blend;
    b.vertices.assign(batch.vertices, batch.vertices + batch.vertexCount);
    b.sequence = sequence_++;
    b.clip = clip_;
    current_.batches.push_back(std::move(b));
}

void HeadlessRenderer::drawColorGeometry(const ColorGeometry& geometry) {
    Geometry g;
    g.primitive = geometry.primitive;
    g.blend = geometry.blend;
    g.vertices.assign(geometry.vertices, geometry.vertices + geometry.vertexCount);
    g.sequence = sequence_++;
    g.clip = clip_;
    current_.geometry.push_back(std::move(g));
}

void HeadlessRenderer::endFrame() {
    last_ = std::move(current_);
    current_ = Frame();
    ++frames_;
}

void HeadlessRenderer::beginTarget(Texture*, const Color4F*) { ++current_.targetsUsed; }

void HeadlessRenderer::setClip(const std::optional<Rect>& clip) {
    clip_ = clip;
    current_.clips.push_back({clip, sequence_});
}

void HeadlessRenderer::usePositionColorProgram(const AffineTransform& modelView) {
    programInUse_ = true;
    modelView_ = modelView;
    current_.calls.push_back("program");
}

void HeadlessRenderer::setBlendFunc(BlendFactor src, BlendFactor dst) {
    blend_ = BlendFunc{src, dst};
    current_.calls.push_back(std::string("blend ") + blendFactorName(src) + " " + blendFactorName(dst));
}

void HeadlessRenderer::setLineWidth(float width) {
    lineWidth_ = width;
    // to_chars: shortest form, and no locale can turn the point into a comma.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, width);
    current_.calls.push_back("lineWidth " + std::string(buf, res.ptr));
}

void HeadlessRenderer::setPositionArray(const float* xy) { positions_ = xy; }
void HeadlessRenderer::setColorArray(const float* rgba) { colors_ = rgba; }

void HeadlessRenderer::drawArrays(Primitive primitive, int first, int count) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "drawArrays %s %d %d", primitiveName(primitive), first, count);
    current_.calls.push_back(buf);
    FacadeDraw d;
    d.primitive = primitive;
    d.first = first;
    d.count = count;
    d.programInUse = programInUse_;
    d.modelView = modelView_;
    d.blend = blend_;
    d.lineWidth = lineWidth_;
    for (int i = first; i < first + count; ++i) {
        if (positions_) d.positions.emplace_back(positions_[2 * i], positions_[2 * i + 1]);
        if (colors_) d.colors.emplace_back(colors_[4 * i], colors_[4 * i + 1], colors_[4 * i + 2], colors_[4 * i + 3]);
    }
    d.sequence = sequence_++;
    d.clip = clip_;
    current_.draws.push_back(std::move(d));
}

}  // namespace mv
