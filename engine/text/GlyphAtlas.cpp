#include "engine/text/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace mv {

namespace {
constexpr int kGutter = 1;
}

GlyphAtlas::GlyphAtlas(int pageSize) : pageSize_(pageSize > 16 ? pageSize : 16) {}

GlyphAtlas& GlyphAtlas::shared() {
    static GlyphAtlas* atlas = new GlyphAtlas();
    return *atlas;
}

void GlyphPage::markDirty(int x0, int y0, int x1, int y1) {
    if (dirtyX0 >= dirtyX1 || dirtyY0 >= dirtyY1) {
        dirtyX0 = x0;
        dirtyY0 = y0;
        dirtyX1 = x1;
        dirtyY1 = y1;
        return;
    }
    dirtyX0 = std::min(dirtyX0, x0);
    dirtyY0 = std::min(dirtyY0, y0);
    dirtyX1 = std::max(dirtyX1, x1);
    dirtyY1 = std::max(dirtyY1, y1);
}

void GlyphAtlas::grow(GlyphPage& page, int neededHeight) {
    int height = page.height;
    while (height < neededHeight && height < pageSize_) height *= 2;
    height = std::min(height, pageSize_);
    if (height == page.height) return;
    // Rows run from the top down, so new rows go at the end and every glyph keeps its place.
    page.coverage.resize(static_cast<size_t>(page.width) * height, 0);
    page.height = height;
    page.markDirty(0, 0, page.width, page.height);
    ++page.version;
}
bool GlyphAtlas::placeOn(size_t pageIndex, int w, int h, Slot& out) {
    PageState& st = states_[pageIndex];
    const int needW = w + kGutter;
    const int needH = h + kGutter;
    // Shelf packing: glyphs of one label are of similar height, so a shelf that is not much
    // taller than the glyph wastes little.
    for (Shelf& shelf : st.shelves) {
        if (needH <= shelf.height && shelf.height <= needH * 2 &&
            shelf.nextX + needW <= pageSize_) {
            out = {static_cast<int>(pageIndex), shelf.nextX, shelf.y};
            shelf.nextX += needW;
            return true;
        }
    }
    if (st.nextShelfY + needH > pageSize_ || needW > pageSize_) return false;
    grow(*pages_[pageIndex], st.nextShelfY + needH);
    st.shelves.push_back({st.nextShelfY, needH, needW});
    out = {static_cast<int>(pageIndex), 0, st.nextShelfY};
    st.nextShelfY += needH;
    return true;
}

GlyphAtlas::Slot GlyphAtlas::insert(int w, int h, const uint8_t* rows, int pitch) {
    Slot slot;
    if (w < 0 || h < 0 || w + kGutter > pageSize_ || h + kGutter > pageSize_) return slot;
    bool placed = false;
    for (size_t i = 0; i < pages_.size() && !placed; ++i) placed = placeOn(i, w, h, slot);
    if (!placed) {
        auto page = std::make_unique<GlyphPage>();
        page->width = pageSize_;
        page->height = std::min(kFirstPageHeight, pageSize_);
        page->coverage.assign(static_cast<size_t>(page->width) * page->height, 0);
        page->markDirty(0, 0, page->width, page->height);
        pages_.push_back(std::move(page));
        states_.emplace_back();
        placed = placeOn(pages_.size() - 1, w, h, slot);
        if (!placed) return Slot{};
    }
    GlyphPage& page = *pages_[static_cast<size_t>(slot.page)];
    for (int row = 0; row < h && rows; ++row) {
        const uint8_t* src = rows + static_cast<ptrdiff_t>(row) * pitch;
        std::memcpy(&page.coverage[static_cast<size_t>(slot.y + row) * pageSize_ + slot.x], src,
                    static_cast<size_t>(w));
    }
    page.markDirty(slot.x, slot.y, slot.x + w, slot.y + h);
    ++page.version;
    return slot;
}

}  // namespace mv
