#pragma once
// The colours of the board's tiles, in one place. A light tile is white: white is the mark of
// a light tile, and BlockSprite draws a white tile transparent so the background shows through.
// The random-colour palette is shared by the modes that colour their dark tiles at random.

#include "engine/base/Color.h"

namespace tile_colors {

// The fill of a light tile.
constexpr mv::Color4F kWhite{1.f, 1.f, 1.f, 1.f};

// Whether a fill is the light-tile white (drawn transparent).
inline bool isWhite(const mv::Color4F& c) {
    return c == kWhite;
}

// The shared palette of the random-colour modes, opaque. Any two of its colours can be on
// screen together, and Color asks the player to tell them apart at a glance: every pair lies
// far apart to the eye (CIEDE2000 at least 25), and each far from the light tile's white.
// Blue, yellow, pink, orange, green, cyan, brown, black.
constexpr int kPaletteSize = 8;
constexpr mv::Color4F kPalette[kPaletteSize] = {
    {40 / 255.f, 70 / 255.f, 235 / 255.f, 1.f}, {1.f, 215 / 255.f, 0.f, 1.f},
    {1.f, 110 / 255.f, 180 / 255.f, 1.f},       {1.f, 120 / 255.f, 0.f, 1.f},
    {50 / 255.f, 185 / 255.f, 40 / 255.f, 1.f}, {0.f, 205 / 255.f, 225 / 255.f, 1.f},
    {125 / 255.f, 65 / 255.f, 15 / 255.f, 1.f}, {30 / 255.f, 30 / 255.f, 30 / 255.f, 1.f},
};

// An opaque colour from its 0xRRGGBB.
constexpr mv::Color4F fromHex(unsigned rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.f,
            static_cast<float>((rgb >> 8) & 0xFF) / 255.f, static_cast<float>(rgb & 0xFF) / 255.f,
            1.f};
}

// ---- the colour-safe tiles (the Accessibility page's colour-blind choice) ----
// Built from the families that stay apart for every common form of colour blindness: dark
// tiles in blues and black, a wrong tile in orange, light tiles white. Color mode's eight
// colours are the Okabe-Ito set of Color Universal Design, its yellow and sky blue a little
// deeper so they stand off the light background. `tools/colour-blind-sim check` reads
// the 0xRRGGBB values between the markers and checks every pair that must be told apart under
// simulated protanopia, deuteranopia and tritanopia; keep the markers when changing them.

// colour-safe: theme
constexpr unsigned kSafeThemeHex[5] = {0x000000, 0x0B3C8C, 0x1A1A2E, 0x0A5AA8, 0x123B5C};
// colour-safe: end
// colour-safe: palette
constexpr unsigned kSafePaletteHex[kPaletteSize] = {0x0072B2, 0xFFCC2A, 0xCC79A7, 0xDA9F00,
                                                    0x009E73, 0x3EA8E9, 0xD55E00, 0x000000};
// colour-safe: end
// colour-safe: error
constexpr unsigned kSafeErrorHex = 0xE66100;
// colour-safe: end

// Slot 1..5 of the colour-safe theme's cycle (out of range wraps into it).
constexpr mv::Color4F safeThemeColor(int slot) {
    return fromHex(kSafeThemeHex[((slot - 1) % 5 + 5) % 5]);
}

constexpr mv::Color4F kSafePalette[kPaletteSize] = {
    fromHex(kSafePaletteHex[0]), fromHex(kSafePaletteHex[1]), fromHex(kSafePaletteHex[2]),
    fromHex(kSafePaletteHex[3]), fromHex(kSafePaletteHex[4]), fromHex(kSafePaletteHex[5]),
    fromHex(kSafePaletteHex[6]), fromHex(kSafePaletteHex[7]),
};

// The wrong (or missed) tile of the colour-safe tiles: opaque orange.
constexpr mv::Color4F kSafeErrorColor = fromHex(kSafeErrorHex);

// The random-colour palette in use: the colour-safe one or the usual one.
inline const mv::Color4F* palette(bool colourSafe) {
    return colourSafe ? kSafePalette : kPalette;
}

}  // namespace tile_colors
