// What textures and glyph pages keep in memory: image files decode only when their pixels are
// asked for and can let them go again; glyph pages grow to what their glyphs need and say which
// rectangle changed.

#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Texture.h"
#include "engine/text/GlyphAtlas.h"
#include "platform_temp_dir.h"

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

TEST(GlyphPages, APageGrowsToItsGlyphsAndMarksWhatChanged) {
    mv::GlyphAtlas atlas(256);
    const std::vector<uint8_t> glyph(20 * 30, 200);
    const mv::GlyphAtlas::Slot a = atlas.insert(20, 30, glyph.data(), 20);
    ASSERT_EQ(a.page, 0);
    const mv::GlyphPage& page = atlas.page(0);
    EXPECT_EQ(page.width, 256);
    EXPECT_EQ(page.height, mv::GlyphAtlas::kFirstPageHeight);  // not a whole square for one glyph
    page.clearDirty();

    const mv::GlyphAtlas::Slot b = atlas.insert(20, 30, glyph.data(), 20);  // same shelf
    EXPECT_TRUE(page.isDirty());
    EXPECT_EQ((std::vector<int>{page.dirtyX0, page.dirtyY0, page.dirtyX1, page.dirtyY1}),
              (std::vector<int>{b.x, b.y, b.x + 20, b.y + 30}));
    page.clearDirty();

    // Shelves below the first: the page doubles, every glyph keeps its place and pixels.
    const std::vector<uint8_t> wide(100 * 40, 90);
    for (int i = 0; i < 30; ++i) atlas.insert(100, 40, wide.data(), 100);
    EXPECT_GT(page.height, mv::GlyphAtlas::kFirstPageHeight);
    EXPECT_EQ(page.height & (page.height - 1), 0);  // a power of two
    EXPECT_LE(page.height, 256);
    EXPECT_EQ(page.coverage[static_cast<size_t>(a.y) * page.width + a.x], 200);
    EXPECT_TRUE(page.isDirty());
}

}  // namespace
