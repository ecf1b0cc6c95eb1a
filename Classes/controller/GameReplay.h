#pragma once
// Replays: every game played is kept as the state of the random generator and the clock at its
// start and every touch with the frame it came in (lane keys arrive as touches, a continue as
// the taps on its dialog), with the result it reached. The game is deterministic from these, so
// playing the touches back on the same frames from the same state ends with the same result.
//
// Replays are files directly in the writable folder ("replay-<id>.json"), each written
// atomically. The last kKeepLast games and the best game of each game id are kept; older ones
// go. Each file carries kFormat; a file of another format, or one that does not read, is refused
// with a reason and nothing else is touched.
//
// A replay also keeps the run's progress: the moment of play (milliseconds the board was in play,
// so waits for a start tile, level changes, dialogs and pauses do not count) of every correct
// tap, and which of those taps started play (the start tile, a level's or a continue's: taps
// made at the same moment as the one before them, as no time of play passes while a board
// waits). That is what a ghost races against; it cannot be told from the touches alone without
// playing the game again. It is an optional member: a file without it (written before it was
// kept) still plays back, it only races no ghost, and a game that does not know it plays the
// file back all the same, which is why it needs no new format.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/event/TouchInput.h"

namespace replay {

constexpr int kFormat = 1;
constexpr int kKeepLast = 20;

struct Touch {
    long frame = 0;  // frames since the game started, before which the touch came in
    mv::TouchInput input;
};

struct Result {
    int result = 0;  // the board's GAME_RESULT_*
    double score = 0;
    int tapCount = 0;
    long frames = 0;  // frames from the start to the game's end
};

struct Replay {
    int id = 0;  // its number in the writable folder, 0 when not stored
    std::string gameId;
    std::string gameType;
    std::string music;
    std::string randomState;  // the generator's state at the start
    int64_t clock = 0;        // the game clock at the start, seconds since the epoch
    std::vector<Touch> touches;
    Result result;
    // Milliseconds of play at each correct tap, in order (see above); empty in older files.
    std::vector<int> progress;
    // Indices into progress of the taps that started play, rising.
    std::vector<int> starts;
};

// Recording. begin() at every game start (a game started again is a new replay); the touches
// the director dispatches are kept until finish() at its end, which stores the replay. Nothing
// is recorded while a replay plays (setPlaying).
void begin(const std::string& gameId, const std::string& gameType);
// The song the game plays, once it is chosen.
void setSong(const std::string& musicId);
void finish(int result, double score, int tapCount);
// A correct tap of the game being recorded, at this many milliseconds of play; `startsPlay`
// for the tap on a start tile.
void noteCorrectTap(int playMilliseconds, bool startsPlay);
void setPlaying(bool playing);
bool playing();
// The replay of the game played last (stored or not), id 0 before any.
const Replay& last();

// Files.
std::string toJson(const Replay& r);
// False with `error` saying why for a text that is no replay, of another format, or damaged.
bool fromJson(const std::string& text, Replay& out, std::string& error);
bool readFile(const std::string& path, Replay& out, std::string& error);
// The stored replays, newest first (damaged files are skipped).
std::vector<Replay> stored();
bool load(int id, Replay& out, std::string& error);
std::string fileName(int id);
// The best kept replay of a game id (the one the store keeps as its best): false when there is
// none, or when the best scores nothing (no run to race).
bool bestOf(const std::string& gameId, Replay& out);

}  // namespace replay
