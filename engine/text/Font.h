#pragma once
// A font face at one pixel size, read with FreeType. Glyphs are rasterised the first time they
// are asked for and kept in the font's own glyph atlas. Font sizes are in design points: the
// game draws text at the size it names, whatever the window's pixel density.

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/text/GlyphAtlas.h"

namespace mv {

struct Glyph {
    float advance = 0;  // pen movement to the next glyph
    int left = 0;       // bitmap's left edge from the pen position
    int top = 0;        // bitmap's top edge above the baseline
    int width = 0;      // bitmap size in pixels (0 for blanks)
    int height = 0;
    int page = -1;   // atlas page, -1 when the glyph has no bitmap
    int atlasX = 0;  // bitmap's top-left corner in the page
    int atlasY = 0;
};

class Font : public GlyphSource {
public:
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Opens `path` (a real file path; a font collection opens its first face) at `pixelSize`.
    // Fonts are shared: the same path and size give the same object. Null when the file cannot
    // be read as a font; that is logged once per path.
    static std::shared_ptr<Font> open(const std::string& path, int pixelSize);

    int pixelSize() const { return pixelSize_; }
    float ascender() const { return ascender_; }    // above the baseline, positive
    float descender() const { return descender_; }  // below the baseline, negative
    float lineHeight() const { return lineHeight_; }
    bool hasGlyph(char32_t codepoint) const;

    // The glyph of a code point (the font's missing-glyph box when it has none), rasterised.
    const Glyph& glyph(char32_t codepoint);
    // The atlas its glyphs live in: one for every font and size (GlyphAtlas::shared()).
    const GlyphAtlas& atlas() const { return GlyphAtlas::shared(); }
    // Rasterises the glyph of code point `key` again, as glyph() first gave it to the atlas
    // (its page is being drawn whole: a new GL context, a taller page). Fonts are kept for the
    // whole run, so the atlas may always ask.
    void redrawGlyph(uint32_t key, uint8_t* out, int pitch, int w, int h) override;

private:
    struct Face;
    Font(std::unique_ptr<Face> face, int pixelSize);

    std::unique_ptr<Face> face_;
    int pixelSize_;
    float ascender_ = 0;
    float descender_ = 0;
    float lineHeight_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
};

// Decodes UTF-8; a malformed byte becomes U+FFFD, so no text is ever refused.
std::u32string utf8ToCodepoints(const std::string& text);
// The same into `out`, reusing its storage.
void utf8ToCodepoints(const std::string& text, std::u32string& out);

}  // namespace mv
