/*
 * Copies a text from left to right and writes one value into the first placeholder whose kind
 * suits it. A flag records that the value has been used, after which later placeholders are copied
 * as they stand, while a doubled percent sign is still reduced to one.
 */
#include "controller/TextFill.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kDefaultDecimals = 6;
constexpr int kMostDecimals = 9;

bool fits(TextValue::Kind kind, char placeholder) {
    switch (kind) {
        case TextValue::Kind::Text:
            // strchr also finds the zero that ends its list, so a zero character in the text is
            // ruled out first.
            return placeholder != '\0' && std::strchr("s@di", placeholder) != nullptr;
        case TextValue::Kind::Whole:
            return placeholder == 'd' || placeholder == 'i';
        case TextValue::Kind::Decimal:
            return placeholder == 'f' || placeholder == 'F';
    }
    return false;
}

std::string written(const TextValue& value, int decimals) {
    char number[64];
    switch (value.getKind()) {
        case TextValue::Kind::Text:
            return value.getText();
        case TextValue::Kind::Whole:
            snprintf(number, sizeof number, "%lld", value.getWhole());
            return number;
        case TextValue::Kind::Decimal:
            snprintf(number, sizeof number, "%.*f", decimals, value.getDecimal());
            return number;
    }
    return std::string();
}

}  // namespace

std::string fillText(const std::string& text, const TextValue& value) {
    std::string out;
    out.reserve(text.size() + 16);
    bool filled = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '%' || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        if (text[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // %[flags][width][.precision]kind
        size_t j = i + 1;
        while (j < text.size() && text[j] != '\0' && std::strchr("-+ #0", text[j])) ++j;
        while (j < text.size() && isdigit(static_cast<unsigned char>(text[j]))) ++j;
        int decimals = kDefaultDecimals;
        if (j < text.size() && text[j] == '.') {
            // A point without digits means no decimals, so "%.f" writes 2.7 as "3".
            decimals = 0;
            ++j;
            while (j < text.size() && isdigit(static_cast<unsigned char>(text[j]))) {
                // The cap is applied at each digit, so a long run of digits cannot overflow: ".25"
                // gives 2, then min(9, 25) = 9.
                decimals = std::min(kMostDecimals, decimals * 10 + (text[j] - '0'));
                ++j;
            }
        }
        if (!filled && j < text.size() && fits(value.getKind(), text[j])) {
            out += written(value, decimals);
            filled = true;
            // Moves to the kind letter, and the loop's own step then passes it.
            i = j;
            continue;
        }
        out += c;  // not a placeholder for this value: the '%' and what follows stand as they are
    }
    return out;
}
