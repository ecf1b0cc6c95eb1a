#pragma once
// `miravel --autoplay GAME_ID`: the bot plays one game from its start tile to the end and the
// result is printed as one JSON line.

#include <csignal>
#include <iosfwd>
#include <string>

namespace desktop {

class Session;

// Returns the program's exit code: 0 when the game ran to its end, 1 when the id is unknown or
// the game did not end within a generous number of frames (or `stop` was raised, by a signal).
int autoplay(Session& session, const std::string& gameId, std::ostream& out,
             const volatile std::sig_atomic_t* stop = nullptr);

}  // namespace desktop
