#include "framework/TextFit.h"

#include "engine/ui/Text.h"

namespace text_fit {

bool shrinkToWidth(mv::Text* text, float width, float smallest) {
    if (!text) return false;
    constexpr float kStep = 2.f;
    float size = text->getFontSize();
    while (text->getContentSize().width > width && size - kStep >= smallest) {
        size -= kStep;
        text->setFontSize(size);
    }
    return text->getContentSize().width <= width;
}

}  // namespace text_fit
