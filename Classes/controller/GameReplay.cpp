/*
 * Records a game's touches, keys and step times so that it can be played back later, and keeps
 * finished games as JSON files in the writable path. begin() opens a recording in gCurrent, the
 * Director's hooks and the note functions fill it, and finish() stores it and moves it to gLast.
 * Playback runs from gPlay: the same step-start hook replaces each step's dt with the recorded one
 * and feeds in the input that is due. Moments are Director frame counts taken relative to the
 * start, and gRecording, gPlaying and gPlaybackOn decide which hooks act.
 */
#include "controller/GameReplay.h"

#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>

#include "controller/common_function.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"

namespace replay {
namespace {

Replay gCurrent;
Replay gLast;
bool gRecording = false;
bool gPlaying = false;
// Director's frame count at begin(). Recorded moments are differences from it, so they do not
// depend on how long the program had already run.
uint64_t gStartFrame = 0;
// A replay holds a few thousand touches; one that claims far more is no replay of ours. The
// steps' times are bounded the same way (a game of hours); past that a step runs the host's dt.
constexpr size_t kMaxTouches = 200000;
// Holds on both sides: noteKey() stops adding keys here and readKeysAndSteps() refuses a file with
// more.
constexpr size_t kMaxKeys = 20000;
constexpr size_t kMaxSteps = 1000000;
// Given to the file read itself, so it applies before the JSON is parsed.
constexpr size_t kMaxFileBytes = 8u * 1024u * 1024u;
// Only the room reserved for progress, not a limit; noteCorrectTap() stops at kMaxTouches.
constexpr size_t kProgressRoom = 2048;
// No step of a game runs longer than this (the window clamps a long frame well below it).
constexpr double kLongestStep = 1.0;

std::function<void(const std::string&, const std::string&)> gExportOffer;

// The playback.
Replay gPlay;
Playback gHandlers;
bool gPlaybackOn = false;
// Set by finish() while a playback is on. stopPlayback() leaves this and gPlaybackResult alone, so
// both can be read until the next startPlayback().
bool gPlaybackEnded = false;
Result gPlaybackResult;
uint64_t gPlayStart = 0;
// Index of the first touch not handed in yet, which is also the number handed in so far. feed()
// compares a key's afterTouches with it.
size_t gNextTouch = 0;
size_t gNextKey = 0;

// The frame count is unsigned, so `start` must not lie ahead of it; callers pass a count taken
// earlier from the same Director.
long stepsSince(uint64_t start) {
    return static_cast<long>(mv::Director::getInstance()->getTotalFrames() - start);
}

// Hands in everything the replay had come in by step `s`, in the order it came in.
void feed(long s) {
    mv::Director* director = mv::Director::getInstance();
    // Tested again on every pass because a dispatched touch may call stopPlayback(), which empties
    // gPlay.
    while (gPlaybackOn) {
        // A due key waits until the touches that came before it are in. With touches at frames 5,
        // 5, 5 and a key {frame 5, afterTouches 2}, the key fails this test while gNextTouch is 0
        // and 1, goes in at 2, and the third touch follows it.
        if (gNextKey < gPlay.keys.size() && gPlay.keys[gNextKey].frame <= s &&
            gPlay.keys[gNextKey].afterTouches <= gNextTouch) {
            // The key is copied and the index moved on before the handler runs, so the handler
            // sees the playback already past this key.
            const Key key = gPlay.keys[gNextKey++].key;
            if (gHandlers.key) gHandlers.key(key);
        } else if (gNextTouch < gPlay.touches.size() && gPlay.touches[gNextTouch].frame <= s) {
            // A copy: what the touch does may end the playback.
            const mv::TouchInput input = gPlay.touches[gNextTouch++].input;
            director->dispatchOwnInput(input);
        } else {
            return;
        }
    }
}

// Runs at the start of a step with that step's dt by reference: a playback overwrites it, a
// recording only notes it. The playback branch returns first, so nothing is recorded here while
// one is on.
void onStepStart(float& dt) {
    if (gPlaybackOn) {
        const long s = stepsSince(gPlayStart);
        if (gHandlers.step) gHandlers.step(s);
        if (!gPlaybackOn) return;
        // dt is set before feed() so that the input arrives in a step that already has its
        // recorded length. A replay without step times leaves dt as the host gave it.
        if (s >= 0 && static_cast<size_t>(s) < gPlay.steps.size()) dt = gPlay.steps[s];
        feed(s);
        return;
    }
    if (gRecording && gCurrent.steps.size() < kMaxSteps) gCurrent.steps.push_back(dt);
}

// The shortest text of a step's dt that reads back as the same float.
void writeStep(mv::json::Writer& w, float dt) {
    char buf[32];
    // Nine significant digits are enough to bring any finite float back exactly, so the loop ends
    // there at the latest. For 1/60 as a float, 0.0166667 and 0.01666667 read back as other floats
    // and 0.016666668 is the first that matches.
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(dt));
        if (static_cast<float>(std::strtod(buf, nullptr)) == dt) break;
    }
    // Written raw because the writer's own double output would spell out the widened float with
    // many more digits.
    w.RawValue(buf, std::strlen(buf), rapidjson::kNumberType);
}

const char kPrefix[] = "replay-";
const char kSuffix[] = ".json";

// Stays registered with the Director after a game ends, so the flags decide whether a touch is
// noted.
void observe(const mv::TouchInput& input) {
    if (!gRecording || gPlaying) return;
    // Touches past the limit are dropped while the recording goes on; a longer list would be
    // refused by fromJson().
    if (gCurrent.touches.size() >= kMaxTouches) return;
    Touch t;
    t.frame = stepsSince(gStartFrame);
    t.input = input;
    gCurrent.touches.push_back(std::move(t));
}

// The id in a file name "replay-<id>.json", 0 for any other name.
int idOf(const std::string& name) {
    // sizeof counts the closing zero of each literal, hence the -1: p is 7 and s is 5.
    // "replay-12.json" has 14 characters, so the digits are the 2 from position 7.
    const size_t p = sizeof kPrefix - 1, s = sizeof kSuffix - 1;
    if (name.size() <= p + s || name.compare(0, p, kPrefix) != 0 ||
        name.compare(name.size() - s, s, kSuffix) != 0)
        return 0;
    const std::string digits = name.substr(p, name.size() - p - s);
    // Nine digits at most keep the number within an int. A file numbered 0 also yields 0 and so
    // counts as no replay.
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::atoi(digits.c_str());
}

std::vector<int> storedIds() {
    mv::FileUtils* fu = &mv::FileUtils::getInstance();
    std::vector<int> ids;
    for (const std::string& name : fu->listDirectory(fu->getWritablePath(), true)) {
        if (int id = idOf(name)) ids.push_back(id);
    }
    // Directory order is not relied on: store() takes the last id as the highest and stored()
    // walks the list backwards for newest first.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Whether a replay beats the best so far of its game id (the first one seen always does).
bool beats(const Replay& r, const Replay* best) {
    // What counts as better is left to isOverScore, which also gets the game type. Both scores are
    // narrowed to float for it.
    return !best || common_function::instance()->isOverScore(static_cast<float>(r.result.score),
                                                             static_cast<float>(best->result.score),
                                                             r.gameType);
}

// Keeps the newest kKeepLast and the best of each game id; removes the rest.
void prune() {
    // The map below points into this vector, so it must not grow or be reordered until the loop
    // over the files is done. A file that does not load is not in it and therefore stays on disk.
    std::vector<Replay> all = stored();     // newest first
    std::map<std::string, Replay*> bestOf;  // game id -> its best
    for (Replay& r : all) {
        auto it = bestOf.find(r.gameId);
        if (beats(r, it == bestOf.end() ? nullptr : it->second)) bestOf[r.gameId] = &r;
    }
    mv::FileUtils* fu = &mv::FileUtils::getInstance();
    // The first kKeepLast entries are never looked at. If it were 2, entries 0 and 1 would stay
    // and entry 4 would stay only as the best of its game.
    for (size_t i = kKeepLast; i < all.size(); ++i) {
        // Compares addresses, not scores, so one replay per game id is spared even when several
        // have the same score.
        if (bestOf[all[i].gameId] == &all[i]) continue;
        std::remove((fu->getWritablePath() + fileName(all[i].id)).c_str());
    }
}

void store(Replay& r) {
    mv::FileUtils* fu = &mv::FileUtils::getInstance();
    std::vector<int> ids = storedIds();
    // One above the highest id, so gaps are not refilled: ids 3 and 7 give 8. Order by id is
    // therefore the order of storing, which stored() and prune() rely on.
    r.id = ids.empty() ? 1 : ids.back() + 1;
    if (!fu->writeStringToFile(toJson(r), fu->getWritablePath() + fileName(r.id))) {
        mv::log("replay: the replay of this game could not be kept");
        // 0 marks a replay without a file; finish() still keeps it in gLast.
        r.id = 0;
        return;
    }
    // Comes after the write so that the new replay is counted as the newest one.
    prune();
}

// A list of rising whole numbers from `low`, below `high` when high is not 0; false when the
// member is there and is no such list.
bool readRising(const mv::json::Value& doc, const char* key, int low, size_t high,
                std::vector<int>& out) {
    // A missing member is no error and leaves `out` empty.
    if (!doc.HasMember(key)) return true;
    const mv::json::Value& list = doc[key];
    if (!list.IsArray() || list.Size() > kMaxTouches) return false;
    int previous = low;
    for (const auto& v : list.GetArray()) {
        // Equal neighbours pass: 3, 3, 5 is accepted and 3, 2 is not. Values before a bad one are
        // already in `out`, so a caller must clear it on false.
        if (!v.IsInt() || v.GetInt() < previous ||
            (high && static_cast<size_t>(v.GetInt()) >= high))
            return false;
        previous = v.GetInt();
        out.push_back(previous);
    }
    return true;
}

// The keys and the steps' times of a format 2 file.
bool readKeysAndSteps(const mv::json::Value& doc, Replay& r, std::string& error) {
    // Needs r.result.frames and r.touches filled in already, because the keys are checked against
    // both.
    if (!doc.HasMember("keys") || !doc["keys"].IsArray() || !doc.HasMember("steps") ||
        !doc["steps"].IsArray()) {
        error = "the replay is damaged (a part of it is missing)";
        return false;
    }
    KeyPress previous;
    for (const auto& k : doc["keys"].GetArray()) {
        // feed() takes keys strictly in list order, so frame and afterTouches may not fall. A key
        // waiting for more touches than the replay has would never come due and would hold up all
        // keys behind it. afterTouches equal to the number of touches is fine: the key came after
        // the last. Background is the highest key value accepted, so a key added after it needs
        // this bound moved.
        if (!k.IsArray() || k.Size() != 3 || !k[0].IsInt64() || !k[1].IsUint64() || !k[2].IsInt() ||
            k[0].GetInt64() < previous.frame || k[0].GetInt64() > r.result.frames ||
            k[1].GetUint64() < previous.afterTouches || k[1].GetUint64() > r.touches.size() ||
            k[2].GetInt() < 0 || k[2].GetInt() > static_cast<int>(Key::Background) ||
            r.keys.size() >= kMaxKeys) {
            error = "the replay is damaged (a key in it does not read)";
            return false;
        }
        previous.frame = static_cast<long>(k[0].GetInt64());
        previous.afterTouches = static_cast<size_t>(k[1].GetUint64());
        previous.key = static_cast<Key>(k[2].GetInt());
        r.keys.push_back(previous);
    }
    for (const auto& run : doc["steps"].GetArray()) {
        // The run length is checked against the room left before anything is inserted: with 999990
        // steps read, a run may hold at most 10. The subtraction cannot wrap since r.steps never
        // exceeds kMaxSteps.
        if (!run.IsArray() || run.Size() != 2 || !run[0].IsNumber() || !run[1].IsUint64() ||
            !(run[0].GetDouble() >= 0.0 && run[0].GetDouble() <= kLongestStep) ||
            run[1].GetUint64() < 1 || run[1].GetUint64() > kMaxSteps - r.steps.size()) {
            error = "the replay is damaged (the time of a step in it does not read)";
            return false;
        }
        // Unfolds a run into single steps, [0.02, 3] into three of 0.02, so that playback can
        // index by step number.
        r.steps.insert(r.steps.end(), static_cast<size_t>(run[1].GetUint64()),
                       static_cast<float>(run[0].GetDouble()));
    }
    return true;
}

// The run's progress, when the file has it. It only feeds the ghost, so a list that does not read
// (not rising, negative, too long, a start that is no tap) is dropped with a log line and the
// replay plays on without it.
void readProgress(const mv::json::Value& doc, Replay& r) {
    bool good = readRising(doc, "progress", 0, 0, r.progress);
    // Each start is a tap of its own: the indices rise strictly.
    if (good && !r.progress.empty()) {
        // Each start is an index into progress, so it must be below its size. With no progress the
        // starts are not read at all.
        good = readRising(doc, "starts", 0, r.progress.size(), r.starts);
        for (size_t i = 1; good && i < r.starts.size(); ++i) good = r.starts[i] > r.starts[i - 1];
    }
    if (!good) {
        mv::log("replay: the run's progress in the replay of %s does not read; no ghost from it",
                r.gameId.c_str());
        // Both go together: starts mean nothing without progress, and a failed read may have left
        // part of a list behind.
        r.progress.clear();
        r.starts.clear();
    }
}

}  // namespace

// Must stay the inverse of idOf(), or stored files are no longer found.
std::string fileName(int id) {
    return kPrefix + std::to_string(id) + kSuffix;
}

std::string exportName(const Replay& r) {
    // Game ids are the catalogue's; anything else in one never reaches the file name.
    std::string game;
    // Works byte by byte, so "a-b/c" becomes "a_b_c" and a multi-byte character becomes several
    // underscores. The name is cut at 40 characters.
    for (char c : r.gameId) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        game += plain ? c : '_';
        if (game.size() >= 40) break;
    }
    if (game.empty()) game = "game";
    const std::time_t when = static_cast<std::time_t>(r.clock);
    std::tm utc{};
    // "0" stays when the clock cannot be turned into a date. Otherwise the stamp is the game's
    // start in UTC; a clock of 0 gives 19700101-000000.
    char stamp[32] = "0";
    if (gmtime_r(&when, &utc) != nullptr) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    // Starts differently from the stored files, so idOf() returns 0 for it and prune() never
    // counts or removes an export.
    return std::string("miravel-replay-") + game + "-" + stamp + kSuffix;
}

bool exportToFolder(const Replay& r, std::string& name) {
    // An empty game id means there is no game in it, as with last() before any game has finished.
    if (r.gameId.empty()) return false;
    mv::FileUtils* fu = &mv::FileUtils::getInstance();
    name = exportName(r);
    const std::string path = fu->getWritablePath() + name;
    if (!fu->writeStringToFile(toJson(r), path)) {
        mv::log("replay: the replay could not be exported to %s", path.c_str());
        return false;
    }
    // Called only once the file is written, so the path it gets exists by then.
    if (gExportOffer) gExportOffer(path, name);
    return true;
}

void setExportOffer(std::function<void(const std::string& path, const std::string& name)> offer) {
    gExportOffer = std::move(offer);
}

void begin(const std::string& gameId, const std::string& gameType) {
    mv::Director* director = mv::Director::getInstance();
    director->setTouchObserver(observe);
    director->setStepStartHook(onStepStart);
    // Drops a recording that was neither finished nor abandoned.
    gCurrent = Replay();
    gCurrent.gameId = gameId;
    gCurrent.gameType = gameType;
    // fromJson() refuses a replay whose random state is empty, so this has to be filled in for the
    // file to be readable.
    gCurrent.randomState = common_function::instance()->randomState();
    gCurrent.clock = static_cast<int64_t>(mv::Clock::now());
    // Room for a long game's taps up front: a tap notes its moment without allocating.
    gCurrent.progress.reserve(kProgressRoom);
    gCurrent.steps.reserve(4096);  // a minute of steps before the list needs more room
    gStartFrame = director->getTotalFrames();
    // While gPlaying is set, gCurrent is filled in but nothing gets recorded or stored.
    gRecording = !gPlaying;
    // Begun inside a step (a tap on Start): the rest of this step is the game's first.
    if (gRecording && director->isInStep()) gCurrent.steps.push_back(director->getDeltaTime());
}

void abandon() {
    gRecording = false;
    gCurrent = Replay();
}

void noteKey(Key key) {
    if (!gRecording || gPlaying || gCurrent.keys.size() >= kMaxKeys) return;
    KeyPress k;
    k.frame = stepsSince(gStartFrame);
    // Keeps the order of keys and touches within one step, which the frame alone cannot tell.
    // feed() uses it to put the key back in its place.
    k.afterTouches = gCurrent.touches.size();
    k.key = key;
    gCurrent.keys.push_back(k);
}

void startPlayback(const Replay& r, Playback handlers) {
    mv::Director* director = mv::Director::getInstance();
    // A full copy, so the caller's replay need not outlive the playback.
    gPlay = r;
    gHandlers = std::move(handlers);
    gPlaybackOn = true;
    gPlaybackEnded = false;
    gPlaybackResult = Result();
    gPlayStart = director->getTotalFrames();
    gNextTouch = 0;
    gNextKey = 0;
    director->setStepStartHook(onStepStart);
}

void stopPlayback() {
    gPlaybackOn = false;
    gHandlers = Playback();
    gPlay = Replay();
}

bool liveKey(Key key) {
    if (!gPlaybackOn || !gHandlers.liveKey) return false;
    // A copy: leaving the playback drops the handlers.
    auto handler = gHandlers.liveKey;
    return handler(key);
}

long playbackStep() {
    return gPlaybackOn ? stepsSince(gPlayStart) : -1;
}

const std::string& playbackMusic() {
    // Gives the function something lasting to return by reference. While a playback is on, the
    // reference points into gPlay, which startPlayback() and stopPlayback() overwrite.
    static const std::string none;
    return gPlaybackOn ? gPlay.music : none;
}

bool playbackEnded() {
    return gPlaybackEnded;
}

const Result& playbackResult() {
    return gPlaybackResult;
}

void setSong(const std::string& musicId) {
    // Counts only after begin(), which starts from an empty Replay.
    if (gRecording) gCurrent.music = musicId;
}

void finish(int result, double score, int tapCount) {
    // Only the first end of a played-back game is taken; later calls leave its result as it is.
    if (gPlaybackOn && !gPlaybackEnded) {
        gPlaybackEnded = true;
        gPlaybackResult.result = result;
        gPlaybackResult.score = score;
        gPlaybackResult.tapCount = tapCount;
        gPlaybackResult.frames = stepsSince(gPlayStart);
    }
    // A second call, or one without a recording, leaves gLast and the files untouched.
    if (!gRecording) return;
    gRecording = false;
    gCurrent.result.result = result;
    gCurrent.result.score = score;
    gCurrent.result.tapCount = tapCount;
    gCurrent.result.frames = stepsSince(gStartFrame);
    // Before the move, because store() sets the id that gLast then carries.
    store(gCurrent);
    gLast = std::move(gCurrent);
    // A moved-from Replay has unspecified contents, so it is put back to a fresh one.
    gCurrent = Replay();
}

void noteCorrectTap(int playMilliseconds, bool startsPlay) {
    if (!gRecording || gCurrent.progress.size() >= kMaxTouches) return;
    // Noted before the push below, so the index is that of this very tap: with two taps in
    // progress, a third that starts a play adds 2.
    if (startsPlay) gCurrent.starts.push_back(static_cast<int>(gCurrent.progress.size()));
    gCurrent.progress.push_back(playMilliseconds);
}

void setPlaying(bool playing) {
    gPlaying = playing;
    // Ends a running recording without storing it; switching playing off again does not resume it.
    if (playing) gRecording = false;
}

bool playing() {
    return gPlaying;
}

const Replay& last() {
    return gLast;
}

// The id is not written: it lives in the file name and load() sets it. The layout here and the
// checks in fromJson() have to change together.
std::string toJson(const Replay& r) {
    rapidjson::StringBuffer buf;
    mv::json::Writer w(buf);
    w.StartObject();
    w.Key("format");
    w.Int(kFormat);
    w.Key("gameId");
    w.String(r.gameId.c_str());
    w.Key("gameType");
    w.String(r.gameType.c_str());
    w.Key("music");
    w.String(r.music.c_str());
    w.Key("random");
    w.String(r.randomState.c_str());
    w.Key("clock");
    w.Int64(r.clock);
    w.Key("touches");
    w.StartArray();
    for (const Touch& t : r.touches) {
        // [frame, phase, id, x, y, id, x, y, ...]
        w.StartArray();
        w.Int64(t.frame);
        w.Int(static_cast<int>(t.input.phase));
        for (const mv::TouchPoint& p : t.input.points) {
            w.Int(p.id);
            // Widening a float to double is exact, so the cast back in fromJson() gives the same
            // coordinate.
            w.Double(static_cast<double>(p.x));
            w.Double(static_cast<double>(p.y));
        }
        w.EndArray();
    }
    w.EndArray();
    w.Key("keys");
    w.StartArray();
    for (const KeyPress& k : r.keys) {
        // [frame, touches before it, key]
        w.StartArray();
        w.Int64(k.frame);
        w.Uint64(k.afterTouches);
        w.Int(static_cast<int>(k.key));
        w.EndArray();
    }
    w.EndArray();
    w.Key("steps");
    w.StartArray();
    // Runs of steps of the same dt: [dt, how many]. Headless every step is one, in a window
    // they wander a little.
    for (size_t i = 0; i < r.steps.size();) {
        // Starts at 1, so each pass moves i on. Steps 0.02, 0.02, 0.03 become [0.02, 2] and [0.03,
        // 1]; only exactly equal values share a run.
        size_t n = 1;
        while (i + n < r.steps.size() && r.steps[i + n] == r.steps[i]) ++n;
        w.StartArray();
        writeStep(w, r.steps[i]);
        w.Uint64(n);
        w.EndArray();
        i += n;
    }
    w.EndArray();
    w.Key("result");
    w.StartObject();
    w.Key("result");
    w.Int(r.result.result);
    w.Key("score");
    w.Double(r.result.score);
    w.Key("tapCount");
    w.Int(r.result.tapCount);
    w.Key("frames");
    w.Int64(r.result.frames);
    w.EndObject();
    w.Key("progress");
    w.StartArray();
    for (int ms : r.progress) w.Int(ms);
    w.EndArray();
    w.Key("starts");
    w.StartArray();
    for (int index : r.starts) w.Int(index);
    w.EndArray();
    w.EndObject();
    return buf.GetString();
}

bool fromJson(const std::string& text, Replay& out, std::string& error) {
    mv::json::Document doc;
    if (!mv::json::parse(doc, text) || !doc.IsObject()) {
        error = "the file is no replay or is damaged (it does not read as one)";
        return false;
    }
    if (!doc.HasMember("format") || !doc["format"].IsInt()) {
        error = "the file is no replay (it names no replay format)";
        return false;
    }
    const int format = doc["format"].GetInt();
    if (format < kOldestFormat || format > kFormat) {
        error = "the replay was made by another version of the game (format " +
                std::to_string(doc["format"].GetInt()) + "; this version reads format " +
                std::to_string(kFormat) + ")";
        return false;
    }
    // Everything is read into a local and moved to `out` at the very end, so a failed read leaves
    // the caller's replay as it was.
    Replay r;
    r.gameId = mv::json::getString(doc, "gameId");
    r.gameType = mv::json::getString(doc, "gameType");
    r.music = mv::json::getString(doc, "music");
    r.randomState = mv::json::getString(doc, "random");
    r.clock = mv::json::getInt64(doc, "clock");
    const mv::json::Value& result = mv::json::getMember(doc, "result");
    if (r.gameId.empty() || r.randomState.empty() || !result.IsObject() ||
        !doc.HasMember("touches") || !doc["touches"].IsArray()) {
        error = "the replay is damaged (a part of it is missing)";
        return false;
    }
    r.result.result = mv::json::getInt(result, "result");
    r.result.score = mv::json::getDouble(result, "score");
    r.result.tapCount = mv::json::getInt(result, "tapCount");
    // Read ahead of the touches and keys, whose frames may not go past it.
    r.result.frames = static_cast<long>(mv::json::getInt64(result, "frames"));
    long previous = 0;
    for (const auto& t : doc["touches"].GetArray()) {
        // Valid sizes are 2 plus 3 per point: 2, 5, 8 and so on. The test for less than 2 must
        // come first, as the size is unsigned: 1 - 2 wraps to 4294967295, which divides by 3.
        // Touches may share a frame but not go back.
        if (!t.IsArray() || t.Size() < 2 || (t.Size() - 2) % 3 != 0 || !t[0].IsInt64() ||
            !t[1].IsInt() || t[1].GetInt() < 0 || t[1].GetInt() > 3 || t[0].GetInt64() < previous ||
            t[0].GetInt64() > r.result.frames || r.touches.size() >= kMaxTouches) {
            error = "the replay is damaged (a touch in it does not read)";
            return false;
        }
        Touch touch;
        touch.frame = previous = static_cast<long>(t[0].GetInt64());
        touch.input.phase = static_cast<mv::TouchPhase>(t[1].GetInt());
        for (rapidjson::SizeType i = 2; i + 2 < t.Size(); i += 3) {
            if (!t[i].IsInt() || !t[i + 1].IsNumber() || !t[i + 2].IsNumber()) {
                error = "the replay is damaged (a touch in it does not read)";
                return false;
            }
            touch.input.points.push_back({t[i].GetInt(), static_cast<float>(t[i + 1].GetDouble()),
                                          static_cast<float>(t[i + 2].GetDouble())});
        }
        r.touches.push_back(std::move(touch));
    }
    // Never fails the replay; at worst progress and starts end up empty.
    readProgress(doc, r);
    // Before format 2 the keys and steps are not looked for and stay empty, so such a replay plays
    // without keys and at the host's dt.
    if (format >= 2 && !readKeysAndSteps(doc, r, error)) return false;
    out = std::move(r);
    return true;
}

bool readFile(const std::string& path, Replay& out, std::string& error) {
    std::string text;
    if (!mv::FileUtils::getInstance().getContents(path, text, kMaxFileBytes)) {
        error = "the replay file cannot be read (missing, unreadable or too large)";
        return false;
    }
    return fromJson(text, out, error);
}

std::vector<Replay> stored() {
    std::vector<int> ids = storedIds();
    std::vector<Replay> out;
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        Replay r;
        std::string error;
        // A file that does not load is skipped and its error dropped, so one damaged replay does
        // not hide the others.
        if (load(*it, r, error)) out.push_back(std::move(r));
    }
    return out;
}

bool bestOf(const std::string& gameId, Replay& out) {
    std::vector<Replay> all = stored();  // newest first, as prune() sees them
    const Replay* best = nullptr;
    for (const Replay& r : all) {
        if (r.gameId == gameId && beats(r, best)) best = &r;
    }
    // A best score of 0 counts as having no best. `out` is untouched on false.
    if (!best || best->result.score == 0) return false;
    // Copied because `best` points into the local list.
    out = *best;
    return true;
}

bool load(int id, Replay& out, std::string& error) {
    if (!readFile(mv::FileUtils::getInstance().getWritablePath() + fileName(id), out, error))
        return false;
    // The file name decides the id, so a replay file copied under another number takes that
    // number.
    out.id = id;
    return true;
}

}  // namespace replay
