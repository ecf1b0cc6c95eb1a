#pragma once
// The OpenGL ES 2.0 render backend: draws what the engine's renderer hands over (quad batches,
// untextured geometry, custom drawing through the facade, render targets) with real GL calls,
// and reads the finished frame back for screen capture.
//
// LIMITATIONS
// - Needs a current GL ES context (2.0 or later) on the calling thread for its whole life.
// - Shaders and calls stay within OpenGL ES 2.0 / GLSL ES 1.00; no extensions are used.
// - Textures are uploaded without mipmaps and clamped at the edges (ES 2.0 allows any size so).
// - Line width is passed to GL as it is; drivers may support only 1 pixel.
// - Clips are scissor rectangles, so only axis-aligned ones; edges are rounded to whole
//   pixels. A clip inside a render target is in the target's own points.

#include <GLES2/gl2.h>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/backends/gles2/GlesProgram.h"
#include "engine/platform/Capture.h"
#include "engine/render/RenderBackend.h"

namespace mv {
class CoverageSource;
}

namespace mv::sdl {

class GlesRenderer : public RenderBackend, public FrameSource {
public:
    GlesRenderer();
    ~GlesRenderer() override;

    // Compiles the programs; false when the context cannot run them.
    bool init();
    // After init: draws nothing, but with each program and each way a frame draws (blended or
    // not, the white texture or an image's kind of texture), so that a driver that compiles its
    // shaders for the state of their first draw (a software one) does it now, not in the first
    // frame. Runs on whichever thread holds the context; leaves the state as init does.
    void warmUp();
    // The GL context this renderer drew in is gone (a phone app's surface was lost): its objects
    // went with it, so the renderer forgets them without a GL call and can only be destroyed.
    void forgetContext();
    // Pixel size of the default framebuffer (the window's drawable); each frame's view (see
    // RenderBackend::beginFrame) covers all of it.
    void setDrawableSize(int width, int height);
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }

    void beginFrame(const Color4F& clearColor, const Rect& view) override;
    void drawQuadBatch(const QuadBatch& batch) override;
    void drawColorGeometry(const ColorGeometry& geometry) override;
    DrawFacade& drawFacade() override;
    void endFrame() override;
    void beginTarget(Texture* target, const Color4F* clearColor) override;
    void endTarget() override;
    void releaseTexture(Texture* texture) override;
    void uploadTexture(Texture* texture) override { prepareTexture(texture); }
    void setClip(const std::optional<Rect>& clip) override;

    // FrameSource: the frame just drawn on screen, top row first, opaque.
    bool readFrame(Image& out) override;

    // GL draw calls issued since beginFrame (facade calls included).
    int drawCallsThisFrame() const { return drawCalls_; }
    // Frames completed (endFrame) since the renderer was made.
    uint64_t framesDrawn() const { return framesDrawn_; }

private:
    class Facade;
    struct GlTexture {
        GLuint id = 0;
        int width = 0, height = 0;
        GLuint framebuffer = 0;  // made when the texture first becomes a render target
    };
    struct Target {
        GLuint framebuffer = 0;
        int width = 0, height = 0;
        bool discard = false;
        float projection[16];
    };
    enum class Program { None, Color, Texture };

    // The GL texture of `texture`, made or re-uploaded when its pixels changed.
    // Uploads what changed. An image whose rows are each one colour is kept as one column,
    // unless it is (or becomes) a render target.
    GlTexture* prepareTexture(Texture* texture, bool asTarget = false);
    // The same for a texture whose pixels only GL keeps (a glyph page): two bytes a texel
    // (luminance and alpha, both the coverage), new rectangles sent as they come, the whole
    // picture drawn again by its source when GL has none of it or it changed size.
    GlTexture* prepareCoverage(Texture* texture, CoverageSource& source);
    void bindTexture(GLuint id);
    using TextureMap = std::unordered_map<Texture*, GlTexture>;
    // Forgets (and deletes) the GL texture at `it` when a new texture now lives at the address of
    // one that went away unannounced; end() then, else `it`.
    TextureMap::iterator dropIfReplaced(TextureMap::iterator it, const Texture* texture);
    // Binds the GL texture, making it first (linear, clamped to its edges) when it has none.
    void bindOrMake(GlTexture& gl);
    // Blending off when the draw replaces what is below anyway (see replacesTarget).
    void setBlend(const BlendFunc& blend, bool everyFragmentOpaque = false);
    void setLineWidth(float width);
    void useProgram(Program program, const float* mvp);
    void bindTargetState();
    // GL_SCISSOR_TEST and the scissor box for the current target and clip.
    void applyScissor();
    void deleteGlTexture(GlTexture& t);
    void drawQuadRange(const QuadVertex* vertices, size_t quadCount);

    std::unique_ptr<GlesProgram> colorProgram_;
    std::unique_ptr<GlesProgram> textureProgram_;
    std::unique_ptr<Facade> facade_;
    TextureMap textures_;
    std::vector<Target> targets_;
    std::vector<uint16_t> quadIndices_;

    int drawableWidth_ = 1, drawableHeight_ = 1;
    float screenProjection_[16];
    const float* projection_ = screenProjection_;
    Program currentProgram_ = Program::None;
    const float* programMatrix_ = nullptr;
    GLuint whiteTexture_ = 0;
    BlendFunc blend_;
    bool blendKnown_ = false;
    bool blendEnabled_ = true;
    float lineWidth_ = 0;
    GLuint boundTexture_ = 0;
    int drawCalls_ = 0;
    uint64_t framesDrawn_ = 0;
    bool inFrame_ = false;
    Rect view_{0.f, 0.f, 1242.f, 2208.f};  // the design points the drawable shows
    std::optional<Rect> clip_;
};

}  // namespace mv::sdl
