#pragma once
// A line or block of text drawn with a TrueType font. The text is laid out with FreeType when
// it, the font or the text area change; the content size is the laid-out box, so anchors and
// alignment work as for any node. Glyphs come from the font's glyph atlas, whose pages become
// textures (white, alpha = coverage) that the renderer batches like any sprite.

#include <memory>
#include <string>

#include "engine/base/Color.h"
#include "engine/scene/Node.h"
#include "engine/text/TextLayout.h"

namespace mv {

class Font;

class Label : public Node {
public:
    // The font file goes through the search paths (an absolute path is used as it is). A font
    // that cannot be opened is logged; the label then falls back to the game's font, and
    // without that it shows nothing but keeps its text.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile,
                                float fontSize, const Size& dimensions = Size::ZERO,
                                TextHAlign hAlign = TextHAlign::Left,
                                TextVAlign vAlign = TextVAlign::Top);
    const char* kindName() const override { return "Label"; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Lays `text` out without showing it: its glyphs are made and the room for its layout kept,
    // so that changing to it later (on a tap, where nothing may be allocated) makes nothing.
    void prepareFor(const std::string& text);
    void setFontFile(const std::string& fontFile);
    const std::string& getFontFile() const { return fontFile_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    // Width 0: no wrapping; height 0: as tall as the text.
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlign a);
    void setVerticalAlignment(TextVAlign a);
    TextHAlign getHorizontalAlignment() const { return hAlign_; }
    TextVAlign getVerticalAlignment() const { return vAlign_; }
    // The colour of the glyphs (with alpha), before the node's own colour and opacity.
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }

    // Lines as laid out (for tests and measuring).
    size_t getLineCount() const { return layout_.lineWidths.size(); }
    const TextLayoutResult& getTextLayout() const { return layout_; }
    bool hasFont() const { return font_ != nullptr; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

    // The game's font, used when a named font cannot be opened.
    static const char* defaultFontFile();

protected:
    Label();
    ~Label() override;
    bool init() override;
    void relayout();
    void reopenFont();

private:
    std::string text_;
    std::string fontFile_;
    float fontSize_ = 30;
    Size dimensions_;
    TextHAlign hAlign_ = TextHAlign::Left;
    TextVAlign vAlign_ = TextVAlign::Top;
    Color4B textColor_ = Color4B::WHITE;
    std::shared_ptr<Font> font_;
    TextLayoutResult layout_;
};

}  // namespace mv
