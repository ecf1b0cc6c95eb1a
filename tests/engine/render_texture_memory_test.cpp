// What textures and glyph pages keep in memory: image files decode only when their pixels are
// asked for and can let them go again; glyph pages and render targets keep no pixels at all
// (the backend's copy is the only one); glyph pages grow to what their glyphs need, hand over
// only their new glyphs and draw themselves again whole from their fonts.

#include <gtest/gtest.h>

#include <stb_image.h>
#include <stb_image_write.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/PngRows.h"
#include "engine/scene/Texture.h"
#include "engine/scene/TextureCache.h"
#include "engine/text/GlyphAtlas.h"
#include "platform_temp_dir.h"

// stb_image_write's in-memory PNG writer (the library declares it with its implementation).
extern "C" unsigned char* stbi_write_png_to_mem(const unsigned char* pixels, int stride, int x,
                                                int y, int n, int* length);

namespace {

// A 3 x 2 PNG: an opaque red row over a half-transparent white one.
std::string writePng(const platform_test::TempDir& dir, const char* name, uint8_t secondAlpha) {
    const uint8_t rgba[] = {255, 0,   0,   255,         255, 0,   0,   255,
                            255, 0,   0,   255,         255, 255, 255, secondAlpha,
                            255, 255, 255, secondAlpha, 255, 255, 255, secondAlpha};
    const std::string path = dir.file(name);
    EXPECT_TRUE(stbi_write_png(path.c_str(), 3, 2, 4, rgba, 3 * 4));
    return path;
}

TEST(TextureMemory, AnImageFileDecodesOnDemandAndAgainAfterLettingItsPixelsGo) {
    platform_test::TempDir dir;
    mv::RefPtr<mv::Texture> t = mv::Texture::createFromFile(writePng(dir, "a.png", 128));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getPixelsWide(), 3);  // the size comes from the header...
    EXPECT_EQ(t->getPixelsHigh(), 2);
    EXPECT_FALSE(t->holdsPixels());  // ...and nothing is decoded until asked

    const std::vector<uint8_t> first = t->getPixels();
    ASSERT_EQ(first.size(), 3u * 2 * 4);
    EXPECT_EQ(first[12 + 0], 128);  // premultiplied: white at half alpha
    EXPECT_EQ(first[12 + 3], 128);
    EXPECT_FALSE(t->isOpaque());

    t->releasePixels();
    EXPECT_FALSE(t->holdsPixels());
    EXPECT_EQ(t->getPixels(), first);  // decoded again from the file, the same
    mv::AutoreleasePool::current().drain();
}

TEST(TextureMemory, DecodingAheadGivesTheSamePixelsAndOpacity) {
    platform_test::TempDir dir;
    const std::string path = writePng(dir, "b.png", 255);
    mv::RefPtr<mv::Texture> lazy = mv::Texture::createFromFile(path);
    mv::Texture::setDecodeAhead(true);
    mv::RefPtr<mv::Texture> ahead = mv::Texture::createFromFile(path);
    mv::Texture::setDecodeAhead(false);
    ASSERT_TRUE(lazy && ahead);
    EXPECT_TRUE(ahead->holdsPixels());  // decoding (or decoded) on a worker already
    EXPECT_EQ(ahead->getPixels(), lazy->getPixels());
    EXPECT_TRUE(ahead->isOpaque());
    mv::AutoreleasePool::current().drain();
}

// Decoded ahead and never drawn: once nothing but the cache holds the image, its pixels may go;
// drawn later, it decodes from its file the same.
TEST(TextureMemory, PixelsDecodedAheadAndNeverDrawnGoWhenNothingHoldsTheImage) {
    platform_test::TempDir dir;
    const std::string held = writePng(dir, "held.png", 255),
                      unused = writePng(dir, "unused.png", 64);
    mv::TextureCache* cache = mv::TextureCache::getInstance();
    mv::Texture::setDecodeAhead(true);
    mv::RefPtr<mv::Texture> inUse = cache->addImage(held);
    mv::Texture* idle = cache->addImage(unused);
    mv::Texture::setDecodeAhead(false);
    ASSERT_TRUE(inUse && idle);
    mv::AutoreleasePool::current().drain();
    const std::vector<uint8_t> expected =
        mv::RefPtr<mv::Texture>(mv::Texture::createFromFile(unused))->getPixels();
    inUse->getPixels();  // drawn: its pixels are its own now
    // A decode still running is left alone: tried until the idle one has finished.
    for (int tries = 0; tries < 200 && idle->holdsPixels(); ++tries) {
        cache->letUnusedDecodesGo(nullptr);
        if (idle->holdsPixels()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(idle->holdsPixels());
    EXPECT_TRUE(inUse->holdsPixels());
    EXPECT_EQ(idle->getPixels(), expected);
    cache->removeTexture(idle);
    cache->removeTexture(inUse.get());
    mv::AutoreleasePool::current().drain();
}

// Our own images are read a row at a time: every filter a PNG writer picks, RGBA and RGB, gives
// exactly the pixels of the general decoder (or those premultiplied, as textures keep them);
// anything else, or a damaged file, is left to it.
TEST(PngRows, RowByRowGivesTheGeneralDecodersPixels) {
    const int w = 37, h = 23;
    for (int channels : {4, 3}) {
        std::vector<uint8_t> source(size_t(w) * h * channels);
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = uint8_t((i * 7919u + (i / 11) * 31u) ^ (i % 5 == 0 ? 0xff : 0));
        int length = 0;
        unsigned char* png =
            stbi_write_png_to_mem(source.data(), w * channels, w, h, channels, &length);
        ASSERT_TRUE(png);
        int sw = 0, sh = 0, sc = 0;
        unsigned char* general = stbi_load_from_memory(png, length, &sw, &sh, &sc, 4);
        ASSERT_TRUE(general);
        std::vector<uint8_t> rows;
        ASSERT_TRUE(mv::decodePngRows(png, size_t(length), w, h, rows)) << channels;
        ASSERT_EQ(rows.size(), size_t(w) * h * 4);
        EXPECT_EQ(std::memcmp(rows.data(), general, rows.size()), 0) << channels;
        // Premultiplied as it goes: the pixels a texture keeps, and whether all are opaque.
        std::vector<uint8_t> premultiplied(general, general + rows.size());
        bool opaque = true;
        for (size_t i = 0; i < premultiplied.size(); i += 4) {
            const unsigned a = premultiplied[i + 3];
            opaque = opaque && a == 255;
            for (size_t k = 0; k < 3; ++k)
                premultiplied[i + k] = uint8_t(premultiplied[i + k] * a / 255u);
        }
        bool saidOpaque = !opaque;
        ASSERT_TRUE(mv::decodePngRows(png, size_t(length), w, h, rows, nullptr, &saidOpaque));
        EXPECT_TRUE(rows == premultiplied) << channels;
        EXPECT_EQ(saidOpaque, opaque) << channels;
        EXPECT_EQ(opaque, channels == 3);
        EXPECT_FALSE(mv::decodePngRows(png, size_t(length), w + 1, h, rows));  // not the size asked
        for (int cut = 0; cut < length; cut += 7) {
            EXPECT_FALSE(mv::decodePngRows(png, size_t(cut), w, h, rows)) << cut;
            EXPECT_TRUE(rows.empty());
        }
        stbi_image_free(general);
        std::free(png);
    }
    // Rows of one colour each, half transparent: one column, premultiplied too.
    {
        const int cw = 9, ch = 4;
        std::vector<uint8_t> source(size_t(cw) * ch * 4);
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) {
                uint8_t* p = source.data() + (size_t(y) * cw + x) * 4;
                p[0] = uint8_t(200 - y * 40);
                p[1] = 100;
                p[2] = uint8_t(y * 60);
                p[3] = 128;
            }
        int length = 0;
        unsigned char* png = stbi_write_png_to_mem(source.data(), cw * 4, cw, ch, 4, &length);
        ASSERT_TRUE(png);
        std::vector<uint8_t> rows;
        bool column = false, opaque = true;
        ASSERT_TRUE(mv::decodePngRows(png, size_t(length), cw, ch, rows, &column, &opaque));
        EXPECT_TRUE(column);
        EXPECT_FALSE(opaque);
        ASSERT_EQ(rows.size(), size_t(ch) * 4);
        for (int y = 0; y < ch; ++y) {
            const uint8_t* p = source.data() + size_t(y) * cw * 4;
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(rows[size_t(y) * 4 + k], uint8_t(p[k] * 128u / 255u)) << y << " " << k;
            EXPECT_EQ(rows[size_t(y) * 4 + 3], 128);
        }
        std::free(png);
    }
    // Grey (colour type 0) is not one of ours.
    const uint8_t grey[4] = {0, 85, 170, 255};
    int length = 0;
    unsigned char* png = stbi_write_png_to_mem(grey, 2, 2, 2, 1, &length);
    std::vector<uint8_t> rows;
    EXPECT_FALSE(mv::decodePngRows(png, size_t(length), 2, 2, rows));
    std::free(png);
}

TEST(TextureMemory, MadePixelsStayAndARegionUpdateReportsJustItsRectangle) {
    mv::RefPtr<mv::Texture> t =
        mv::Texture::createFromPixels(4, 4, std::vector<uint8_t>(4 * 4 * 4, 0), "made");
    ASSERT_TRUE(t);
    int x, y, w, h;
    EXPECT_FALSE(t->takeChangedRegion(x, y, w, h));  // new: the whole texture, not a region
    t->releasePixels();
    EXPECT_TRUE(t->holdsPixels());  // no file to decode them from: they stay

    const uint64_t version = t->getVersion();
    t->updateRegion(1, 2, 2, 1, std::vector<uint8_t>(2 * 4, 255));
    t->updateRegion(3, 3, 1, 1, std::vector<uint8_t>(4, 255));
    EXPECT_GT(t->getVersion(), version);
    ASSERT_TRUE(t->takeChangedRegion(x, y, w, h));
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{1, 2, 3, 2}));  // both, joined
    EXPECT_EQ(t->getPixels()[(2 * 4 + 1) * 4 + 3], 255);
    EXPECT_FALSE(t->takeChangedRegion(x, y, w, h));  // taken

    t->updateRegion(3, 3, 2, 1, std::vector<uint8_t>(2 * 4, 255));  // past the edge: ignored
    EXPECT_FALSE(t->takeChangedRegion(x, y, w, h));
    mv::AutoreleasePool::current().drain();
}

// The new glyphs a page hands over, each as its rectangle and the value of its first pixel.
std::vector<std::vector<int>> takeNew(mv::GlyphAtlas& atlas, size_t page, bool* kept = nullptr) {
    std::vector<std::vector<int>> out;
    const bool k = atlas.takeNewGlyphs(page, [&](const mv::GlyphAtlas::NewGlyph& g) {
        out.push_back({g.x, g.y, g.w, g.h, g.rows[0]});
    });
    if (kept) *kept = k;
    return out;
}

TEST(GlyphPages, APageGrowsToItsGlyphsAndHandsOverJustTheNewOnes) {
    mv::GlyphAtlas atlas(256);
    const std::vector<uint8_t> glyph(20 * 30, 200);
    const mv::GlyphAtlas::Slot a = atlas.insert(20, 30, glyph.data(), 20);
    ASSERT_EQ(a.page, 0);
    const mv::GlyphPage& page = atlas.page(0);
    EXPECT_EQ(page.width, 256);
    EXPECT_EQ(page.height, mv::GlyphAtlas::kFirstPageHeight);  // not a whole square for one glyph
    EXPECT_EQ(takeNew(atlas, 0), (std::vector<std::vector<int>>{{a.x, a.y, 20, 30, 200}}));
    EXPECT_TRUE(takeNew(atlas, 0).empty());  // taken: the atlas holds its bitmap no longer

    const uint32_t version = page.version;
    const mv::GlyphAtlas::Slot b = atlas.insert(20, 30, glyph.data(), 20);  // same shelf
    EXPECT_GT(page.version, version);
    EXPECT_EQ(takeNew(atlas, 0), (std::vector<std::vector<int>>{{b.x, b.y, 20, 30, 200}}));

    // Shelves below the first, a frame's new glyph taken each time: the page doubles, every
    // glyph keeps its place and pixels.
    const std::vector<uint8_t> wide(100 * 40, 90);
    for (int i = 0; i < 8; ++i) {
        const mv::GlyphAtlas::Slot w = atlas.insert(100, 40, wide.data(), 100);
        EXPECT_EQ(takeNew(atlas, 0), (std::vector<std::vector<int>>{{w.x, w.y, 100, 40, 90}}));
    }
    EXPECT_GT(page.height, mv::GlyphAtlas::kFirstPageHeight);
    EXPECT_EQ(page.height & (page.height - 1), 0);  // a power of two
    EXPECT_LE(page.height, 256);
    std::vector<uint8_t> whole;
    atlas.drawPage(0, whole);
    ASSERT_EQ(whole.size(), static_cast<size_t>(page.width) * page.height);
    EXPECT_EQ(whole[static_cast<size_t>(a.y) * page.width + a.x], 200);
    EXPECT_EQ(whole[static_cast<size_t>(b.y + 29) * page.width + b.x + 19], 200);
    EXPECT_EQ(whole[static_cast<size_t>(a.y + 30) * page.width + a.x], 0);  // the gutter
    EXPECT_EQ(whole[static_cast<size_t>(page.height - 1) * page.width], 0);
}

// A font stand-in: glyph `key` is every pixel key + its row.
class RowSource : public mv::GlyphSource {
public:
    void redrawGlyph(uint32_t key, uint8_t* out, int pitch, int w, int h) override {
        ++redrawn;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out[y * pitch + x] = static_cast<uint8_t>(key + y);
    }
    int redrawn = 0;
};

// The page's picture is made again from its glyphs' sources; a burst of new glyphs too large to
// hold (a quarter of the page) is let go, and the page is then drawn whole instead.
TEST(GlyphPages, AWholePageIsDrawnAgainFromItsSourcesAndABurstTooLargeToHoldIsLetGo) {
    mv::GlyphAtlas atlas(128);  // a quarter of it: 4,096 bytes at most
    RowSource font;
    std::vector<uint8_t> bitmap(10 * 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 10; ++x) bitmap[y * 10 + x] = static_cast<uint8_t>(40 + y);
    const mv::GlyphAtlas::Slot s = atlas.insert(10, 12, bitmap.data(), 10, &font, 40);
    EXPECT_EQ(font.redrawn, 0);  // its first bitmap is the one it gave
    EXPECT_EQ(takeNew(atlas, 0), (std::vector<std::vector<int>>{{s.x, s.y, 10, 12, 40}}));

    std::vector<uint8_t> whole;
    atlas.drawPage(0, whole);
    EXPECT_EQ(font.redrawn, 1);
    const int width = atlas.page(0).width;
    for (int y = 0; y < 12; ++y) EXPECT_EQ(whole[(s.y + y) * width + s.x + 9], 40 + y) << y;

    const std::vector<uint8_t> big(30 * 30, 7);
    for (int i = 0; i < 5; ++i) atlas.insert(30, 30, big.data(), 30, &font, 100);  // 4,500 bytes
    EXPECT_EQ(atlas.page(0).height, 128);
    bool kept = true;
    EXPECT_TRUE(takeNew(atlas, 0, &kept).empty());
    EXPECT_FALSE(kept);  // only a whole drawing gives them now
    atlas.drawPage(0, whole);
    EXPECT_EQ(font.redrawn, 1 + 6);  // every glyph again, the first one too
    kept = false;
    takeNew(atlas, 0, &kept);
    EXPECT_TRUE(kept);  // a fresh start after the whole drawing
}

TEST(TextureMemory, CoverageAndBlankTexturesKeepNoPixels) {
    struct Source : mv::CoverageSource {
        void drawCoverage(std::vector<uint8_t>& out) override { out.assign(8 * 4, 9); }
        bool takeChanges(const std::function<void(const Change&)>&) override { return false; }
        void forgetChanges() override {}
    } source;
    mv::RefPtr<mv::Texture> coverage = mv::Texture::createCoverage(8, 4, &source, "page");
    mv::RefPtr<mv::Texture> blank = mv::Texture::createBlank(8, 4, "target");
    ASSERT_TRUE(coverage && blank);
    EXPECT_FALSE(coverage->holdsPixels());
    EXPECT_FALSE(blank->holdsPixels());
    EXPECT_EQ(coverage->coverageSource(), &source);
    EXPECT_EQ(blank->coverageSource(), nullptr);
    const uint64_t version = coverage->getVersion();
    coverage->coverageChanged(8, 8);  // the page grew
    EXPECT_GT(coverage->getVersion(), version);
    EXPECT_EQ(coverage->getPixelsHigh(), 8);
    EXPECT_FALSE(mv::Texture::createBlank(0, 4, "none"));
    EXPECT_FALSE(mv::Texture::createCoverage(8, 4, nullptr, "none"));
    mv::AutoreleasePool::current().drain();
}

}  // namespace
