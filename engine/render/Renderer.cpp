/*
 * Queues drawing commands during a scene visit and later plays them to a backend in z order. The
 * add calls copy vertices into shared arrays, and commands refer to vertices and clips by index,
 * so the arrays may grow while queuing. Target and clip calls keep stacks that decide which z and
 * clip a new command receives. render closes open targets, sorts, merges neighbouring quads, draws
 * and finally clears the queue for the next frame.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

namespace mv {
namespace {

// Passes facade calls through and counts what custom drawing costs.
class CountingFacade : public DrawFacade {
public:
    CountingFacade(DrawFacade& inner, DrawStats& stats) : inner_(inner), stats_(stats) {}
    void usePositionColorProgram(const AffineTransform& mv) override {
        inner_.usePositionColorProgram(mv);
    }
    void setBlendFunc(BlendFactor s, BlendFactor d) override { inner_.setBlendFunc(s, d); }
    void setLineWidth(float w) override { inner_.setLineWidth(w); }
    void setPositionArray(const float* xy) override { inner_.setPositionArray(xy); }
    void setColorArray(const float* rgba) override { inner_.setColorArray(rgba); }
    void drawArrays(Primitive p, int first, int count) override {
        // Empty or invalid ranges are dropped before counting, so the statistics cover only calls
        // that reach the inner facade.
        if (count <= 0 || first < 0) return;
        ++stats_.batches;
        stats_.vertices += count;
        inner_.drawArrays(p, first, count);
    }

private:
    DrawFacade& inner_;
    DrawStats& stats_;
};

// Spans 0 to 10 and 5 to 20 give 5 to 10. Spans 0 to 10 and 20 to 30 start at 20 with width 0,
// because 10 - 20 is raised to zero.
Rect intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.getMinX(), b.getMinX()), x1 = std::min(a.getMaxX(), b.getMaxX());
    const float y0 = std::max(a.getMinY(), b.getMinY()), y1 = std::min(a.getMaxY(), b.getMaxY());
    // Clips that do not overlap leave an empty area at the corner where they would meet.
    return Rect(x0, y0, std::max(x1 - x0, 0.f), std::max(y1 - y0, 0.f));
}

}  // namespace

struct Renderer::Impl {
    enum class Kind { Quads, Geometry, Custom, TargetBegin, TargetEnd };
    struct Command {
        Kind kind = Kind::Custom;
        float z = 0.f;
        Texture* texture = nullptr;
        BlendFunc blend;
        Primitive primitive = Primitive::TriangleStrip;
        // count is in vertices, not quads. The kind decides which array the range belongs to;
        // custom and target commands leave it empty.
        size_t first = 0, count = 0;  // into quadVertices / colorVertices
        AffineTransform modelView;
        CustomDrawFunc draw;
        bool hasClear = false;
        Color4F clear;
        int clip = -1;  // into clipRects; -1: unclipped
    };
    // Records the clip in force now, so it must run before the clip stack changes. z is stored as
    // given; callers pass it through zFor first.
    Command make(Kind kind, float z) const {
        Command c;
        c.kind = kind;
        c.z = z;
        c.clip = currentClip();
        return c;
    }
    std::vector<Command> commands;
    std::vector<QuadVertex> quadVertices;
    std::vector<ColorVertex> colorVertices;
    std::vector<QuadVertex> merged;
    // The drawing order: (z, queue position) pairs, sorted in place. Kept between frames, like
    // every list here, so a steady frame allocates nothing.
    std::vector<std::pair<float, uint32_t>> order;
    int targetDepth = 0;
    // The z of the outermost open target, shared by everything queued until that target ends.
    float targetZ = 0.f;
    std::vector<Rect> clipRects;                    // every clip of the frame, already intersected
    std::vector<int> clipStack;                     // the pushes of the current target
    std::vector<std::vector<int>> outerClipStacks;  // those of the targets around it

    int currentClip() const { return clipStack.empty() ? -1 : clipStack.back(); }
    // Equal rectangles are one clip for batching, whoever pushed them.
    bool sameClip(int a, int b) const {
        // An unclipped command (-1) matches only another unclipped one, never a rectangle, however
        // large.
        return a == b || (a >= 0 && b >= 0 && clipRects[size_t(a)] == clipRects[size_t(b)]);
    }

    // Commands inside a render target stay in visit order and move with the target's begin.
    float zFor(float z) const { return targetDepth > 0 ? targetZ : z; }
};

Renderer::Renderer() : impl_(new Impl()) {}
Renderer::~Renderer() {
    delete impl_;
}

void Renderer::addQuads(float globalZ, Texture* texture, const BlendFunc& blend,
                        const QuadVertex* vertices, size_t quadCount) {
    if (!vertices || quadCount == 0) return;
    Impl::Command c = impl_->make(Impl::Kind::Quads, impl_->zFor(globalZ));
    c.texture = texture;
    c.blend = blend;
    // Taken before the insert, so it is the index of the first new vertex: with 8 vertices queued,
    // 3 more quads get first 8 and count 12.
    c.first = impl_->quadVertices.size();
    c.count = quadCount * 4;
    impl_->quadVertices.insert(impl_->quadVertices.end(), vertices, vertices + c.count);
    impl_->commands.push_back(std::move(c));
}

void Renderer::addColorGeometry(float globalZ, Primitive primitive, const BlendFunc& blend,
                                const ColorVertex* vertices, size_t vertexCount) {
    if (!vertices || vertexCount == 0) return;
    Impl::Command c = impl_->make(Impl::Kind::Geometry, impl_->zFor(globalZ));
    c.primitive = primitive;
    c.blend = blend;
    c.first = impl_->colorVertices.size();
    c.count = vertexCount;
    impl_->colorVertices.insert(impl_->colorVertices.end(), vertices, vertices + vertexCount);
    impl_->commands.push_back(std::move(c));
}

void Renderer::addCustom(float globalZ, const AffineTransform& modelView, CustomDrawFunc draw) {
    if (!draw) return;
    Impl::Command c = impl_->make(Impl::Kind::Custom, impl_->zFor(globalZ));
    c.modelView = modelView;
    c.draw = std::move(draw);
    impl_->commands.push_back(std::move(c));
}

void Renderer::beginTarget(float globalZ, Texture* target, const Color4F* clearColor) {
    // Only the outermost begin sets the shared z. With a target begun at z 2, a child at z 5 is
    // stored with z 2 as well, so the queue position keeps begin, contents and end together after
    // sorting.
    if (impl_->targetDepth == 0) impl_->targetZ = globalZ;
    Impl::Command c = impl_->make(Impl::Kind::TargetBegin, impl_->zFor(globalZ));
    c.texture = target;
    if (clearColor) {
        c.hasClear = true;
        c.clear = *clearColor;
    }
    impl_->commands.push_back(std::move(c));
    ++impl_->targetDepth;
    impl_->outerClipStacks.push_back(std::move(impl_->clipStack));
    // A moved-from vector has unspecified contents, so it is emptied explicitly; the target then
    // starts without a clip.
    impl_->clipStack.clear();
}

void Renderer::endTarget(float globalZ) {
    if (impl_->targetDepth == 0) return;
    // Queued before the depth drops, so zFor still returns the target's z. Afterwards an outermost
    // end would sort by its own globalZ and could leave its group.
    impl_->commands.push_back(impl_->make(Impl::Kind::TargetEnd, impl_->zFor(globalZ)));
    --impl_->targetDepth;
    if (!impl_->outerClipStacks.empty()) {
        // Restoring the outer stack also discards any clips pushed inside the target and not
        // popped.
        impl_->clipStack = std::move(impl_->outerClipStacks.back());
        impl_->outerClipStacks.pop_back();
    }
}

void Renderer::pushClip(const Rect& worldRect) {
    Rect r(worldRect.origin.x, worldRect.origin.y, std::max(worldRect.size.width, 0.f),
           std::max(worldRect.size.height, 0.f));
    const int outer = impl_->currentClip();
    // Intersecting with the top alone is enough, since that rectangle already includes every clip
    // below it.
    if (outer >= 0) r = intersection(impl_->clipRects[size_t(outer)], r);
    impl_->clipRects.push_back(r);
    impl_->clipStack.push_back(int(impl_->clipRects.size() - 1));
}

void Renderer::popClip() {
    // The rectangle itself stays in clipRects, because queued commands still refer to it by index.
    if (!impl_->clipStack.empty()) impl_->clipStack.pop_back();
}

size_t Renderer::clipDepth() const {
    return impl_->clipStack.size();
}

size_t Renderer::commandCount() const {
    return impl_->commands.size();
}

// The vectors keep their capacity for the next frame. order and merged are left alone, since
// render refills them before use.
void Renderer::clear() {
    impl_->commands.clear();
    impl_->quadVertices.clear();
    impl_->colorVertices.clear();
    impl_->targetDepth = 0;
    impl_->clipRects.clear();
    impl_->clipStack.clear();
    impl_->outerClipStacks.clear();
}

DrawStats Renderer::render(RenderBackend& backend, const Color4F& clearColor, const Rect& view) {
    // An unbalanced begin gets its end here, so a backend never stays on an offscreen target.
    while (impl_->targetDepth > 0) endTarget(impl_->targetZ);

    std::vector<Impl::Command>& all = impl_->commands;
    // By global z; among equals the queue position decides, as a stable sort would (std::sort on
    // the pair needs no buffer of its own, std::stable_sort allocates one every frame).
    auto& order = impl_->order;
    order.clear();
    for (size_t i = 0; i < all.size(); ++i) {
        const float z = all[i].z == all[i].z ? all[i].z : 0.f;  // a NaN must not break the sort
        order.emplace_back(z, static_cast<uint32_t>(i));
    }
    // Pairs compare by z, then by index: z values 1, 0, 1 give the order 1, 0, 2.
    std::sort(order.begin(), order.end());
    // Reads the commands through the sorted indices, so the commands themselves, with their stored
    // functions, never move.
    struct Sorted {
        std::vector<Impl::Command>& all;
        const std::vector<std::pair<float, uint32_t>>& order;
        Impl::Command& operator[](size_t i) const { return all[order[i].second]; }
        size_t size() const { return order.size(); }
    } cmds{all, order};

    DrawStats stats;
    backend.beginFrame(clearColor, view);
    CountingFacade facade(backend.drawFacade(), stats);
    // The clip the backend was last told about. Starting at -1 relies on the backend being
    // unclipped, which the final applyClip(-1) restores for the next frame.
    int activeClip = -1;
    auto applyClip = [&](int clip) {
        if (impl_->sameClip(clip, activeClip)) return;
        backend.setClip(clip < 0 ? std::nullopt
                                 : std::optional<Rect>(impl_->clipRects[size_t(clip)]));
        activeClip = clip;
    };
    for (size_t i = 0; i < cmds.size(); ++i) {
        Impl::Command& c = cmds[i];
        // Targets begin and end unclipped; what is drawn inside sets its own clip.
        const bool target = c.kind == Impl::Kind::TargetBegin || c.kind == Impl::Kind::TargetEnd;
        applyClip(target ? -1 : c.clip);
        switch (c.kind) {
            case Impl::Kind::Quads: {
                // Neighbours of the same texture and blend become one batch.
                auto& merged = impl_->merged;
                merged.assign(impl_->quadVertices.begin() + long(c.first),
                              impl_->quadVertices.begin() + long(c.first + c.count));
                // Only neighbours in the sorted order are joined, so overlapping draws keep their
                // order: textures A, A, B, A with equal blend and clip make three batches.
                while (i + 1 < cmds.size() && cmds[i + 1].kind == Impl::Kind::Quads &&
                       cmds[i + 1].texture == c.texture && cmds[i + 1].blend == c.blend &&
                       impl_->sameClip(cmds[i + 1].clip, c.clip)) {
                    // Advancing the outer index consumes the command, so the loop does not draw it
                    // a second time.
                    const Impl::Command& n = cmds[++i];
                    merged.insert(merged.end(), impl_->quadVertices.begin() + long(n.first),
                                  impl_->quadVertices.begin() + long(n.first + n.count));
                }
                // The batch points into merged, which the next quad batch overwrites, so a backend
                // must use or copy the vertices during the call.
                QuadBatch batch{c.texture, c.blend, merged.data(), merged.size()};
                ++stats.batches;
                stats.vertices += int(merged.size());
                backend.drawQuadBatch(batch);
                break;
            }
            case Impl::Kind::Geometry: {
                // Points straight into the queued vertices. Geometry is not merged; strips laid
                // end to end would gain triangles across the joint.
                ColorGeometry g{c.primitive, c.blend, impl_->colorVertices.data() + c.first,
                                c.count};
                ++stats.batches;
                stats.vertices += int(c.count);
                backend.drawColorGeometry(g);
                break;
            }
            case Impl::Kind::Custom:
                // The callback must not queue commands on this renderer or clear it: either could
                // move or destroy the function while it runs. Its draws are counted by the facade,
                // one batch for each accepted drawArrays.
                c.draw(facade, c.modelView);
                break;
            case Impl::Kind::TargetBegin:
                backend.beginTarget(c.texture, c.hasClear ? &c.clear : nullptr);
                break;
            case Impl::Kind::TargetEnd:
                backend.endTarget();
                break;
        }
    }
    applyClip(-1);
    backend.endFrame();
    clear();
    return stats;
}

}  // namespace mv
