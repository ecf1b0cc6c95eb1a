#pragma once
// Puts a value into a language text: "Level %d", "Time carried over: %.1fs", "Classic · %s
// tiles". The texts come from the language data, so they are never used as a printf format:
// they are read here placeholder by placeholder, and nothing in them can make the game read or
// write anything but the value it was given.

#include <string>

// A value for a text's placeholder: a text, a whole number, or a number with decimals.
class TextValue {
public:
    enum class Kind { Text, Whole, Decimal };

    TextValue(const std::string& text) : kind(Kind::Text), text(text) {}
    TextValue(const char* text) : kind(Kind::Text), text(text ? text : "") {}
    TextValue(int number) : kind(Kind::Whole), whole(number) {}
    TextValue(long number) : kind(Kind::Whole), whole(number) {}
    TextValue(long long number) : kind(Kind::Whole), whole(number) {}
    TextValue(double number) : kind(Kind::Decimal), decimal(number) {}

    Kind getKind() const { return kind; }
    const std::string& getText() const { return text; }
    long long getWhole() const { return whole; }
    double getDecimal() const { return decimal; }

private:
    Kind kind;
    std::string text;
    long long whole = 0;
    double decimal = 0.0;
};

// The text with the value in its first placeholder that fits it, and "%%" written as "%".
// A placeholder is "%", then any of the flags "-+ #0" and a width (both passed over), an
// optional ".precision", and its kind: "s" or "@" (a text), "d" or "i" (a whole number), "f" or
// "F" (a number written with the placeholder's decimals: 6 when none are given, 9 at most).
// A text fits "s", "@", "d" and "i" (a number already written as text); a whole number fits
// "d" and "i"; a number with decimals fits "f" and "F". Other placeholders, and anything else
// after a "%", stay as they stand; a text with no placeholder that fits comes back unchanged.
std::string fillText(const std::string& text, const TextValue& value);
