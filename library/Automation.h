#pragma once
// A few commands a host (or a test of the library) uses to look at and steer the running game
// without a screen: what it shows, taps where a player would tap. Runs on the game thread.
//
//   state            lines "scene main|play|none", "transition 0|1", "frames N" (game frames
//                    run), "tokens N", "task2 N", "screens K ...", "board STATE RESULT" (or
//                    "board none")
//   tiles            one line a tile: "column row dark tapped x y" (centre, design points)
//   tap X Y          a touch began and ended at a point of the design area
//   node PATH        "shown" or "hidden" (the node and its ancestors)
//   tap-node PATH    a tap at the centre of a named node
//   where PATH       "X Y": the centre of a named node, in design points
//   pixel X Y        "PX PY": the surface pixel a design point is drawn at (origin top-left)
//   start GAME_ID    starts that game
//   surface W H      the host's surface is W x H pixels: the 9:16 design area is shown whole and
//                    centred at one scale, the scene fills the rest (default: 1242 x 2208)
//   insets T R B L   the surface's safe-area insets in pixels (notch, home bar): top, right,
//                    bottom, left; elements of the top and bottom edges stay inside them
//   view             lines "view X Y W H" and "safe X Y W H" (design points the surface shows,
//                    and its safe part), "scale S" (surface pixels per design point)
//   touch X Y        a tap at a surface pixel (origin top-left, y down), as a finger there
//   back             the phone's back key: "ok", or "nothing" where it has nothing to do
//   log              the log lines since the previous "log"
//
// An answer that fails starts with "error: ".

#include <string>

namespace library {

std::string runCommand(const std::string& line);

}  // namespace library
