#include "engine/scene/Label.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Texture.h"
#include "engine/text/Font.h"

namespace mv {

namespace {

// One texture per glyph page of the shared atlas. The page's pixels live only in the backend's
// copy: new glyphs go there as their own rectangles, and the backend has the whole page
// rasterised again when it needs it whole (the first time, a taller page, a new GL context).
class PageTexture : public CoverageSource {
public:
    explicit PageTexture(size_t index) : index_(index) {}
    void drawCoverage(std::vector<uint8_t>& out) override {
        GlyphAtlas::shared().drawPage(index_, out);
    }
    bool takeChanges(const std::function<void(const Change&)>& send) override {
        return GlyphAtlas::shared().takeNewGlyphs(index_, [&](const GlyphAtlas::NewGlyph& g) {
            send(Change{g.x, g.y, g.w, g.h, g.rows});
        });
    }
    void forgetChanges() override { GlyphAtlas::shared().forgetNewGlyphs(index_); }

    RefPtr<Texture> texture;
    uint32_t version = 0;

private:
    size_t index_;
};

Texture* textureForPage(size_t index) {
    // Kept for the whole run, as the atlas's pages are: each texture points at its source.
    static auto* pages = new std::vector<std::unique_ptr<PageTexture>>();
    if (pages->size() <= index) pages->resize(index + 1);
    std::unique_ptr<PageTexture>& pt = (*pages)[index];
    if (!pt) pt = std::make_unique<PageTexture>(index);
    const GlyphPage& page = GlyphAtlas::shared().page(index);
    if (!pt->texture) {
        // autoreleased: the holder's reference is the one that stays
        pt->texture = Texture::createCoverage(page.width, page.height, pt.get(), "glyph-atlas");
        pt->version = page.version;
    } else if (pt->version != page.version) {
        pt->texture->coverageChanged(page.width, page.height);
        pt->version = page.version;
    }
    return pt->texture.get();
}

// An empty result means there is nothing to open; callers test for it before they call Font::open.
std::string resolveFont(const std::string& file) {
    if (file.empty()) return "";
    if (file[0] == '/') return file;
    return FileUtils::getInstance().fullPathForFilename(file);
}

}  // namespace

const char* Label::defaultFontFile() {
    return "res/fonts/SourceHanSansCN-Bold.ttf";
}

Label::Label() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}
Label::~Label() = default;

bool Label::init() {
    return Node::init();
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlign hAlign, TextVAlign vAlign) {
    Label* label = createWith(new Label());
    if (!label) return nullptr;
    label->text_ = text;
    label->fontFile_ = fontFile;
    // A size of zero or less becomes 1 here, while setFontSize ignores such a value and keeps the
    // old size.
    label->fontSize_ = fontSize > 0 ? fontSize : 1;
    label->dimensions_ = dimensions;
    label->hAlign_ = hAlign;
    label->vAlign_ = vAlign;
    label->reopenFont();
    return label;
}

void Label::reopenFont() {
    // The font is opened in whole pixels: a size of 12.6 asks for 13, though getFontSize still
    // reports 12.6.
    const int px = static_cast<int>(std::lround(fontSize_));
    std::string path = resolveFont(fontFile_);
    font_ = path.empty() ? nullptr : Font::open(path, px);
    if (!font_) {
        // Remembers the names already reported, so many labels asking for the same missing font
        // log it once.
        static std::set<std::string>* reported = new std::set<std::string>();
        if (reported->insert(fontFile_).second) log("label: font %s not found", fontFile_.c_str());
        std::string fallback = resolveFont(defaultFontFile());
        // If the fallback is the very path that has just failed, a second attempt is pointless and
        // font_ stays null.
        if (!fallback.empty() && fallback != path) font_ = Font::open(fallback, px);
    }
    // Needed even when no font was found: the placed glyphs carry page numbers of the old font's
    // atlas and must not be drawn with another one.
    relayout();
}

void Label::relayout() {
    if (!font_) {
        layout_ = TextLayoutResult{};
        // Without a font the box still takes the requested dimensions, with negative ones raised
        // to 0, so the label keeps its place among other nodes.
        setContentSize(Size(std::max(0.f, dimensions_.width), std::max(0.f, dimensions_.height)));
        return;
    }
    TextLayoutOptions opt;
    opt.areaWidth = dimensions_.width;
    opt.areaHeight = dimensions_.height;
    opt.hAlign = hAlign_;
    opt.vAlign = vAlign_;
    layoutText(*font_, text_, opt, layout_);
    setContentSize(Size(layout_.width, layout_.height));
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::prepareFor(const std::string& text) {
    if (!font_) return;
    TextLayoutOptions opt;
    opt.areaWidth = dimensions_.width;
    opt.areaHeight = dimensions_.height;
    const TextLayoutResult trial = layoutText(*font_, text, opt);
    // Room for as many glyphs as the text has bytes: layoutText keeps what there is when it
    // holds every character (and a short label's longest texts).
    const size_t room = std::max<size_t>(text.size(), 16);
    if (layout_.glyphs.capacity() < room) layout_.glyphs.reserve(room);
    if (layout_.lineWidths.capacity() < trial.lineWidths.size()) {
        layout_.lineWidths.reserve(trial.lineWidths.size());
    }
}

void Label::setFontFile(const std::string& fontFile) {
    if (fontFile == fontFile_) return;
    fontFile_ = fontFile;
    reopenFont();
}

void Label::setFontSize(float size) {
    if (size <= 0 || size == fontSize_) return;
    fontSize_ = size;
    reopenFont();
}

void Label::setDimensions(const Size& dimensions) {
    dimensions_ = dimensions;
    relayout();
}

void Label::setHorizontalAlignment(TextHAlign a) {
    hAlign_ = a;
    relayout();
}

void Label::setVerticalAlignment(TextVAlign a) {
    vAlign_ = a;
    relayout();
}

void Label::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!font_ || layout_.glyphs.empty()) return;
    const Color3B& dc = getDisplayedColor();
    const float alpha = static_cast<float>(getDisplayedOpacity()) / 255.f *
                        static_cast<float>(textColor_.a) / 255.f;
    if (alpha <= 0) return;
    // Premultiplied, as the renderer draws textures.
    auto channel = [&](uint8_t text, uint8_t node) {
        return static_cast<uint8_t>(std::lround(text * (node / 255.f) * alpha));
    };
    Color4B c(channel(textColor_.r, dc.r), channel(textColor_.g, dc.g), channel(textColor_.b, dc.b),
              static_cast<uint8_t>(std::lround(alpha * 255.f)));
    const GlyphAtlas& atlas = font_->atlas();
    // Glyphs of one page go out as one run of quads, so a label is usually one batch.
    // One list for every label and frame: the renderer copies what it is given.
    static std::vector<QuadVertex> verts;
    for (size_t p = 0; p < atlas.pageCount(); ++p) {
        const GlyphPage& page = atlas.page(p);
        verts.clear();
        for (const PlacedGlyph& pg : layout_.glyphs) {
            const Glyph& g = *pg.glyph;
            if (g.page != static_cast<int>(p)) continue;
            const float W = static_cast<float>(page.width), H = static_cast<float>(page.height);
            const float u0 = g.atlasX / W, u1 = (g.atlasX + g.width) / W;
            const float v0 = g.atlasY / H, v1 = (g.atlasY + g.height) / H;
            const float x0 = pg.x, y0 = pg.y, x1 = pg.x + g.width, y1 = pg.y + g.height;
            const Vec2 bl = transform.apply(Vec2(x0, y0));
            const Vec2 tl = transform.apply(Vec2(x0, y1));
            const Vec2 br = transform.apply(Vec2(x1, y0));
            const Vec2 tr = transform.apply(Vec2(x1, y1));
            verts.push_back({bl.x, bl.y, u0, v1, c});
            verts.push_back({tl.x, tl.y, u0, v0, c});
            verts.push_back({br.x, br.y, u1, v1, c});
            verts.push_back({tr.x, tr.y, u1, v0, c});
        }
        if (verts.empty()) continue;
        Texture* tex = textureForPage(p);
        if (!tex) continue;
        renderer.addQuads(getGlobalZOrder(), tex, BlendFunc::PREMULTIPLIED, verts.data(),
                          verts.size() / 4);
    }
}

}  // namespace mv
