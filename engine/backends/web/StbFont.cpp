// Text in the browser build: the same Font as on the desktop, read with stb_truetype instead of
// FreeType (which has no WebAssembly build here). The shipped font is an OpenType face with CFF
// outlines, which stb_truetype reads. Sizes follow FreeType's meaning, so the layouts measure the
// same: the pixel size is the em square, advances are whole pixels, the ascender and descender
// come from the font's horizontal header.

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

#include "engine/base/Log.h"
#include "engine/text/Font.h"

namespace mv {

namespace {

std::map<std::pair<std::string, int>, std::shared_ptr<Font>>& strongCache() {
    static auto* cache = new std::map<std::pair<std::string, int>, std::shared_ptr<Font>>();
    return *cache;
}

// A font file is read once and shared by every size of it.
std::shared_ptr<const std::vector<unsigned char>> fontBytes(const std::string& path) {
    static auto* files = new std::map<std::string, std::shared_ptr<std::vector<unsigned char>>>();
    auto it = files->find(path);
    if (it != files->end()) return it->second;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    auto bytes = std::make_shared<std::vector<unsigned char>>();
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes->insert(bytes->end(), buf, buf + n);
    std::fclose(f);
    (*files)[path] = bytes;
    return bytes;
}

}  // namespace

struct Font::Face {
    std::shared_ptr<const std::vector<unsigned char>> bytes;
    stbtt_fontinfo info{};
    float scale = 1;
};

Font::Font(std::unique_ptr<Face> face, int pixelSize)
    : face_(std::move(face)), pixelSize_(pixelSize) {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&face_->info, &ascent, &descent, &gap);
    const float s = face_->scale;
    // FreeType rounds the scaled metrics outwards to whole pixels; so do we.
    ascender_ = std::ceil(ascent * s);
    descender_ = std::floor(descent * s);
    lineHeight_ = std::ceil((ascent - descent + gap) * s);
    if (lineHeight_ <= 0) lineHeight_ = ascender_ - descender_;
}

Font::~Font() = default;

std::shared_ptr<Font> Font::open(const std::string& path, int pixelSize) {
    if (pixelSize <= 0 || pixelSize > 1000) return nullptr;
    auto key = std::make_pair(path, pixelSize);
    auto& cache = strongCache();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    auto face = std::make_unique<Face>();
    face->bytes = fontBytes(path);
    const unsigned char* data = face->bytes ? face->bytes->data() : nullptr;
    const int offset = data ? stbtt_GetFontOffsetForIndex(data, 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&face->info, data, offset)) {
        static std::set<std::string>* reported = new std::set<std::string>();
        if (reported->insert(path).second) log("text: cannot open font %s", path.c_str());
        return nullptr;
    }
    face->scale = stbtt_ScaleForMappingEmToPixels(&face->info, static_cast<float>(pixelSize));
    std::shared_ptr<Font> font(new Font(std::move(face), pixelSize));
    cache[key] = font;
    return font;
}

bool Font::hasGlyph(char32_t codepoint) const {
    return stbtt_FindGlyphIndex(&face_->info, static_cast<int>(codepoint)) != 0;
}

const Glyph& Font::glyph(char32_t codepoint) {
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    stbtt_fontinfo* info = &face_->info;
    const float s = face_->scale;
    // Index 0 is the font's missing-glyph box, as FreeType draws it.
    const int index = stbtt_FindGlyphIndex(info, static_cast<int>(codepoint));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(info, index, &advance, &bearing);
    g.advance = std::round(advance * s);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(info, index, s, s, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    g.left = x0;
    g.top = -y0;
    if (w > 0 && h > 0 && !stbtt_IsGlyphEmpty(info, index)) {
        std::vector<uint8_t> bitmap(static_cast<size_t>(w) * h);
        stbtt_MakeGlyphBitmap(info, bitmap.data(), w, h, w, s, s, index);
        GlyphAtlas::Slot slot =
            GlyphAtlas::shared().insert(w, h, bitmap.data(), w, this, codepoint);
        if (slot.page >= 0) {
            g.width = w;
            g.height = h;
            g.page = slot.page;
            g.atlasX = slot.x;
            g.atlasY = slot.y;
        }
    }
    return glyphs_.emplace(codepoint, g).first->second;
}

void Font::redrawGlyph(uint32_t key, uint8_t* out, int pitch, int w, int h) {
    stbtt_fontinfo* info = &face_->info;
    const float s = face_->scale;
    const int index = stbtt_FindGlyphIndex(info, static_cast<int>(key));
    stbtt_MakeGlyphBitmap(info, out, w, h, pitch, s, s, index);
}

}  // namespace mv
