#include "controller/GameReplay.h"

#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
uint64_t gStartFrame = 0;
// A replay holds a few thousand touches; one that claims far more is no replay of ours.
constexpr size_t kMaxTouches = 200000;
constexpr size_t kMaxFileBytes = 8u * 1024u * 1024u;
constexpr size_t kProgressRoom = 2048;

const char kPrefix[] = "replay-";
const char kSuffix[] = ".json";

void observe(const mv::TouchInput& input) {
    if (!gRecording || gPlaying) return;
    if (gCurrent.touches.size() >= kMaxTouches) return;
    Touch t;
    t.frame = static_cast<long>(mv::Director::getInstance()->getTotalFrames() - gStartFrame);
    t.input = input;
    gCurrent.touches.push_back(std::move(t));
}

// The id in a file name "replay-<id>.json", 0 for any other name.
int idOf(const std::string& name) {
    const size_t p = sizeof kPrefix - 1, s = sizeof kSuffix - 1;
    if (name.size() <= p + s || name.compare(0, p, kPrefix) != 0 ||
        name.compare(name.size() - s, s, kSuffix) != 0)
        return 0;
    const std::string digits = name.substr(p, name.size() - p - s);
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
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Whether a replay beats the best so far of its game id (the first one seen always does).
bool beats(const Replay& r, const Replay* best) {
    return !best || common_function::instance()->isOverScore(static_cast<float>(r.result.score),
                                                             static_cast<float>(best->result.score),
                                                             r.gameType);
}

// Keeps the newest kKeepLast and the best of each game id; removes the rest.
void prune() {
    std::vector<Replay> all = stored();     // newest first
    std::map<std::string, Replay*> bestOf;  // game id -> its best
    for (Replay& r : all) {
        auto it = bestOf.find(r.gameId);
        if (beats(r, it == bestOf.end() ? nullptr : it->second)) bestOf[r.gameId] = &r;
    }
    mv::FileUtils* fu = &mv::FileUtils::getInstance();
    for (size_t i = kKeepLast; i < all.size(); ++i) {
        if (bestOf[all[i].gameId] == &all[i]) continue;
        std::remove((fu->getWritablePath() + fileName(all[i].id)).c_str());
    }
}

void store(Replay& r) {
    mv::FileUtils* fu = &mv::FileUtils::getInstance();
    std::vector<int> ids = storedIds();
    r.id = ids.empty() ? 1 : ids.back() + 1;
    if (!fu->writeStringToFile(toJson(r), fu->getWritablePath() + fileName(r.id))) {
        mv::log("replay: the replay of this game could not be kept");
        r.id = 0;
        return;
    }
    prune();
}

// A list of rising whole numbers from `low`, below `high` when high is not 0; false when the
// member is there and is no such list.
bool readRising(const mv::json::Value& doc, const char* key, int low, size_t high,
                std::vector<int>& out) {
    if (!doc.HasMember(key)) return true;
    const mv::json::Value& list = doc[key];
    if (!list.IsArray() || list.Size() > kMaxTouches) return false;
    int previous = low;
    for (const auto& v : list.GetArray()) {
        if (!v.IsInt() || v.GetInt() < previous ||
            (high && static_cast<size_t>(v.GetInt()) >= high))
            return false;
        previous = v.GetInt();
        out.push_back(previous);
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
        good = readRising(doc, "starts", 0, r.progress.size(), r.starts);
        for (size_t i = 1; good && i < r.starts.size(); ++i) good = r.starts[i] > r.starts[i - 1];
    }
    if (!good) {
        mv::log("replay: the run's progress in the replay of %s does not read; no ghost from it",
                r.gameId.c_str());
        r.progress.clear();
        r.starts.clear();
    }
}

}  // namespace

std::string fileName(int id) {
    return kPrefix + std::to_string(id) + kSuffix;
}

void begin(const std::string& gameId, const std::string& gameType) {
    mv::Director* director = mv::Director::getInstance();
    director->setTouchObserver(observe);
    gCurrent = Replay();
    gCurrent.gameId = gameId;
    gCurrent.gameType = gameType;
    gCurrent.randomState = common_function::instance()->randomState();
    gCurrent.clock = static_cast<int64_t>(mv::Clock::now());
    // Room for a long game's taps up front: a tap notes its moment without allocating.
    gCurrent.progress.reserve(kProgressRoom);
    gStartFrame = director->getTotalFrames();
    gRecording = !gPlaying;
}

void setSong(const std::string& musicId) {
    if (gRecording) gCurrent.music = musicId;
}

void finish(int result, double score, int tapCount) {
    if (!gRecording) return;
    gRecording = false;
    gCurrent.result.result = result;
    gCurrent.result.score = score;
    gCurrent.result.tapCount = tapCount;
    gCurrent.result.frames =
        static_cast<long>(mv::Director::getInstance()->getTotalFrames() - gStartFrame);
    store(gCurrent);
    gLast = std::move(gCurrent);
    gCurrent = Replay();
}

void noteCorrectTap(int playMilliseconds, bool startsPlay) {
    if (!gRecording || gCurrent.progress.size() >= kMaxTouches) return;
    if (startsPlay) gCurrent.starts.push_back(static_cast<int>(gCurrent.progress.size()));
    gCurrent.progress.push_back(playMilliseconds);
}

void setPlaying(bool playing) {
    gPlaying = playing;
    if (playing) gRecording = false;
}

bool playing() {
    return gPlaying;
}

const Replay& last() {
    return gLast;
}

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
            w.Double(static_cast<double>(p.x));
            w.Double(static_cast<double>(p.y));
        }
        w.EndArray();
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
    if (doc["format"].GetInt() != kFormat) {
        error = "the replay was made by another version of the game (format " +
                std::to_string(doc["format"].GetInt()) + "; this version reads format " +
                std::to_string(kFormat) + ")";
        return false;
    }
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
    r.result.frames = static_cast<long>(mv::json::getInt64(result, "frames"));
    long previous = 0;
    for (const auto& t : doc["touches"].GetArray()) {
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
    readProgress(doc, r);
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
    if (!best || best->result.score == 0) return false;
    out = *best;
    return true;
}

bool load(int id, Replay& out, std::string& error) {
    if (!readFile(mv::FileUtils::getInstance().getWritablePath() + fileName(id), out, error))
        return false;
    out.id = id;
    return true;
}

}  // namespace replay
