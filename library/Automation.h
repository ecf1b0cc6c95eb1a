#pragma once
// A few commands a host (or a test of the library) uses to look at and steer the running game
// without a screen: what it shows, taps where a player would tap. Runs on the game thread.
//
//   state            lines "scene main|play|none", "transition 0|1", "tokens N", "task2 N",
//   "screens K ...",
//                    "board STATE RESULT" (or "board none")
//   tiles            one line a tile: "column row dark tapped x y" (centre, design points)
//   tap X Y          a touch began and ended at a point of the design area
//   node PATH        "shown" or "hidden" (the node and its ancestors)
//   tap-node PATH    a tap at the centre of a named node
//   start GAME_ID    starts that game
//   log              the log lines since the previous "log"
//
// An answer that fails starts with "error: ".

#include <string>

namespace library {

std::string runCommand(const std::string& line);

}  // namespace library
