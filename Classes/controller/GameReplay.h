#pragma once
// Replays: every game played is kept as the state of the random generator and the clock at its
// start, every touch with the step it came in (lane keys arrive as touches, a continue as the
// taps on its dialog), every menu key it took (Escape or back to pause, Enter or back to go on,
// the window going to the background) and the time each step of the game ran, with the result
// it reached. The game is deterministic from these, so playing the touches and keys back on the
// same steps, each as long as it was, from the same state ends with the same result.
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

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/event/TouchInput.h"

namespace replay {

// Format 2 added the keys and the steps' times; a format 1 file still reads (it has neither:
// its games ran headless at the host's 1/60 s a step and were never paused by a key).
constexpr int kFormat = 2;
constexpr int kOldestFormat = 1;
constexpr int kKeepLast = 20;

struct Touch {
    long frame = 0;  // steps since the game started, before which the touch came in
    mv::TouchInput input;
};

// The menu keys a game hears (screen_keys), and the window leaving for the background.
enum class Key { Back = 0, Confirm = 1, Background = 2 };

struct KeyPress {
    long frame = 0;           // as a touch's
    size_t afterTouches = 0;  // touches that came in before it
    Key key = Key::Back;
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
    std::vector<KeyPress> keys;
    // The dt of every step from the start, in seconds; empty (a format 1 file): the host's.
    std::vector<float> steps;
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
// The game was left unfinished (the pause dialog's home): it keeps no replay, and nothing more
// is recorded until the next begin().
void abandon();
// A menu key the player pressed (or the window left for the background), before it acts.
void noteKey(Key key);
void setPlaying(bool playing);
bool playing();
// The replay of the game played last (stored or not), id 0 before any.
const Replay& last();

// Playing back (the Watch view and `--replay` use it through board/ReplayWatch): from now on,
// at the start of every step, the replay's touches and keys of that step are handed in (the
// touches to the board past the gate that keeps the player's fingers off it, the keys to
// `key`) and the step runs as long as it did. `step` hears the start of every step first, with
// the steps since the start. The caller starts the game itself, at once, from the replay's
// random state.
// `liveKey` hears the keys the player presses while it plays (they never reach the game).
struct Playback {
    std::function<void(Key)> key;
    std::function<void(long step)> step;
    std::function<bool(Key)> liveKey;
};
void startPlayback(const Replay& r, Playback handlers);
void stopPlayback();
// A key the player pressed while a playback runs: its liveKey's answer (false when none plays).
bool liveKey(Key key);
// Steps since the playback started, -1 when none plays.
long playbackStep();
// The song the replay's run played ("" when none plays).
const std::string& playbackMusic();
// Whether the game of the playback has reached its end (finish), and how.
bool playbackEnded();
const Result& playbackResult();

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

// Exporting: a replay written into the writable folder under a name that says what it is
// ("miravel-replay-classic_100-20231114-221320.json", the game and the start in UTC), for the
// player to keep or pass on; `--replay` plays it. The file holds what a kept replay holds.
std::string exportName(const Replay& r);
// True with the file's name when written (atomically); a failed write is logged and false.
// Where the platform offers files to the player (the web page's download), it is offered too.
bool exportToFolder(const Replay& r, std::string& name);
// How a written export is offered beyond the folder: the web page hands it to the browser as a
// download. Null (the desktop) offers nothing more.
void setExportOffer(std::function<void(const std::string& path, const std::string& name)> offer);

}  // namespace replay
