#pragma once
// The ghost: the player's best run of a game, raced again. In the modes scored by time or by
// tiles (Classic, Limit, Relay, Racing, Arcade, Rush) a game started with a kept best run of
// the same game id carries that run's progress (its correct taps over the time in play, from
// its replay), so the board can show where the best run was at this moment, and the result
// page says by how much this run was ahead or behind.
//
// "Ahead" is always positive: a Classic run that reached its goal 0.42 s sooner than the best is
// +0.42 s, a run that ended with 3 tiles fewer is −3 tiles. Time is compared in hundredths of a
// second, as the scores are shown, so the difference is that of the two times on screen.
//
// Nothing here changes how a game plays: the ghost only reads the best run. A replay played back
// races no ghost, and the ghost can be turned off in the settings (kept across restarts).

#include <string>
#include <vector>

namespace ghost {

// Whether games of a mode type race a ghost.
bool racesInMode(const std::string& gameType);

// The setting, on unless the player turned it off.
bool enabled();
void setEnabled(bool on);

struct Run {
    bool present = false;
    std::string gameId;
    std::string gameType;
    std::vector<int> progress;  // milliseconds of play at each correct tap (may be empty)
    std::vector<int> starts;    // indices of the taps that started play (a start tile)
    double score = 0;
    int tapCount = 0;
    int replayId = 0;
};

// Correct taps the run had made after `playSeconds` of play. A tap noted at a moment came after
// the frame that brought play to it, so in play only the taps before it count. No time of play
// passes while a board waits (for its start tile, a level, a continue), so then the taps noted
// at this very moment count too, all but the ones that started the run's play again: before
// the first tap both stand at 0, at a level's change both at the level's last tap.
int tapsAt(const Run& run, double playSeconds, bool waiting);
// Milliseconds of play as the board counts them (rounded, the same way for the best run when
// it was recorded and for the run that races it).
int playMilliseconds(double playSeconds);

struct Delta {
    enum class Kind { None, Seconds, Tiles };
    Kind kind = Kind::None;
    int value = 0;  // hundredths of a second or tiles; positive: this run was ahead
};

// How this run compares with the best: a Classic run that reached its goal, against a best that
// did, by time; every other run by tiles (a Classic run that failed: against the tiles the best
// had at the moment it ended; the other modes: the final counts).
Delta compare(const Run& best, const std::string& gameType, double score, int tapCount,
              double endPlaySeconds);
// "+0.42 s", "−3 tiles", "0 tiles", in the player's language; "" for no delta.
std::string deltaValueText(const Delta& delta);
// The result page's line: "+0.42 s ahead of your best", "−3 tiles behind your best", ...
std::string deltaLine(const Delta& delta);

// ---- the game being played (the controller calls these) ----
// At a game's start: loads the best run of the game id when the mode races one, the setting is
// on and no replay is being played back, and the record holds no better score than that run;
// clears the last delta.
void prepare(const std::string& gameId, const std::string& gameType, bool replayPlaying);
// The run the current game races (present false when none).
const Run& current();
// Whether a board of this game id should show the ghost: a run with progress is there for it.
bool showsFor(const std::string& gameId);
// At the game's end: the delta of this run against the ghost (none without one).
void finish(double score, int tapCount, double endPlaySeconds);
const Delta& lastDelta();

}  // namespace ghost
