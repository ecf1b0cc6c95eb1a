#pragma once
// The autoplay bot: one tap per frame at most, on the tile that still needs a tap, has its
// centre on screen and leaves the screen next (the lowest in the board's own coordinates, so
// also on a turned board), at its centre, as a careful player would. What needs a tap is the
// board's own rule, so the bot follows every mode's: in Color it taps only tiles of the target
// colours and lets the others go by.

#include <optional>

#include "engine/base/Geometry.h"

namespace desktop {

// Where the bot would tap now, if anywhere.
std::optional<mv::Vec2> botTarget();

}  // namespace desktop
