#pragma once
// Pages of rasterised glyphs in CPU memory, shared by every font and size (shared()). A page is a
// strip of 8-bit coverage values as wide as the page size and only as tall as its glyphs need: it
// starts low and doubles its height (up to a square) when a new shelf does not fit. A renderer
// turns a page into a texture; the page's version moves on with every change, and its dirty
// rectangle says which pixels changed since the texture last took them, so only those travel.

#include <cstdint>
#include <memory>
#include <vector>

namespace mv {

struct GlyphPage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;  // width * height, row 0 at the top
    uint32_t version = 0;           // bumped on every change of the pixels
    // Changed since the last takeDirty(): [x0, x1) x [y0, y1); empty when x0 >= x1. A change of
    // height marks the whole page.
    // Its one reader (the text's page texture) clears it once it has taken the pixels.
    mutable int dirtyX0 = 0, dirtyY0 = 0, dirtyX1 = 0, dirtyY1 = 0;

    void markDirty(int x0, int y0, int x1, int y1);
    bool isDirty() const { return dirtyX0 < dirtyX1 && dirtyY0 < dirtyY1; }
    void clearDirty() const { dirtyX0 = dirtyY0 = dirtyX1 = dirtyY1 = 0; }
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
    // sampled edge) and copies it in. A bitmap larger than a page gets no slot (page -1).
    Slot insert(int w, int h, const uint8_t* rows, int pitch);

    int pageSize() const { return pageSize_; }
    size_t pageCount() const { return pages_.size(); }
    const GlyphPage& page(size_t index) const { return *pages_[index]; }

private:
    struct Shelf {
        int y;
        int height;
        int nextX;
    };
    struct PageState {
        std::vector<Shelf> shelves;
        int nextShelfY = 0;
    };

    bool placeOn(size_t pageIndex, int w, int h, Slot& out);
    void grow(GlyphPage& page, int neededHeight);

    int pageSize_;
    std::vector<std::unique_ptr<GlyphPage>> pages_;
    std::vector<PageState> states_;
};

}  // namespace mv
