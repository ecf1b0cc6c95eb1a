/*
 * Records each frame's draws, clips and facade calls instead of rendering them. Between beginFrame
 * and endFrame everything goes into the current frame, stamped with a shared sequence number and
 * the state then in force; endFrame publishes it as the last frame. Finished records return to
 * spare lists, from which later draws take their storage. The facade's setters only change state,
 * which drawArrays copies into its record together with the vertices.
 */
#include "engine/backends/headless/HeadlessRenderer.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "engine/scene/Texture.h"

namespace mv {

// A spare still holds the values of its previous use, so a caller must overwrite or clear every
// field it records.
template <typename T>
T HeadlessRenderer::takeSpare(std::vector<T>& spares) {
    if (spares.empty()) return T();
    T t = std::move(spares.back());
    spares.pop_back();
    return t;
}

void HeadlessRenderer::recycle(Frame& frame) {
    // Last first, so the next frame's n-th draw takes this frame's n-th (spares are taken from
    // the back): frames look alike, so each keeps storage that already fits it.
    for (auto b = frame.batches.rbegin(); b != frame.batches.rend(); ++b)
        spareBatches_.push_back(std::move(*b));
    for (auto g = frame.geometry.rbegin(); g != frame.geometry.rend(); ++g)
        spareGeometry_.push_back(std::move(*g));
    for (auto d = frame.draws.rbegin(); d != frame.draws.rend(); ++d)
        spareDraws_.push_back(std::move(*d));
    for (auto c = frame.calls.rbegin(); c != frame.calls.rend(); ++c)
        spareCalls_.push_back(std::move(*c));
    // The elements are moved-from shells by now; clear drops them but keeps each vector's own
    // capacity.
    frame.batches.clear();
    frame.geometry.clear();
    frame.draws.clear();
    frame.calls.clear();
    frame.clips.clear();
    frame.clearColor = Color4F();
    frame.view = Rect();
    frame.targetsUsed = 0;
    frame.targetPixelsCleared = 0;
}

void HeadlessRenderer::beginFrame(const Color4F& clearColor, const Rect& view) {
    // Normally empty here already, since endFrame recycles it; this discards what was recorded
    // outside a completed frame.
    recycle(current_);
    current_.clearColor = clearColor;
    current_.view = view;
    sequence_ = 0;
    programInUse_ = false;
    modelView_ = AffineTransform::IDENTITY;
    blend_ = BlendFunc();
    lineWidth_ = 1.f;
    positions_ = nullptr;
    colors_ = nullptr;
    clip_.reset();
    targets_.clear();
}

void HeadlessRenderer::drawQuadBatch(const QuadBatch& batch) {
    Batch b = takeSpare(spareBatches_);
    b.texture = batch.texture;
    // The name is copied so that it can be read without touching the texture; clear keeps the
    // string's storage for reuse.
    if (batch.texture)
        b.textureName = batch.texture->getName();
    else
        b.textureName.clear();
    b.blend = batch.blend;
    largestBatch_ = std::max(largestBatch_, size_t(batch.vertexCount));
    if (b.vertices.capacity() < size_t(batch.vertexCount)) b.vertices.reserve(largestBatch_);
    b.vertices.assign(batch.vertices, batch.vertices + batch.vertexCount);
    // Batches, geometry and facade draws live in separate lists, so this shared counter is what
    // lets a reader restore their order.
    b.sequence = sequence_++;
    b.clip = clip_;
    b.target = targets_.empty() ? nullptr : targets_.back();
    current_.batches.push_back(std::move(b));
}

void HeadlessRenderer::drawColorGeometry(const ColorGeometry& geometry) {
    Geometry g = takeSpare(spareGeometry_);
    g.primitive = geometry.primitive;
    g.blend = geometry.blend;
    largestGeometry_ = std::max(largestGeometry_, size_t(geometry.vertexCount));
    if (g.vertices.capacity() < size_t(geometry.vertexCount)) g.vertices.reserve(largestGeometry_);
    g.vertices.assign(geometry.vertices, geometry.vertices + geometry.vertexCount);
    g.sequence = sequence_++;
    g.clip = clip_;
    current_.geometry.push_back(std::move(g));
}

void HeadlessRenderer::endFrame() {
    // After the swap the current frame holds the one published before, whose storage is then
    // recycled. A reference from lastFrame therefore shows new contents after each endFrame.
    std::swap(last_, current_);
    recycle(current_);
    ++frames_;
}

void HeadlessRenderer::beginTarget(Texture* target, const Color4F* clearColor) {
    ++current_.targetsUsed;
    targets_.push_back(target);
    // Counts only targets that get cleared: a 512 x 256 one adds 131072. Widening before the
    // multiplication avoids int overflow.
    if (clearColor && target)
        current_.targetPixelsCleared +=
            uint64_t(target->getPixelsWide()) * uint64_t(target->getPixelsHigh());
}

void HeadlessRenderer::endTarget() {
    if (!targets_.empty()) targets_.pop_back();
}

void HeadlessRenderer::setClip(const std::optional<Rect>& clip) {
    clip_ = clip;
    // Stores the next draw's number without using it up, so several changes before one draw share
    // a sequence.
    current_.clips.push_back({clip, sequence_});
}

void HeadlessRenderer::usePositionColorProgram(const AffineTransform& modelView) {
    programInUse_ = true;
    modelView_ = modelView;
    call("program");
}

void HeadlessRenderer::setBlendFunc(BlendFactor src, BlendFactor dst) {
    blend_ = BlendFunc{src, dst};
    char buf[96];
    std::snprintf(buf, sizeof buf, "blend %s %s", blendFactorName(src), blendFactorName(dst));
    call(buf);
}

void HeadlessRenderer::setLineWidth(float width) {
    lineWidth_ = width;
    // to_chars: shortest form, and no locale can turn the point into a comma.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, width);
    char line[48] = "lineWidth ";
    // The prefix takes 10 characters and the terminator one, leaving 37 of the 48 for the number;
    // to_chars does not terminate its output.
    const size_t n = std::min(static_cast<size_t>(res.ptr - buf), sizeof line - 11);
    std::memcpy(line + 10, buf, n);
    line[10 + n] = '\0';
    call(line);
}

void HeadlessRenderer::call(const char* text) {
    std::string s = takeSpare(spareCalls_);
    s.assign(text);
    current_.calls.push_back(std::move(s));
}

void HeadlessRenderer::setPositionArray(const float* xy) {
    // Only the pointer is kept, so the array must stay valid until the drawArrays calls that read
    // it.
    positions_ = xy;
}
void HeadlessRenderer::setColorArray(const float* rgba) {
    colors_ = rgba;
}

void HeadlessRenderer::drawArrays(Primitive primitive, int first, int count) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "drawArrays %s %d %d", primitiveName(primitive), first, count);
    call(buf);
    FacadeDraw d = takeSpare(spareDraws_);
    d.positions.clear();
    d.colors.clear();
    d.primitive = primitive;
    d.first = first;
    d.count = count;
    d.programInUse = programInUse_;
    d.modelView = modelView_;
    d.blend = blend_;
    d.lineWidth = lineWidth_;
    // Indices count from the start of the arrays, with two floats per position and four per
    // colour. With first 4 and count 3, positions come from floats 8 to 13, and vertex 4 becomes
    // the record's element 0.
    for (int i = first; i < first + count; ++i) {
        if (positions_) d.positions.emplace_back(positions_[2 * i], positions_[2 * i + 1]);
        if (colors_)
            d.colors.emplace_back(colors_[4 * i], colors_[4 * i + 1], colors_[4 * i + 2],
                                  colors_[4 * i + 3]);
    }
    d.sequence = sequence_++;
    d.clip = clip_;
    current_.draws.push_back(std::move(d));
}

}  // namespace mv
