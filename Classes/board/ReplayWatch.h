#pragma once
// Watching a replay: the real board plays the run again at its own pace (or at twice it), under
// the "Replay" banner, from the run's random state with its touches and keys on their steps.
// The player's fingers and keys never reach the board: Escape, the back key and the banner's
// exit leave at once, Enter and the banner's 2x switch the pace. Nothing of a watched run
// touches tokens, scores or tasks. At the end, or on the way out, the result page of the run
// comes back.

#include <string>

#include "controller/GameReplay.h"

namespace replay_watch {

struct Outcome {
    bool finished = false;  // the game came to its end
    bool left = false;      // the player left before it did
    replay::Result result;  // how the game ended (when finished)
    long steps = 0;         // steps it ran
};

// Steps a replay may run past its recorded end before it counts as not ending.
constexpr long kSlackSteps = 600;

// Starts watching `r` (at once between frames, else at the next step). False with `error` when
// this version has no such game or a replay is watched already.
bool watch(const replay::Replay& r, std::string& error);
bool watching();
// The way out: the game stops where it is and the result page of the run comes back.
void leave();
void setFast(bool fast);
bool fast();
// How the last watch ended.
const Outcome& lastOutcome();

}  // namespace replay_watch
