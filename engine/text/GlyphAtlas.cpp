/*
 * Packs glyph bitmaps onto pages in shelves and records, per page, which rectangles are new and
 * how to draw each glyph again. An insert finds room, adds the glyph to the page's permanent list,
 * then queues a copy of its bitmap for the renderer. The renderer either drains that queue with
 * takeNewGlyphs, or calls drawPage and then forgetNewGlyphs so the same glyphs are not sent twice.
 * Placed glyphs never move or leave, so a slot stays valid for the atlas's life.
 */
#include "engine/text/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace mv {

namespace {
constexpr int kGutter = 1;

void copyRows(uint8_t* to, size_t toPitch, const uint8_t* from, size_t fromPitch, int w, int h) {
    for (int row = 0; row < h; ++row)
        std::memcpy(to + static_cast<size_t>(row) * toPitch,
                    from + static_cast<size_t>(row) * fromPitch, static_cast<size_t>(w));
}
}  // namespace

GlyphAtlas::GlyphAtlas(int pageSize) : pageSize_(pageSize > 16 ? pageSize : 16) {}

GlyphAtlas& GlyphAtlas::shared() {
    static GlyphAtlas* atlas = new GlyphAtlas();
    return *atlas;
}

// Doubles until the shelf fits: from 64, a need of 150 goes through 128 to 256. The cap keeps a
// page from growing taller than it is wide.
void GlyphAtlas::grow(Page& page, int neededHeight) {
    int height = page.info.height;
    while (height < neededHeight && height < pageSize_) height *= 2;
    height = std::min(height, pageSize_);
    if (height == page.info.height) return;
    // Rows run from the top down, so new rows go at the end and every glyph keeps its place.
    page.info.height = height;
    ++page.info.version;
}

// With the gutter, a 10 x 20 glyph needs 11 x 21, so it takes the first shelf 21 to 42 high with
// 11 columns left. Failing that, it opens a new shelf exactly 21 high.
bool GlyphAtlas::placeOn(size_t pageIndex, int w, int h, Slot& out) {
    Page& page = *pages_[pageIndex];
    const int needW = w + kGutter;
    const int needH = h + kGutter;
    // Shelf packing: glyphs of one label are of similar height, so a shelf that is not much
    // taller than the glyph wastes little.
    for (Shelf& shelf : page.shelves) {
        if (needH <= shelf.height && shelf.height <= needH * 2 &&
            shelf.nextX + needW <= pageSize_) {
            out = {static_cast<int>(pageIndex), shelf.nextX, shelf.y};
            shelf.nextX += needW;
            return true;
        }
    }
    // Tested before anything changes, so a page that refuses a glyph is left as it was.
    if (page.nextShelfY + needH > pageSize_ || needW > pageSize_) return false;
    grow(page, page.nextShelfY + needH);
    page.shelves.push_back({page.nextShelfY, needH, needW});
    out = {static_cast<int>(pageIndex), 0, page.nextShelfY};
    page.nextShelfY += needH;
    return true;
}

// The queue may hold a quarter of the page's current area: 16384 bytes for a 1024 x 64 page. Past
// that it is dropped, and nothing more is queued until forgetNewGlyphs resets the flag.
void GlyphAtlas::noteNew(Page& page, const Slot& slot, int w, int h, const uint8_t* rows,
                         int pitch) {
    if (page.freshOverflowed || !rows) return;
    const size_t bytes = static_cast<size_t>(w) * h;
    const size_t limit = static_cast<size_t>(page.info.width) * page.info.height / 4;
    if (page.freshBits.size() + bytes > limit) {
        // A whole screen of new text at once: drawn again whole rather than held twice over.
        page.freshOverflowed = true;
        std::vector<Page::Fresh>().swap(page.fresh);
        std::vector<uint8_t>().swap(page.freshBits);
        return;
    }
    const size_t offset = page.freshBits.size();
    page.freshBits.resize(offset + bytes);
    copyRows(page.freshBits.data() + offset, static_cast<size_t>(w), rows,
             static_cast<size_t>(pitch), w, h);
    page.fresh.push_back({slot.x, slot.y, w, h, offset});
}

GlyphAtlas::Slot GlyphAtlas::insert(int w, int h, const uint8_t* rows, int pitch,
                                    GlyphSource* source, uint32_t key) {
    Slot slot;
    // The gutter counts against the page, so with 1024-pixel pages the largest side accepted is
    // 1023.
    if (w < 0 || h < 0 || w + kGutter > pageSize_ || h + kGutter > pageSize_) return slot;
    bool placed = false;
    for (size_t i = 0; i < pages_.size() && !placed; ++i) placed = placeOn(i, w, h, slot);
    if (!placed) {
        auto page = std::make_unique<Page>();
        page->info.width = pageSize_;
        page->info.height = std::min(kFirstPageHeight, pageSize_);
        pages_.push_back(std::move(page));
        placed = placeOn(pages_.size() - 1, w, h, slot);
        if (!placed) return Slot{};
    }
    Page& page = *pages_[static_cast<size_t>(slot.page)];
    Placed glyph{slot.x, slot.y, w, h, source, key};
    // An offset rather than a pointer, because `kept` may move its storage as it grows.
    if (!source) {
        // Nothing can draw it again: its bitmap stays here.
        glyph.key = static_cast<uint32_t>(page.kept.size());
        page.kept.resize(page.kept.size() + static_cast<size_t>(w) * h, 0);
        if (rows)
            copyRows(page.kept.data() + glyph.key, static_cast<size_t>(w), rows,
                     static_cast<size_t>(pitch), w, h);
    }
    page.glyphs.push_back(glyph);
    noteNew(page, slot, w, h, rows, pitch);
    // Growing the page has already bumped the version once, so one insert may advance it by two;
    // compare versions for difference, not by step.
    ++page.info.version;
    return slot;
}

// The row pointers lead into freshBits and die when this returns, so `take` must use or copy them
// at once, and must not insert into this page.
bool GlyphAtlas::takeNewGlyphs(size_t index, const std::function<void(const NewGlyph&)>& take) {
    if (index >= pages_.size()) return false;
    Page& page = *pages_[index];
    const bool kept = !page.freshOverflowed;
    if (kept)
        for (const Page::Fresh& f : page.fresh)
            take(NewGlyph{f.x, f.y, f.w, f.h, page.freshBits.data() + f.offset});
    forgetNewGlyphs(index);
    return kept;
}

void GlyphAtlas::forgetNewGlyphs(size_t index) {
    if (index >= pages_.size()) return;
    Page& page = *pages_[index];
    page.freshOverflowed = false;
    page.fresh.clear();
    // clear() keeps the capacity, so a large buffer is released by the swap below.
    page.freshBits.clear();
    // What a burst of new text needed goes back once it has been taken.
    if (page.freshBits.capacity() > 64 * 1024) {
        std::vector<uint8_t>().swap(page.freshBits);
        std::vector<Page::Fresh>().swap(page.fresh);
    }
}

void GlyphAtlas::drawPage(size_t index, std::vector<uint8_t>& out) const {
    out.clear();
    if (index >= pages_.size()) return;
    const Page& page = *pages_[index];
    const auto pitch = static_cast<size_t>(page.info.width);
    // Zeroed first, so gutters, and glyphs whose source draws nothing, stay transparent.
    out.assign(pitch * static_cast<size_t>(page.info.height), 0);
    for (const Placed& g : page.glyphs) {
        uint8_t* at = out.data() + static_cast<size_t>(g.y) * pitch + static_cast<size_t>(g.x);
        if (g.source) {
            g.source->redrawGlyph(g.key, at, static_cast<int>(pitch), g.w, g.h);
        } else {
            copyRows(at, pitch, page.kept.data() + g.key, static_cast<size_t>(g.w), g.w, g.h);
        }
    }
}

}  // namespace mv
