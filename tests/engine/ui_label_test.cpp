// TTF labels: FreeType measuring, line breaking (spaces, CJK, over-long words), alignment,
// and the quads a label hands to the renderer.

#include <gtest/gtest.h>

#include <string>

#include "core_fixture.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/text/Font.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Text.h"

namespace {

// The game's own font, so the cases read nothing that the repo does not ship.
const char* const kFont = MIRAVEL_RESOURCES_DIR "/res/fonts/SourceHanSansCN-Bold.ttf";

class LabelTest : public mvtest::CoreTest {};

TEST_F(LabelTest, MeasuresTextWithTheFont) {
    mv::Label* a = mv::Label::createWithTTF("Miravel", kFont, 40);
    mv::Label* b = mv::Label::createWithTTF("Miravel Miravel", kFont, 40);
    mv::Label* big = mv::Label::createWithTTF("Miravel", kFont, 80);
    ASSERT_TRUE(a && b && big && a->hasFont());
    EXPECT_GT(a->getContentSize().width, 100);
    EXPECT_GT(b->getContentSize().width, 2 * a->getContentSize().width);
    EXPECT_NEAR(big->getContentSize().width, 2 * a->getContentSize().width, 4);
    EXPECT_EQ(a->getLineCount(), 1u);
    // 40 * 1.45 is 58, and a slack of 6 accepts 52 to 64, so a second line would show at once.
    EXPECT_NEAR(a->getContentSize().height, 40 * 1.45, 6);  // one line of this font
}

TEST_F(LabelTest, BreaksLinesAtSpacesAroundCjkAndInsideLongWords) {
    struct Case {
        const char* name;
        const char* text;
        float width;
        size_t lines;
    };
    const Case cases[] = {
        {"fits", "one two", 1000, 1},
        {"at spaces", "one two three four five six", 200,
         3},  // "one two", "three four", "five six"
        {"cjk without spaces", "每一个正确的点击都会播放下一个音符", 300, 0},
        {"word wider than the line", "Supercalifragilistic", 120, 0},
        {"explicit newline", "a\nb\n\nc", 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mv::Label* l = mv::Label::createWithTTF(c.text, kFont, 40, mv::Size(c.width, 0));
        ASSERT_TRUE(l && l->hasFont());
        if (c.lines)
            EXPECT_EQ(l->getLineCount(), c.lines);
        else
            EXPECT_GE(l->getLineCount(), 2u);
        for (float w : l->getTextLayout().lineWidths)
            if (c.width > 0) {
                EXPECT_LE(w, c.width + 0.01f);
            }
    }
}

// A comma or full stop of Chinese and Japanese never starts a line; the character before it
// goes along to the next line.
TEST_F(LabelTest, ClosingCjkPunctuationStaysWithTheCharacterBeforeIt) {
    const char* const texts[] = {"开局有五十颗心。每次点对加一颗，失误扣五颗。",
                                 "盤面がゆれると黒いタイルが別の列へ移動。すばやく見つけよう！",
                                 "一二三四五六七八九十，一二三四五六七八九十。"};
    for (const char* text : texts) {
        // At size 40 a full-width character advances 40, so a width of 400 holds ten. In the third
        // text the comma is the eleventh character and would open line two, so the tenth has to
        // move down with it.
        for (float width : {200.f, 280.f, 400.f, 440.f, 480.f}) {
            mv::Label* l = mv::Label::createWithTTF(text, kFont, 40, mv::Size(width, 0));
            ASSERT_TRUE(l && l->hasFont());
            const std::u32string all = mv::utf8ToCodepoints(text);
            // Every character here places a glyph, in text order; a line starts where the
            // glyphs' x goes back to the left edge.
            const auto& layout = l->getTextLayout();
            EXPECT_GE(layout.lineWidths.size(), 2u) << text << " at " << width;
            // The loop below uses one index for both glyphs and characters, so a differing count
            // has to stop the test here.
            ASSERT_EQ(layout.glyphs.size(), all.size()) << text;
            for (size_t i = 1; i < all.size(); ++i) {
                if (layout.glyphs[i].x >= layout.glyphs[i - 1].x) continue;
                for (char32_t p : {U'，', U'。', U'！'})
                    EXPECT_NE(all[i], p) << text << " at " << width << ": a line starts at " << i;
            }
        }
    }
}

// A Chinese or Japanese text that would wrap with a single character on its last line is
// broken evenly instead, in as many lines and inside the same width; a text that ends with a
// lone character only because of a newline, or a lone Latin letter, is left as it is.
TEST_F(LabelTest, ACjkLineNeverEndsWithALoneCharacterWhereTheTextCanBeBalanced) {
    // The characters of a line, in text order, from where the glyphs' x goes back to the left.
    const auto lineLengths = [](const mv::Label* l) {
        std::vector<size_t> out;
        const auto& glyphs = l->getTextLayout().glyphs;
        for (size_t i = 0; i < glyphs.size(); ++i) {
            if (i == 0 || glyphs[i].x < glyphs[i - 1].x)
                out.push_back(1);
            else
                ++out.back();
        }
        return out;
    };
    struct Case {
        const char* text;
    };
    const Case cases[] = {
        {"タスク報酬を4回受け取る"},
        {"無料ギフトを3回受け取る"},
        {"一二三四五六七八九十一"},
        {"今天的礼物已领完。"},
    };
    for (const Case& c : cases) {
        // Just too narrow for the whole text: every character but the last fits on line one.
        mv::Label* whole = mv::Label::createWithTTF(c.text, kFont, 40);
        ASSERT_TRUE(whole && whole->hasFont());
        const float width = whole->getContentSize().width - 1;
        mv::Label* l = mv::Label::createWithTTF(c.text, kFont, 40, mv::Size(width, 0));
        const std::vector<size_t> lines = lineLengths(l);
        ASSERT_EQ(lines.size(), 2u) << c.text;
        EXPECT_GE(lines.back(), 2u) << c.text;
        EXPECT_LE(lines.front() - lines.back(), 2u) << c.text << ": the lines come out even";
        for (float w : l->getTextLayout().lineWidths) EXPECT_LE(w, width + 0.01f) << c.text;
        EXPECT_EQ(l->getContentSize().width, width) << "the box keeps its width";
    }
    // Nothing to balance: a newline before the last character, a Latin text, one line.
    for (const char* text : {"一二三四五\n六", "one two three four x"}) {
        mv::Label* l = mv::Label::createWithTTF(text, kFont, 40, mv::Size(260, 0));
        mv::Label* plain = mv::Label::createWithTTF(text, kFont, 40);
        ASSERT_TRUE(l && plain);
        if (std::string(text).find('\n') != std::string::npos) {
            EXPECT_EQ(lineLengths(l).back(), 1u) << text;
        } else {
            EXPECT_GE(l->getLineCount(), 2u) << text;
        }
    }
}

TEST_F(LabelTest, AlignsInsideItsTextArea) {
    auto glyphSpan = [](mv::Label* l) {
        float lo = 1e9f, hi = -1e9f, bottom = 1e9f, top = -1e9f;
        for (const mv::PlacedGlyph& g : l->getTextLayout().glyphs) {
            lo = std::min(lo, g.x);
            hi = std::max(hi, g.x + g.glyph->width);
            bottom = std::min(bottom, g.y);
            top = std::max(top, g.y + g.glyph->height);
        }
        return std::make_pair(mv::Vec2(lo, bottom), mv::Vec2(hi, top));
    };
    const mv::Size area(600, 300);
    auto* left =
        mv::Label::createWithTTF("ok", kFont, 50, area, mv::TextHAlign::Left, mv::TextVAlign::Top);
    auto* right = mv::Label::createWithTTF("ok", kFont, 50, area, mv::TextHAlign::Right,
                                           mv::TextVAlign::Bottom);
    auto* mid = mv::Label::createWithTTF("ok", kFont, 50, area, mv::TextHAlign::Center,
                                         mv::TextVAlign::Center);
    EXPECT_EQ(left->getContentSize(), area);
    auto l = glyphSpan(left), r = glyphSpan(right), m = glyphSpan(mid);
    EXPECT_LT(l.first.x, 10);
    EXPECT_GT(l.second.y, 250);
    EXPECT_GT(r.second.x, 590);
    EXPECT_LT(r.first.y, 40);
    EXPECT_NEAR((m.first.x + m.second.x) / 2, 300, 6);
    EXPECT_NEAR((m.first.y + m.second.y) / 2, 150, 15);
}

TEST_F(LabelTest, DrawsOneBatchOfPremultipliedQuadsFromTheGlyphAtlas) {
    mv::Label* l = mv::Label::createWithTTF("ab c", kFont, 40);
    l->setTextColor(mv::Color4B(255, 0, 0, 255));
    l->setOpacity(128);
    l->setPosition(600, 1000);
    scene->addChild(l);
    frames(1);
    const auto& frame = recorder.lastFrame();
    ASSERT_EQ(frame.batches.size(), 1u);
    const auto& batch = frame.batches[0];
    EXPECT_EQ(batch.vertices.size(), 12u);  // three glyphs with pixels, the space has none
    EXPECT_EQ(batch.textureName, "glyph-atlas");
    // Opacity 128 gives alpha 255 * 128 / 255 = 128, and the red is multiplied by the same factor,
    // from 255 to 128.
    EXPECT_EQ(batch.vertices[0].color, mv::Color4B(128, 0, 0, 128));
    for (const auto& v : batch.vertices) {
        EXPECT_GT(v.x, 600 - l->getContentSize().width / 2 - 1);
        EXPECT_LT(v.x, 600 + l->getContentSize().width / 2 + 1);
    }
    l->setString("");
    frames(1);
    EXPECT_TRUE(recorder.lastFrame().batches.empty());
}

TEST_F(LabelTest, MissingFontIsReportedAndNothingBreaks) {
    mv::setLogEcho(false);
    // The lines taken here are dropped, so that the search below sees just what creating this
    // label logs.
    mv::takeLogLines();
    mv::Label* l = mv::Label::createWithTTF("text", "/nonexistent/font.ttf", 30);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getString(), "text");
    bool reported = false;
    for (const auto& line : mv::takeLogLines())
        if (line.find("/nonexistent/font.ttf") != std::string::npos) reported = true;
    mv::setLogEcho(true);
    EXPECT_TRUE(reported);
    // Nothing is checked after this frame: the case passes if a label without a font can go
    // through a frame without a crash.
    scene->addChild(l);
    frames(1);
}

// Large text: a text widget is drawn its scale times larger where it has room, as large as its
// room lets it otherwise, never below the asked size, and as asked again at scale 1. The asked
// size stays what it was, so code that shrinks a text to a width keeps working.
TEST_F(LabelTest, ATextScaleGrowsTheTextWithinItsRoomAndNeverBelowTheAskedSize) {
    struct Case {
        const char* name;
        const char* text;
        mv::Size area;  // its text area (none: one line as wide as it is)
        mv::Size fit;   // its room
        float shownAtLeast, shownAtMost;
    };
    const float asked = 40, large = 50;
    const Case cases[] = {
        {"room enough", "Miravel", {}, {1000, 1000}, large, large},
        {"no limit", "Miravel", {}, {}, large, large},
        {"a little room more", "Miravel", {}, {150 * 1.1f, 0}, asked + 1, large - 1},
        {"no room more than at its size", "Miravel Miravel Miravel", {}, {10, 0}, asked, asked},
        {"too low a room", "Miravel", {}, {0, 30}, asked, asked},
        {"an area that holds it larger", "one two three", {600, 200}, {}, large, large},
        {"an area only as tall as one line",
         "one two three four five six",
         {300, 62},
         {},
         asked,
         asked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mv::Text* t = mv::Text::create(c.text, kFont, asked);
        ASSERT_NE(t, nullptr);
        if (c.area.width > 0) t->setTextAreaSize(c.area);
        const mv::Size normal = t->getContentSize();
        t->setTextScale(1.25f, c.fit);
        EXPECT_EQ(t->getFontSize(), asked);
        EXPECT_GE(t->getShownFontSize(), c.shownAtLeast);
        EXPECT_LE(t->getShownFontSize(), c.shownAtMost);
        if (c.fit.width > 0 && t->getShownFontSize() > asked) {
            EXPECT_LE(t->getContentSize().width, c.fit.width + 0.5f);
        }
        // A longer text later is fitted again; scale 1 gives the text as asked.
        t->setString(std::string(c.text) + " Miravel");
        EXPECT_GE(t->getShownFontSize(), asked);
        if (c.fit.width > 0 && t->getShownFontSize() > asked) {
            EXPECT_LE(t->getContentSize().width, c.fit.width + 0.5f);
        }
        t->setString(c.text);
        t->setTextScale(1.f);
        EXPECT_EQ(t->getShownFontSize(), asked);
        EXPECT_EQ(t->getContentSize().width, normal.width);
    }
}

TEST(Utf8Test, MalformedBytesBecomeReplacementCharacters) {
    EXPECT_EQ(mv::utf8ToCodepoints("a\xE4\xB8\xAD"), std::u32string(U"a中"));
    EXPECT_EQ(mv::utf8ToCodepoints("\xFF"
                                   "b"),
              std::u32string(U"\uFFFDb"));
    EXPECT_EQ(mv::utf8ToCodepoints("\xE4\xB8"), std::u32string(U"\uFFFD\uFFFD"));
    EXPECT_EQ(mv::utf8ToCodepoints("\xC0\x80"), std::u32string(U"\uFFFD\uFFFD"));  // overlong
}

}  // namespace
