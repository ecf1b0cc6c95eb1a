#pragma once
// Pages of rasterised glyphs in CPU memory. Each page is a square of 8-bit coverage values; a
// renderer turns a page into a texture and uploads it again whenever the page's version moves on
// (a new glyph was drawn into it).

#include <cstdint>
#include <memory>
#include <vector>

namespace mv {

struct GlyphPage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;  // width * height, row 0 at the top
    uint32_t version = 0;           // bumped on every change of the pixels
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(int pageSize = 1024);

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

    int pageSize_;
    std::vector<std::unique_ptr<GlyphPage>> pages_;
    std::vector<PageState> states_;
};

}  // namespace mv
