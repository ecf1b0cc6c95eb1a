#include "engine/backends/gles2/GlesRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/scene/Texture.h"

namespace mv::sdl {
namespace {

// Quads are drawn as indexed triangles; 16-bit indices reach 16384 quads per call.
constexpr size_t kMaxQuadsPerCall = 65536 / 4;

void ortho(float* m, float left, float right, float bottom, float top) {
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = 2.f / (right - left);
    m[5] = 2.f / (top - bottom);
    m[10] = -1.f;
    m[12] = -(right + left) / (right - left);
    m[13] = -(top + bottom) / (top - bottom);
    m[15] = 1.f;
}

// projection * modelView, the model-view being a 2D affine transform.
void multiplyAffine(float* out, const float* p, const AffineTransform& t) {
    float m[16] = {t.a, t.b, 0, 0, t.c, t.d, 0, 0, 0, 0, 1, 0, t.tx, t.ty, 0, 1};
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += p[k * 4 + row] * m[col * 4 + k];
            out[col * 4 + row] = sum;
        }
}

GLenum glFactor(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero:
            return GL_ZERO;
        case BlendFactor::One:
            return GL_ONE;
        case BlendFactor::SrcColor:
            return GL_SRC_COLOR;
        case BlendFactor::OneMinusSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::SrcAlpha:
            return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DstColor:
            return GL_DST_COLOR;
        case BlendFactor::OneMinusDstColor:
            return GL_ONE_MINUS_DST_COLOR;
        case BlendFactor::DstAlpha:
            return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
    }
    return GL_ONE;
}

GLenum glPrimitive(Primitive p) {
    switch (p) {
        case Primitive::Triangles:
            return GL_TRIANGLES;
        case Primitive::TriangleStrip:
            return GL_TRIANGLE_STRIP;
        case Primitive::TriangleFan:
            return GL_TRIANGLE_FAN;
        case Primitive::Lines:
            return GL_LINES;
        case Primitive::LineStrip:
            return GL_LINE_STRIP;
        case Primitive::LineLoop:
            return GL_LINE_LOOP;
        case Primitive::Points:
            return GL_POINTS;
    }
    return GL_TRIANGLES;
}

// Whether a draw with this blend leaves exactly its own colour behind, so blending can be off:
// a source that replaces what is below, or one whose every fragment is fully opaque under the
// usual "over" blends. Skipping the blend then changes no pixel and saves the read of the target.
bool replacesTarget(const BlendFunc& blend, bool everyFragmentOpaque) {
    if (blend.src == BlendFactor::One && blend.dst == BlendFactor::Zero) return true;
    return everyFragmentOpaque && blend.dst == BlendFactor::OneMinusSrcAlpha &&
           (blend.src == BlendFactor::One || blend.src == BlendFactor::SrcAlpha);
}

// Whether a draw of these colours leaves every pixel as it was: fully transparent colours under a
// blend that adds nothing of a transparent source (premultiplied black, or any colour weighed by
// its zero alpha). Such draws (a light tile of the board) are not sent at all.
bool leavesTargetAlone(const BlendFunc& blend, bool everyColourTransparentBlack,
                       bool everyAlphaZero) {
    if (blend.dst != BlendFactor::One && blend.dst != BlendFactor::OneMinusSrcAlpha) return false;
    if (blend.src == BlendFactor::SrcAlpha) return everyAlphaZero;
    if (blend.src == BlendFactor::One) return everyColourTransparentBlack;
    return false;
}

// Whether every row of the image is one colour (a vertical gradient, the board's background).
bool rowsAreUniform(const std::vector<uint8_t>& rgba, int w, int h) {
    if (rgba.size() != static_cast<size_t>(w) * h * 4) return false;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = rgba.data() + static_cast<size_t>(y) * w * 4;
        for (int x = 1; x < w; ++x)
            if (std::memcmp(row, row + static_cast<size_t>(x) * 4, 4) != 0) return false;
    }
    return true;
}

}  // namespace

// The drawing facade of custom commands. Arrays are only remembered when set and handed to GL
// when drawArrays runs, so batches drawn in between cannot disturb them.
class GlesRenderer::Facade : public DrawFacade {
public:
    explicit Facade(GlesRenderer& r) : r_(r) {}

    void usePositionColorProgram(const AffineTransform& modelView) override {
        multiplyAffine(mvp_, r_.projection_, modelView);
        r_.useProgram(Program::Color, mvp_);
    }
    void setBlendFunc(BlendFactor src, BlendFactor dst) override { blend_ = {src, dst}; }
    void setLineWidth(float width) override { r_.setLineWidth(width); }
    void setPositionArray(const float* xy) override { positions_ = xy; }
    void setColorArray(const float* rgba) override { colors_ = rgba; }
    void drawArrays(Primitive primitive, int first, int count) override {
        if (!positions_ || !colors_ || count <= 0 || first < 0) return;
        // The facade's matrix, even if a batch drawn since then used the program with another.
        if (r_.currentProgram_ != Program::Color || r_.programMatrix_ != mvp_)
            r_.useProgram(Program::Color, mvp_);
        // Filled shapes of opaque colours (the board's tiles) need no blending, and shapes that
        // would change nothing are not drawn.
        bool opaque = primitive == Primitive::Triangles || primitive == Primitive::TriangleStrip ||
                      primitive == Primitive::TriangleFan;
        bool clearBlack = true, zeroAlpha = true;
        for (int i = first; i < first + count; ++i) {
            const float* c = colors_ + i * 4;
            opaque = opaque && c[3] >= 1.f;
            zeroAlpha = zeroAlpha && c[3] == 0.f;
            clearBlack = clearBlack && c[0] == 0.f && c[1] == 0.f && c[2] == 0.f && c[3] == 0.f;
        }
        if (leavesTargetAlone(blend_, clearBlack, zeroAlpha)) return;
        r_.setBlend(blend_, opaque);
        glEnableVertexAttribArray(kAttribPosition);
        glEnableVertexAttribArray(kAttribColor);
        glDisableVertexAttribArray(kAttribTexCoord);
        glVertexAttribPointer(kAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, positions_);
        glVertexAttribPointer(kAttribColor, 4, GL_FLOAT, GL_FALSE, 0, colors_);
        glDrawArrays(glPrimitive(primitive), first, count);
        ++r_.drawCalls_;
    }
    // A new frame starts without arrays or a matrix of the previous one.
    void reset() {
        positions_ = colors_ = nullptr;
        blend_ = BlendFunc::PREMULTIPLIED;
        std::memcpy(mvp_, r_.projection_, sizeof mvp_);
    }

private:
    GlesRenderer& r_;
    const float* positions_ = nullptr;
    const float* colors_ = nullptr;
    BlendFunc blend_ = BlendFunc::PREMULTIPLIED;
    float mvp_[16] = {};
};

GlesRenderer::GlesRenderer()
    : colorProgram_(std::make_unique<GlesProgram>()),
      textureProgram_(std::make_unique<GlesProgram>()),
      facade_(std::make_unique<Facade>(*this)) {
    ortho(screenProjection_, 0, 1242.f, 0, 2208.f);
    quadIndices_.reserve(kMaxQuadsPerCall * 6);
    for (size_t q = 0; q < kMaxQuadsPerCall; ++q) {
        const auto base = static_cast<uint16_t>(q * 4);
        // Vertices come bottom-left, top-left, bottom-right, top-right.
        for (uint16_t i : {0, 1, 2, 2, 1, 3})
            quadIndices_.push_back(static_cast<uint16_t>(base + i));
    }
}

GlesRenderer::~GlesRenderer() {
    // Textures that outlive the renderer keep a stale handle; a later renderer does not trust
    // it, because it keeps its own table.
    for (auto& entry : textures_) deleteGlTexture(entry.second);
    if (whiteTexture_ != 0) glDeleteTextures(1, &whiteTexture_);
}

void GlesRenderer::forgetContext() {
    textures_.clear();
    targets_.clear();
    whiteTexture_ = 0;
    boundTexture_ = 0;
    colorProgram_->forget();
    textureProgram_->forget();
}

bool GlesRenderer::init() {
    if (!colorProgram_->build(ProgramKind::Color) || !textureProgram_->build(ProgramKind::Texture))
        return false;
    // Batches without a texture sample plain white, so they show their vertex colours.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    boundTexture_ = whiteTexture_;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    blendEnabled_ = true;
    return true;
}

void GlesRenderer::warmUp() {
    // A texture of the kind images are (RGBA, linear, clamped); the white one samples nearest.
    GLuint image = 0;
    const uint8_t grey[4] = {128, 128, 128, 255};
    glGenTextures(1, &image);
    glBindTexture(GL_TEXTURE_2D, image);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, grey);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    boundTexture_ = image;

    // Through the frame's own draw calls, on the screen with every pixel scissored away.
    inFrame_ = true;
    bindTargetState();
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 0, 0);
    blendKnown_ = false;
    const GLuint white = whiteTexture_;
    for (const GLuint texture : {white, image}) {
        whiteTexture_ = texture;  // what a batch without a texture samples
        for (const uint8_t alpha : {uint8_t(255), uint8_t(128)}) {  // opaque: no blending
            QuadVertex quad[4];
            for (int i = 0; i < 4; ++i) {
                quad[i].x = float(i / 2);
                quad[i].y = float(i % 2);
                quad[i].color = Color4B(255, 255, 255, alpha);
            }
            drawQuadBatch(QuadBatch{nullptr, BlendFunc::PREMULTIPLIED, quad, 4});
            if (texture != white) continue;
            ColorVertex strip[4];
            for (int i = 0; i < 4; ++i) {
                strip[i].x = float(i / 2);
                strip[i].y = float(i % 2);
                strip[i].color = Color4F(1.f, 1.f, 1.f, alpha / 255.f);
            }
            drawColorGeometry(
                ColorGeometry{Primitive::TriangleStrip, BlendFunc::PREMULTIPLIED, strip, 4});
        }
    }
    whiteTexture_ = white;
    glDeleteTextures(1, &image);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    boundTexture_ = whiteTexture_;
    inFrame_ = false;
    drawCalls_ = 0;
    bindTargetState();
    glEnable(GL_BLEND);
    blendEnabled_ = true;
    blendKnown_ = false;
    glFlush();
}

void GlesRenderer::setDrawableSize(int width, int height) {
    drawableWidth_ = std::max(width, 1);
    drawableHeight_ = std::max(height, 1);
}

void GlesRenderer::beginFrame(const Color4F& clearColor, const Rect& view) {
    inFrame_ = true;
    drawCalls_ = 0;
    targets_.clear();
    view_ = view.size.width > 0 && view.size.height > 0 ? view : Rect(0.f, 0.f, 1242.f, 2208.f);
    ortho(screenProjection_, view_.getMinX(), view_.getMaxX(), view_.getMinY(), view_.getMaxY());
    clip_.reset();
    bindTargetState();
    glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    // The window has no depth or stencil buffer: nothing the game draws tests either.
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    blendEnabled_ = true;
    blendKnown_ = false;
    currentProgram_ = Program::None;
    lineWidth_ = 0;  // unknown: set again on first use
    setLineWidth(1.f);
    facade_->reset();
}

void GlesRenderer::bindTargetState() {
    if (targets_.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, drawableWidth_, drawableHeight_);
        projection_ = screenProjection_;
    } else {
        const Target& t = targets_.back();
        glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
        glViewport(0, 0, t.width, t.height);
        projection_ = t.projection;
    }
    applyScissor();
    currentProgram_ = Program::None;  // the matrix must be set again
}

void GlesRenderer::applyScissor() {
    const bool discard = !targets_.empty() && targets_.back().discard;
    if (discard) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 0, 0);
        return;
    }
    if (!clip_) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // Pixel edges of the clip. A pixel is drawn when its centre lies inside, as the
    // rasteriser decides for the geometry itself, so rounding the edges keeps the same pixels.
    int width, height;
    float x0, x1, y0, y1;
    if (targets_.empty()) {
        // The view covers the drawable; both put the origin at the bottom-left.
        width = drawableWidth_;
        height = drawableHeight_;
        const float sx = width / view_.size.width, sy = height / view_.size.height;
        x0 = (clip_->getMinX() - view_.getMinX()) * sx;
        x1 = (clip_->getMaxX() - view_.getMinX()) * sx;
        y0 = (clip_->getMinY() - view_.getMinY()) * sy;
        y1 = (clip_->getMaxY() - view_.getMinY()) * sy;
    } else {
        // A target is drawn upside down (see beginTarget): point y lands in row height - y.
        const Target& t = targets_.back();
        width = t.width;
        height = t.height;
        x0 = clip_->getMinX();
        x1 = clip_->getMaxX();
        y0 = height - clip_->getMaxY();
        y1 = height - clip_->getMinY();
    }
    auto edge = [](float v, int limit) {
        if (!(v > 0)) return 0;  // NaN too
        if (v >= static_cast<float>(limit)) return limit;
        return static_cast<int>(std::lround(v));
    };
    const int left = edge(x0, width), right = std::max(edge(x1, width), left);
    const int bottom = edge(y0, height), top = std::max(edge(y1, height), bottom);
    glEnable(GL_SCISSOR_TEST);
    glScissor(left, bottom, right - left, top - bottom);
}

void GlesRenderer::setClip(const std::optional<Rect>& clip) {
    clip_ = clip;
    applyScissor();
}

void GlesRenderer::setBlend(const BlendFunc& blend, bool everyFragmentOpaque) {
    const bool enable = !replacesTarget(blend, everyFragmentOpaque);
    if (enable != blendEnabled_) {
        if (enable)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        blendEnabled_ = enable;
    }
    if (!enable) return;
    if (blendKnown_ && blend == blend_) return;
    glBlendFunc(glFactor(blend.src), glFactor(blend.dst));
    blend_ = blend;
    blendKnown_ = true;
}

void GlesRenderer::useProgram(Program program, const float* mvp) {
    GlesProgram& p = program == Program::Color ? *colorProgram_ : *textureProgram_;
    if (currentProgram_ != program) p.use();
    p.setMatrix(mvp);
    currentProgram_ = program;
    programMatrix_ = mvp;
}

void GlesRenderer::setLineWidth(float width) {
    // GL refuses widths below one (and some drivers anything but one).
    width = std::max(width, 1.f);
    if (width == lineWidth_) return;
    glLineWidth(width);
    lineWidth_ = width;
}

void GlesRenderer::bindTexture(GLuint id) {
    if (boundTexture_ == id) return;
    glBindTexture(GL_TEXTURE_2D, id);
    boundTexture_ = id;
}

namespace {
// The most bytes one upload call sends (see prepareTexture).
constexpr int kUploadBandBytes = 1 << 20;

// Gives the whole pages inside [from, from + bytes) back to the system; their contents read as
// zeros afterwards. Only for pixels about to be let go.
void dropPages(const uint8_t* from, size_t bytes) {
#ifdef __EMSCRIPTEN__
    (void)from;
    (void)bytes;  // a browser's memory does not shrink
#else
    static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(from) + page - 1) / page * page;
    const uintptr_t end = (reinterpret_cast<uintptr_t>(from) + bytes) / page * page;
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
#endif
}

// Sends w x h bytes of coverage (pitch bytes a row) to the bound luminance-alpha texture at
// (x, y), each byte as both channels (premultiplied white at that opacity), a band of rows at a
// time so no copy of the whole page is made.
void sendCoverage(int x, int y, int w, int h, const uint8_t* rows, size_t pitch) {
    if (w <= 0 || h <= 0) return;
    const int bandRows = std::max(1, (64 * 1024) / (w * 2));
    std::vector<uint8_t> band(static_cast<size_t>(w) * 2 * std::min(bandRows, h));
    for (int y0 = 0; y0 < h; y0 += bandRows) {
        const int n = std::min(bandRows, h - y0);
        uint8_t* out = band.data();
        for (int row = y0; row < y0 + n; ++row) {
            const uint8_t* in = rows + static_cast<size_t>(row) * pitch;
            for (int i = 0; i < w; ++i, out += 2) out[0] = out[1] = in[i];
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y + y0, w, n, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE,
                        band.data());
    }
}
}  // namespace

GlesRenderer::TextureMap::iterator GlesRenderer::dropIfReplaced(TextureMap::iterator it,
                                                                const Texture* texture) {
    if (it == textures_.end() || texture->getBackendHandle() == it->second.id) return it;
    // A new texture at the address of one that went away unannounced.
    deleteGlTexture(it->second);
    textures_.erase(it);
    return textures_.end();
}

void GlesRenderer::bindOrMake(GlTexture& gl) {
    if (gl.id != 0) {
        bindTexture(gl.id);
        return;
    }
    glGenTextures(1, &gl.id);
    bindTexture(gl.id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GlesRenderer::GlTexture* GlesRenderer::prepareCoverage(Texture* texture, CoverageSource& source) {
    auto it = dropIfReplaced(textures_.find(texture), texture);
    if (it != textures_.end() && texture->getBackendVersion() == texture->getVersion())
        return &it->second;
    GlTexture& gl = textures_[texture];
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    bool whole = gl.id == 0 || gl.width != w || gl.height != h;
    bindOrMake(gl);
    // Only what is new, while GL holds the rest at this size.
    if (!whole)
        whole = !source.takeChanges([](const CoverageSource::Change& c) {
            sendCoverage(c.x, c.y, c.w, c.h, c.rows, static_cast<size_t>(c.w));
        });
    if (whole) {
        std::vector<uint8_t> all;
        source.drawCoverage(all);
        if (all.size() != static_cast<size_t>(w) * h) all.assign(static_cast<size_t>(w) * h, 0);
        if (gl.width != w || gl.height != h) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, w, h, 0, GL_LUMINANCE_ALPHA,
                         GL_UNSIGNED_BYTE, nullptr);
            gl.width = w;
            gl.height = h;
        }
        sendCoverage(0, 0, w, h, all.data(), static_cast<size_t>(w));
        source.forgetChanges();
    }
    texture->setBackendHandle(gl.id, texture->getVersion());
    return &gl;
}

GlesRenderer::GlTexture* GlesRenderer::prepareTexture(Texture* texture, bool asTarget) {
    if (CoverageSource* source = texture->coverageSource())
        return prepareCoverage(texture, *source);
    auto it = textures_.find(texture);
    if (it != textures_.end() && asTarget && it->second.width != texture->getPixelsWide()) {
        // Kept as one column until now; a target needs every pixel.
        deleteGlTexture(it->second);
        textures_.erase(it);
        texture->setBackendHandle(0, 0);
        it = textures_.end();
    }
    it = dropIfReplaced(it, texture);
    if (it != textures_.end() && texture->getBackendVersion() == texture->getVersion())
        return &it->second;

    GlTexture& gl = textures_[texture];
    bindOrMake(gl);
    const int w = std::max(texture->getPixelsWide(), 1);
    const int h = std::max(texture->getPixelsHigh(), 1);
    int rx, ry, rw, rh;
    const bool region = texture->takeChangedRegion(rx, ry, rw, rh);
    if (region && gl.width == w && gl.height == h && texture->getBackendHandle() == gl.id &&
        texture->getPixels().size() == static_cast<size_t>(w) * h * 4) {
        // Only a rectangle changed (new glyphs): send just its rows, packed.
        const auto& all = texture->getPixels();
        std::vector<uint8_t> part(static_cast<size_t>(rw) * rh * 4);
        for (int row = 0; row < rh; ++row)
            std::memcpy(part.data() + static_cast<size_t>(row) * rw * 4,
                        all.data() + (static_cast<size_t>(ry + row) * w + rx) * 4,
                        static_cast<size_t>(rw) * 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, rx, ry, rw, rh, GL_RGBA, GL_UNSIGNED_BYTE, part.data());
        texture->setBackendHandle(gl.id, texture->getVersion());
        return &gl;
    }
    // Pixels are kept premultiplied, as every batch blends them (ONE, ONE_MINUS_SRC_ALPHA).
    bool asColumn = false;
    const auto& pixels = asTarget ? texture->getPixels() : texture->getPixelsOrColumn(asColumn);
    const void* data = pixels.data();
    std::vector<uint8_t> blank, column;
    int uploadW = w;
    if (asColumn && pixels.size() == static_cast<size_t>(h) * 4) {
        uploadW = 1;  // decoded as the one column it samples the same from (see below)
    } else if (pixels.size() < static_cast<size_t>(w) * h * 4) {
        // No pixels (a render target keeps none): transparent, one band of zeros sent again and
        // again rather than a blank picture of the whole size.
        const int bandRows = std::max(1, kUploadBandBytes / (w * 4));
        blank.assign(static_cast<size_t>(w) * 4 * std::min(bandRows, h), 0);
        data = blank.data();
    } else if (texture->isFromFile() && !asTarget && w > 1 && rowsAreUniform(pixels, w, h)) {
        // An image whose rows are each one colour samples the same from a single column: the
        // horizontal filter blends a texel with itself. One column is all GL keeps and reads.
        column.resize(static_cast<size_t>(h) * 4);
        for (int y = 0; y < h; ++y)
            std::memcpy(column.data() + static_cast<size_t>(y) * 4,
                        pixels.data() + static_cast<size_t>(y) * w * 4, 4);
        data = column.data();
        uploadW = 1;
    }
    if (gl.width != uploadW || gl.height != h) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, uploadW, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl.width = uploadW;
        gl.height = h;
    }
    // In bands of rows. The pixels of an image file go once GL has them (they decode again from
    // the file if ever needed), so each band's pages go back to the system as soon as it is
    // sent: the 16 MiB atlas is not held twice over, ours and the driver's, while it uploads.
    const bool dropSent = data == pixels.data() && texture->isFromFile() && !asTarget;
    const int band = std::max(1, kUploadBandBytes / (uploadW * 4));
    for (int y = 0; y < h; y += band) {
        const int rows = std::min(band, h - y);
        const uint8_t* from = data == blank.data() ? blank.data()
                                                   : static_cast<const uint8_t*>(data) +
                                                         static_cast<size_t>(y) * uploadW * 4;
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, uploadW, rows, GL_RGBA, GL_UNSIGNED_BYTE, from);
        if (dropSent) dropPages(from, static_cast<size_t>(rows) * uploadW * 4);
    }
    texture->setBackendHandle(gl.id, texture->getVersion());
    // GL holds its own copy now; an image from a file can be decoded again should it be needed.
    texture->releasePixels();
    return &gl;
}

void GlesRenderer::deleteGlTexture(GlTexture& t) {
    if (t.framebuffer != 0) glDeleteFramebuffers(1, &t.framebuffer);
    if (t.id != 0) {
        if (boundTexture_ == t.id) boundTexture_ = 0;
        glDeleteTextures(1, &t.id);
    }
    t = GlTexture{};
}

void GlesRenderer::releaseTexture(Texture* texture) {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return;
    deleteGlTexture(it->second);
    textures_.erase(it);
    texture->setBackendHandle(0, 0);
}

void GlesRenderer::drawQuadRange(const QuadVertex* v, size_t quadCount) {
    const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
    glVertexAttribPointer(kAttribPosition, 2, GL_FLOAT, GL_FALSE, stride, &v->x);
    glVertexAttribPointer(kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride, &v->u);
    glVertexAttribPointer(kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, &v->color);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quadCount * 6), GL_UNSIGNED_SHORT,
                   quadIndices_.data());
    ++drawCalls_;
}

void GlesRenderer::drawQuadBatch(const QuadBatch& batch) {
    const size_t quads = batch.vertexCount / 4;
    if (!inFrame_ || quads == 0 || !batch.vertices) return;
    GLuint id = whiteTexture_;
    if (batch.texture) {
        GlTexture* gl = prepareTexture(batch.texture);
        if (gl) id = gl->id;
    }
    useProgram(Program::Texture, projection_);
    bindTexture(id);
    bool opaque = !batch.texture || batch.texture->isOpaque();
    bool clearBlack = true, zeroAlpha = true;
    for (size_t i = 0; i < batch.vertexCount; ++i) {
        const Color4B& c = batch.vertices[i].color;
        opaque = opaque && c.a == 255;
        zeroAlpha = zeroAlpha && c.a == 0;
        clearBlack = clearBlack && c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0;
    }
    // Vertex colours multiply the texture: transparent black ones draw nothing.
    if (leavesTargetAlone(batch.blend, clearBlack, zeroAlpha)) return;
    setBlend(batch.blend, opaque);
    glEnableVertexAttribArray(kAttribPosition);
    glEnableVertexAttribArray(kAttribColor);
    glEnableVertexAttribArray(kAttribTexCoord);
    for (size_t done = 0; done < quads; done += kMaxQuadsPerCall)
        drawQuadRange(batch.vertices + done * 4, std::min(kMaxQuadsPerCall, quads - done));
}

void GlesRenderer::drawColorGeometry(const ColorGeometry& g) {
    if (!inFrame_ || g.vertexCount == 0 || !g.vertices) return;
    useProgram(Program::Color, projection_);
    bool opaque = g.primitive == Primitive::Triangles || g.primitive == Primitive::TriangleStrip ||
                  g.primitive == Primitive::TriangleFan;
    bool clearBlack = true, zeroAlpha = true;
    for (size_t i = 0; i < g.vertexCount; ++i) {
        const Color4F& c = g.vertices[i].color;
        opaque = opaque && c.a >= 1.f;
        zeroAlpha = zeroAlpha && c.a == 0.f;
        clearBlack = clearBlack && c.r == 0.f && c.g == 0.f && c.b == 0.f && c.a == 0.f;
    }
    if (leavesTargetAlone(g.blend, clearBlack, zeroAlpha)) return;
    setBlend(g.blend, opaque);
    // Lines of layers are hairlines, whatever width a custom drawing left behind.
    setLineWidth(1.f);
    const auto stride = static_cast<GLsizei>(sizeof(ColorVertex));
    glEnableVertexAttribArray(kAttribPosition);
    glEnableVertexAttribArray(kAttribColor);
    glDisableVertexAttribArray(kAttribTexCoord);
    glVertexAttribPointer(kAttribPosition, 2, GL_FLOAT, GL_FALSE, stride, &g.vertices->x);
    glVertexAttribPointer(kAttribColor, 4, GL_FLOAT, GL_FALSE, stride, &g.vertices->color);
    glDrawArrays(glPrimitive(g.primitive), 0, static_cast<GLsizei>(g.vertexCount));
    ++drawCalls_;
}

DrawFacade& GlesRenderer::drawFacade() {
    glEnableVertexAttribArray(kAttribPosition);
    glEnableVertexAttribArray(kAttribColor);
    return *facade_;
}

void GlesRenderer::endFrame() {
    // A target left open by mistake must not swallow the next frame, nor a clip clip it.
    if (!targets_.empty() || clip_) {
        targets_.clear();
        clip_.reset();
        bindTargetState();
    }
    inFrame_ = false;
    ++framesDrawn_;
}

void GlesRenderer::beginTarget(Texture* target, const Color4F* clearColor) {
    if (!target) return;
    GlTexture* gl = prepareTexture(target, /*asTarget=*/true);
    if (gl->framebuffer == 0) {
        glGenFramebuffers(1, &gl->framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, gl->framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gl->id, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            mv::log("gles: cannot draw into texture %s", target->getName().c_str());
            glDeleteFramebuffers(1, &gl->framebuffer);
            gl->framebuffer = 0;
        }
    }
    // A target starts unclipped: a clip of the screen means nothing in the texture.
    clip_.reset();
    Target t;
    t.framebuffer = gl->framebuffer;
    t.width = gl->width;
    t.height = gl->height;
    // Texture rows run from the top of the picture down, so the target is drawn upside down:
    // the top of the design space lands in the texture's first row.
    ortho(t.projection, 0, static_cast<float>(t.width), static_cast<float>(t.height), 0);
    // Without a framebuffer the nesting is still kept, but nothing of it may reach the screen.
    t.discard = t.framebuffer == 0;
    targets_.push_back(t);
    bindTargetState();
    if (gl->framebuffer != 0 && clearColor) {
        glClearColor(clearColor->r, clearColor->g, clearColor->b, clearColor->a);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

void GlesRenderer::endTarget() {
    if (targets_.empty()) return;
    targets_.pop_back();
    clip_.reset();
    bindTargetState();
}

bool GlesRenderer::readFrame(Image& out) {
    const int w = drawableWidth_, h = drawableHeight_;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    while (glGetError() != GL_NO_ERROR) {
    }
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (glGetError() != GL_NO_ERROR) return false;
    out.width = w;
    out.height = h;
    out.rgba.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(out.rgba.data() + y * row, bottomUp.data() + (h - 1 - y) * row, row);
    // What the player saw is opaque, whatever blending left in the alpha channel.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return true;
}

}  // namespace mv::sdl
