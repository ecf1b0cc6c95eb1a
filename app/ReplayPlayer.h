#pragma once
// Plays a kept replay on the running game as the result page's Watch button does
// (board/ReplayWatch): the game starts from the replay's random state and every touch and key
// comes in on the step it came in when the run was played. Nothing of it changes the record. The
// result is printed as one JSON line (the fields of `--autoplay`, and whether it ended as it was
// recorded).

#include <csignal>
#include <iosfwd>
#include <string>

#include "controller/GameReplay.h"

namespace desktop {

class Session;

struct ReplayOutcome {
    bool finished = false;  // the game came to its end
    bool matches = false;   // with the recorded result, score and tap count
    std::string line;       // the JSON result line
    std::string problem;    // why it does not match, "" when it does
};

// `paced`: at the game's own pace (in the window), else as fast as it goes.
ReplayOutcome playReplay(Session& session, const replay::Replay& r, bool paced,
                         const volatile std::sig_atomic_t* stop = nullptr);

// `miravel --replay FILE`: 0 when the run ended as recorded, 1 when it did not (the game
// changed since) or did not end, 2 when the file is no replay this version reads.
int replayFile(Session& session, const std::string& path, std::ostream& out,
               const volatile std::sig_atomic_t* stop = nullptr);

}  // namespace desktop
