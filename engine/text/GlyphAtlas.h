#pragma once
// Pages of rasterised glyphs, shared by every font and size (shared()). The atlas places glyphs
// and remembers where each one is and who can draw it again; it keeps no picture of a page. A
// page is as wide as the page size and only as tall as its glyphs need: it starts low and
// doubles its height (up to a square) when a new shelf does not fit.
//
// A renderer keeps the only copy of a page's pixels (its texture). It takes the glyphs placed
// since it last looked (takeNewGlyphs: their bitmaps are held only until then) and sends just
// those rectangles; when it needs the whole page (the first time, a new height, a new GL
// context) drawPage rasterises every glyph on it again. The page's version moves on with every
// change.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace mv {

// Whatever placed a glyph and can rasterise it again, pixel for pixel (a font).
class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    // Rasterises glyph `key` again into w x h bytes of coverage at out (pitch bytes a row), the
    // bitmap it first gave the atlas.
    virtual void redrawGlyph(uint32_t key, uint8_t* out, int pitch, int w, int h) = 0;
};

struct GlyphPage {
    int width = 0;
    int height = 0;
    uint32_t version = 0;  // bumped on every change of the pixels or the height
};

class GlyphAtlas {
public:
    // The lowest a page starts; heights stay powers of two.
    static constexpr int kFirstPageHeight = 64;

    explicit GlyphAtlas(int pageSize = 1024);

    // The atlas every font draws into.
    static GlyphAtlas& shared();

    struct Slot {
        int page = -1;
        int x = 0;
        int y = 0;
    };

    // Finds room for a w x h bitmap (plus a one-pixel gutter so neighbours never bleed into a
    // sampled edge) and notes it as new. A bitmap larger than a page gets no slot (page -1).
    // With a source, the glyph is drawn again by source->redrawGlyph(key, ...) when its page is
    // drawn whole (the source must outlive the atlas's use of it); without one the atlas keeps
    // the bitmap itself.
    Slot insert(int w, int h, const uint8_t* rows, int pitch, GlyphSource* source = nullptr,
                uint32_t key = 0);

    int pageSize() const { return pageSize_; }
    size_t pageCount() const { return pages_.size(); }
    const GlyphPage& page(size_t index) const { return pages_[index]->info; }

    // One glyph placed since the last takeNewGlyphs: w bytes a row, h rows at `rows`.
    struct NewGlyph {
        int x, y, w, h;
        const uint8_t* rows;
    };
    // Hands over the glyphs placed on page `index` since the last call (or the last
    // forgetNewGlyphs) and forgets their bitmaps. False, handing over nothing, when they were too
    // many to keep (a quarter of the page's pixels) and only drawPage gives them now.
    bool takeNewGlyphs(size_t index, const std::function<void(const NewGlyph&)>& take);
    // The glyphs placed so far are in whatever drew the page whole: none is new any more.
    void forgetNewGlyphs(size_t index);
    // Every glyph of page `index` drawn again into out: width * height bytes of coverage, row 0
    // at the top, zero between glyphs.
    void drawPage(size_t index, std::vector<uint8_t>& out) const;

private:
    struct Shelf {
        int y;
        int height;
        int nextX;
    };
    struct Placed {
        int x, y, w, h;
        GlyphSource* source;
        uint32_t key;  // the source's key, or the offset of the kept bitmap in `kept`
    };
    struct Page {
        GlyphPage info;
        std::vector<Shelf> shelves;
        int nextShelfY = 0;
        std::vector<Placed> glyphs;
        std::vector<uint8_t> kept;  // bitmaps of glyphs without a source
        // Glyphs not yet taken by the renderer: their rectangles and bitmaps, one after another.
        struct Fresh {
            int x, y, w, h;
            size_t offset;  // of its bitmap in freshBits
        };
        std::vector<Fresh> fresh;
        std::vector<uint8_t> freshBits;
        bool freshOverflowed = false;  // too many to keep: the page must be drawn whole
    };

    bool placeOn(size_t pageIndex, int w, int h, Slot& out);
    void grow(Page& page, int neededHeight);
    void noteNew(Page& page, const Slot& slot, int w, int h, const uint8_t* rows, int pitch);

    int pageSize_;
    std::vector<std::unique_ptr<Page>> pages_;
};

}  // namespace mv
