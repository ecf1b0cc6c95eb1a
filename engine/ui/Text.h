#pragma once
// A text widget: a TTF label with font, size, colour, an optional text area and alignment.
// It takes no touches unless told to.

#include <string>

#include "engine/base/Color.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Widget.h"

namespace mv {

class Label;

class Text : public Widget {
public:
    static Text* create(const std::string& text = "", const std::string& fontFile = "",
                        float fontSize = 30);
    const char* kindName() const override { return "Text"; }

    void setString(const std::string& text);
    const std::string& getString() const;
    // Lays `text` out ahead without showing it (Label::prepareFor).
    void prepareFor(const std::string& text);
    void setFontName(const std::string& fontFile);
    const std::string& getFontName() const;
    // The size asked for; the text is drawn at it times the text scale, less where it must
    // fit (getShownFontSize).
    void setFontSize(float size);
    float getFontSize() const;
    float getShownFontSize() const;
    // Larger text: drawn `scale` times the asked size, made smaller again (never below the
    // asked size) until its lines keep within `fit` (0 in a dimension: no limit there) and,
    // in a text area, within the area. 1 and no fit: the text as asked.
    void setTextScale(float scale, const Size& fit = Size::ZERO);
    // A room the text never grows beyond whatever room it is given later (0 in a dimension: no
    // limit there): for a text whose screen knows its room better (a label on a round disc).
    void setRoomLimit(const Size& limit);
    float getTextScale() const { return scale_; }
    // Colour of the glyphs (the node colour tints on top of it).
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const;
    // A box the text wraps in; zero for text as wide as it is.
    void setTextAreaSize(const Size& size);
    Size getTextAreaSize() const;
    void setTextHorizontalAlignment(TextHAlign a);
    void setTextVerticalAlignment(TextVAlign a);
    TextHAlign getTextHorizontalAlignment() const;
    TextVAlign getTextVerticalAlignment() const;
    Label* getLabel() const { return label_; }

protected:
    Text() = default;
    bool init() override;

private:
    void fitToLabel();
    // The label's size by the asked size, the scale and the room.
    void applySize();
    bool fitsRoom() const;
    Label* label_ = nullptr;
    float fontSize_ = 30;
    float scale_ = 1;
    Size fit_;
    Size limit_;
};

}  // namespace mv
