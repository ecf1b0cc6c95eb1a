#pragma once
// Labels that must stay inside a round or narrow picture whatever the language: the font is
// made smaller, step by step, until the text's widest line fits.

namespace mv {
class Text;
}

namespace text_fit {

// Shrinks `text` from its current size until it is at most `width` wide (never shown below
// `smallest`, whatever the text size). True when it fits.
bool shrinkToWidth(mv::Text* text, float width, float smallest);

}  // namespace text_fit
