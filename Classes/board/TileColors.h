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

// The shared palette of the random-colour modes, opaque.
constexpr int kPaletteSize = 8;
constexpr mv::Color4F kPalette[kPaletteSize] = {
    {92 / 255.f, 3 / 255.f, 1.f, 1.f},   {1.f, 222 / 255.f, 3 / 255.f, 1.f},
    {1.f, 80 / 255.f, 134 / 255.f, 1.f}, {1.f, 157 / 255.f, 3 / 255.f, 1.f},
    {139 / 255.f, 1.f, 3 / 255.f, 1.f},  {0.f, 1.f, 216 / 255.f, 1.f},
    {0.f, 143 / 255.f, 17 / 255.f, 1.f}, {202 / 255.f, 25 / 255.f, 253 / 255.f, 1.f},
};

}  // namespace tile_colors
