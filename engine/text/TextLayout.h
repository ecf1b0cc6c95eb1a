#pragma once
// Lays a UTF-8 string out in lines with one font: where each glyph goes, how wide and tall the
// text is. A label keeps the result and redraws from it until its text, font or area change.

#include <string>
#include <vector>

#include "engine/text/Font.h"

namespace mv {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

struct PlacedGlyph {
    float x = 0;  // bitmap's bottom-left corner in the text box (origin bottom-left)
    float y = 0;
    const Glyph* glyph = nullptr;
};

struct TextLayoutResult {
    float width = 0;  // the box: the text area if one was given, else the text's own extent
    float height = 0;
    float linesHeight = 0;  // the lines' own height, inside the box or beyond it
    std::vector<float> lineWidths;
    std::vector<PlacedGlyph> glyphs;  // only glyphs with a bitmap
};

struct TextLayoutOptions {
    float areaWidth = 0;   // > 0: lines wrap at this width and the box is this wide
    float areaHeight = 0;  // > 0: the box is this tall (text beyond it still shows)
    TextHAlign hAlign = TextHAlign::Left;
    TextVAlign vAlign = TextVAlign::Top;
};

TextLayoutResult layoutText(Font& font, const std::string& utf8, const TextLayoutOptions& options);
// The same into `out`, reusing its storage (game thread only).
void layoutText(Font& font, const std::string& utf8, const TextLayoutOptions& options,
                TextLayoutResult& out);

// Whether a line may break before or after this code point without a space (CJK ideographs,
// kana, hangul and full-width forms).
bool isBreakableAnywhere(char32_t cp);

}  // namespace mv
