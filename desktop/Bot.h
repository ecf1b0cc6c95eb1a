#pragma once
// The autoplay bot: one tap per frame at most, on the lowest tile that still needs a tap and
// whose centre is on screen, at its centre, as a careful player would.

#include <optional>

#include "engine/base/Geometry.h"

namespace desktop {

// Where the bot would tap now, if anywhere.
std::optional<mv::Vec2> botTarget();

}  // namespace desktop
