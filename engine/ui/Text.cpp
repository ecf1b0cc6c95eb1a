/*
 * Shows a string through a child label and keeps the widget's content size equal to the label's.
 * Setters that can alter the label's measure pass their value on and then copy its new size. While
 * a scale above 1 is in force, a change of string, asked size or text area first picks the drawn
 * font size again. The label is made in create, and the setters rely on it being there.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/scene/Label.h"

namespace mv {

Text* Text::create(const std::string& text, const std::string& fontFile, float fontSize) {
    Text* t = createWith(new Text());
    if (!t) return nullptr;
    t->label_ = Label::createWithTTF(text, fontFile.empty() ? Label::defaultFontFile() : fontFile,
                                     fontSize);
    if (!t->label_) return nullptr;  // t is autoreleased and goes with the pool
    t->fontSize_ = fontSize;
    t->label_->setAnchorPoint(Vec2(0, 0));
    markWidgetPart(t->label_);
    t->addChild(t->label_, -1);
    t->fitToLabel();
    return t;
}

bool Text::init() {
    return Widget::init();
}

void Text::fitToLabel() {
    if (label_) Widget::setContentSize(label_->getContentSize());
}

void Text::setString(const std::string& text) {
    label_->setString(text);
    // At scale 1 the drawn size is already the asked one. Otherwise the search restarts from the
    // full scaled size, so a shorter string can grow back.
    if (scale_ != 1) applySize();
    fitToLabel();
}

void Text::prepareFor(const std::string& text) {
    label_->prepareFor(text);
}

// Measures at the label's present font size, so applySize puts a size in place before asking. Half
// a unit of overflow passes: in a width of 100, a line of 100.4 fits and one of 100.6 does not.
bool Text::fitsRoom() const {
    const TextLayoutResult& layout = label_->getTextLayout();
    float widest = 0;
    for (float w : layout.lineWidths) widest = std::max(widest, w);
    const Size area = label_->getDimensions();
    if (area.width > 0 && widest > area.width + 0.5f) return false;
    if (area.height > 0 && layout.linesHeight > area.height + 0.5f) return false;
    if (fit_.width > 0 && widest > fit_.width + 0.5f) return false;
    if (fit_.height > 0 && layout.linesHeight > fit_.height + 0.5f) return false;
    return true;
}

// Asked size 30 at scale 1.5 starts at 45 and tries 43, 41 and so on to 31. Another step would
// pass below 30, so if 31 is still too big the asked size itself is set, whether or not it fits.
void Text::applySize() {
    constexpr float kStep = 2.f;
    float size = fontSize_ * scale_;
    if (label_->getFontSize() != size) label_->setFontSize(size);
    while (size - kStep >= fontSize_ && !fitsRoom()) {
        size -= kStep;
        label_->setFontSize(size);
    }
    if (!fitsRoom() && size != fontSize_) label_->setFontSize(fontSize_);
}

void Text::setRoomLimit(const Size& limit) {
    limit_ = limit;
    setTextScale(scale_, fit_);
}

void Text::setTextScale(float scale, const Size& fit) {
    scale_ = scale > 1 ? scale : 1.f;
    fit_ = fit;
    // The tighter of two rooms, where 0 means no limit: 120 and 80 give 80, 0 and 80 give 80, 0
    // and 0 stay 0. A plain minimum would turn a missing limit into the result.
    const auto within = [](float room, float limit) {
        return limit <= 0 ? room : room <= 0 ? limit : std::min(room, limit);
    };
    fit_.width = within(fit.width, limit_.width);
    fit_.height = within(fit.height, limit_.height);
    applySize();
    fitToLabel();
}
const std::string& Text::getString() const {
    return label_->getString();
}

void Text::setFontName(const std::string& fontFile) {
    label_->setFontFile(fontFile.empty() ? Label::defaultFontFile() : fontFile);
    fitToLabel();
}
const std::string& Text::getFontName() const {
    return label_->getFontFile();
}

void Text::setFontSize(float size) {
    fontSize_ = size;
    applySize();
    fitToLabel();
}
float Text::getFontSize() const {
    return fontSize_;
}
float Text::getShownFontSize() const {
    return label_->getFontSize();
}

void Text::setTextColor(const Color4B& color) {
    label_->setTextColor(color);
}
const Color4B& Text::getTextColor() const {
    return label_->getTextColor();
}

void Text::setTextAreaSize(const Size& size) {
    label_->setDimensions(size);
    if (scale_ != 1) applySize();
    fitToLabel();
}
Size Text::getTextAreaSize() const {
    return label_->getDimensions();
}

void Text::setTextHorizontalAlignment(TextHAlign a) {
    label_->setHorizontalAlignment(a);
    fitToLabel();
}
void Text::setTextVerticalAlignment(TextVAlign a) {
    label_->setVerticalAlignment(a);
    fitToLabel();
}
TextHAlign Text::getTextHorizontalAlignment() const {
    return label_->getHorizontalAlignment();
}
TextVAlign Text::getTextVerticalAlignment() const {
    return label_->getVerticalAlignment();
}

}  // namespace mv
