#include "engine/text/TextLayout.h"

#include <algorithm>

namespace mv {

bool isBreakableAnywhere(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           (cp >= 0x20000 && cp <= 0x2FFFF);
}

namespace {

// Closing punctuation of Chinese and Japanese never starts a line: a break before it moves the
// character before it to the next line too.
bool mustNotStartALine(char32_t cp) {
    switch (cp) {
        case U'\u3001':
        case U'\u3002':
        case U'\uFF0C':
        case U'\uFF0E':
        case U'\uFF01':
        case U'\uFF1F':
        case U'\uFF1A':
        case U'\uFF1B':
        case U'\uFF09':
        case U'\u300D':
        case U'\u300F':
        case U'\u3011':
        case U'\u3009':
        case U'\u300B':
        case U'\u2026':
            return true;
        default:
            return false;
    }
}

struct Line {
    size_t begin;
    size_t end;  // one past the last code point shown on the line
    float width;
};

// Breaks the paragraph [begin, end) (no "\n" inside) into lines appended to `lines`. Spaces at a
// wrap point are dropped, other characters are kept.
void breakParagraph(Font& font, const std::u32string& text, size_t begin, size_t end,
                    float maxWidth, std::vector<Line>& lines) {
    size_t lineStart = begin;
    float x = 0;
    size_t lastBreak = std::u32string::npos;  // index where the next line may start
    float widthAtBreak = 0;                   // width of the line if broken there
    for (size_t i = begin; i <= end; ++i) {
        if (i == end) {
            lines.push_back({lineStart, i, x});
            break;
        }
        char32_t cp = text[i];
        float adv = font.glyph(cp).advance;
        if (isBreakableAnywhere(cp) && i > lineStart && !mustNotStartALine(cp)) {
            lastBreak = i;
            widthAtBreak = x;
        }
        if (maxWidth > 0 && i > lineStart && x + adv > maxWidth && cp != U' ') {
            if (lastBreak != std::u32string::npos && lastBreak > lineStart) {
                size_t end = lastBreak;
                while (end > lineStart && text[end - 1] == U' ') --end;
                lines.push_back({lineStart, end, widthAtBreak});
                size_t next = lastBreak;
                while (next < end && text[next] == U' ') ++next;
                x = 0;
                for (size_t k = next; k < i; ++k) x += font.glyph(text[k]).advance;
                lineStart = next;
            } else {
                // One word wider than the line: cut it where it overflows.
                lines.push_back({lineStart, i, x});
                lineStart = i;
                x = 0;
            }
            lastBreak = std::u32string::npos;
        }
        if (cp == U' ') {
            lastBreak = i + 1;
            float w = 0;
            for (size_t k = lineStart; k < i; ++k) w += font.glyph(text[k]).advance;
            widthAtBreak = w;
        }
        x += adv;
        if (isBreakableAnywhere(cp) && !(i + 1 < end && mustNotStartALine(text[i + 1]))) {
            lastBreak = i + 1;
            widthAtBreak = x;
        }
    }
}

// A last line of one Chinese or Japanese character (and the closing punctuation that must stay
// with it) reads as a stray: "タスク報酬を4回受け取" / "る".
bool isLoneCharacter(const std::u32string& text, const Line& line) {
    size_t end = line.end;
    while (end > line.begin && mustNotStartALine(text[end - 1])) --end;
    return end == line.begin + 1 && isBreakableAnywhere(text[line.begin]);
}

// Breaks into lines, paragraph by paragraph. A wrapped paragraph that would end with a lone
// CJK character is broken again at the narrowest width that keeps its number of lines, so the
// lines come out even ("タスク報酬を" / "4回受け取る"); the box itself stays as wide.
void breakLines(Font& font, const std::u32string& text, float maxWidth, std::vector<Line>& lines) {
    lines.clear();
    static std::vector<Line> trial;
    size_t begin = 0;
    for (;;) {
        size_t end = text.find(U'\n', begin);
        if (end == std::u32string::npos) end = text.size();
        const size_t first = lines.size();
        breakParagraph(font, text, begin, end, maxWidth, lines);
        const size_t count = lines.size() - first;
        if (maxWidth > 0 && count >= 2 && isLoneCharacter(text, lines.back())) {
            float lo = 0, hi = maxWidth;  // hi keeps the count; find the narrowest that does
            for (int step = 0; step < 12; ++step) {
                const float mid = (lo + hi) / 2;
                trial.clear();
                breakParagraph(font, text, begin, end, mid, trial);
                if (trial.size() == count)
                    hi = mid;
                else
                    lo = mid;
            }
            trial.clear();
            breakParagraph(font, text, begin, end, hi, trial);
            if (trial.size() == count && !isLoneCharacter(text, trial.back())) {
                lines.resize(first);
                lines.insert(lines.end(), trial.begin(), trial.end());
            }
        }
        if (end == text.size()) break;
        begin = end + 1;
    }
    // Trailing spaces do not count toward a line's width.
    for (Line& l : lines) {
        while (l.end > l.begin && text[l.end - 1] == U' ') {
            --l.end;
            l.width -= font.glyph(U' ').advance;
        }
        if (l.width < 0) l.width = 0;
    }
}

}  // namespace

TextLayoutResult layoutText(Font& font, const std::string& utf8, const TextLayoutOptions& options) {
    TextLayoutResult out;
    layoutText(font, utf8, options, out);
    return out;
}

void layoutText(Font& font, const std::string& utf8, const TextLayoutOptions& options,
                TextLayoutResult& out) {
    // Game thread only; kept so a label whose text changes every frame allocates nothing.
    static std::u32string text;
    static std::vector<Line> lines;
    utf8ToCodepoints(utf8, text);
    breakLines(font, text, options.areaWidth, lines);
    out.lineWidths.clear();
    out.glyphs.clear();
    // Room for every character at once (and a short label's longest texts), so a counter that
    // gains a digit does not grow the list in the middle of a game.
    if (out.glyphs.capacity() < text.size()) out.glyphs.reserve(std::max<size_t>(text.size(), 16));
    float textWidth = 0;
    for (const Line& l : lines) textWidth = std::max(textWidth, l.width);
    const float lineH = font.lineHeight();
    const float textHeight = lineH * static_cast<float>(lines.size());
    out.width = options.areaWidth > 0 ? options.areaWidth : textWidth;
    out.height = options.areaHeight > 0 ? options.areaHeight : textHeight;
    out.linesHeight = textHeight;

    float top = out.height;  // top of the first line
    if (options.areaHeight > 0) {
        if (options.vAlign == TextVAlign::Center)
            top = (out.height + textHeight) / 2;
        else if (options.vAlign == TextVAlign::Bottom)
            top = textHeight;
    }
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        out.lineWidths.push_back(l.width);
        float x = 0;
        if (options.hAlign == TextHAlign::Center)
            x = (out.width - l.width) / 2;
        else if (options.hAlign == TextHAlign::Right)
            x = out.width - l.width;
        // Leading spaces of a wrapped line were skipped; the line gap sits below the text.
        float baseline = top - static_cast<float>(li) * lineH - font.ascender();
        for (size_t i = l.begin; i < l.end; ++i) {
            const Glyph& g = font.glyph(text[i]);
            if (g.page >= 0 && g.width > 0) {
                out.glyphs.push_back({x + static_cast<float>(g.left),
                                      baseline + static_cast<float>(g.top - g.height), &g});
            }
            x += g.advance;
        }
    }
}

}  // namespace mv
