#include "framework/TextFit.h"

#include "engine/ui/Text.h"

namespace text_fit {

bool shrinkToWidth(mv::Text* text, float width, float smallest) {
    if (!text) return false;
    constexpr float kStep = 2.f;
    // The smallest is what the player sees: with large text the shown size is above the asked.
    float size = text->getFontSize();
    while (text->getContentSize().width > width && text->getShownFontSize() - kStep >= smallest &&
           size - kStep > 0) {
        size -= kStep;
        text->setFontSize(size);
    }
    return text->getContentSize().width <= width;
}

}  // namespace text_fit
