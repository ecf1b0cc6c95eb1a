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

}  // namespace tile_colors
