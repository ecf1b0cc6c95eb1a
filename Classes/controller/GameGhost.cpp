#include "controller/GameGhost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "controller/GameController.h"
#include "controller/GameReplay.h"
#include "controller/TextFill.h"
#include "controller/common_function.h"
#include "engine/platform/SettingsStore.h"

namespace ghost {
namespace {

constexpr const char* kEnabledKey = "ghost_race";

Run gCurrent;
Delta gLastDelta;

bool isTimeMode(const std::string& gameType) {
    return gameType == "Classic";
}

std::string text(const char* key) {
    return GameController::getInstance()->getTidForKey(key);
}

// Hundredths of a second, as the scores show them ("%.2f").
int centiseconds(double seconds) {
    return static_cast<int>(std::lround(seconds * 100.0));
}

}  // namespace

bool racesInMode(const std::string& gameType) {
    return gameType == "Classic" || gameType == "Limit" || gameType == "Relay" ||
           gameType == "Racing" || gameType == "Arcade" || gameType == "Rush";
}

bool enabled() {
    return mv::SettingsStore::getInstance().getBoolForKey(kEnabledKey, true);
}

void setEnabled(bool on) {
    mv::SettingsStore::getInstance().setBoolForKey(kEnabledKey, on);
}

int playMilliseconds(double playSeconds) {
    if (!(playSeconds > 0.0)) return 0;
    const double ms = std::round(playSeconds * 1000.0);
    return ms >= 2147483647.0 ? 2147483647 : static_cast<int>(ms);
}

int tapsAt(const Run& run, double playSeconds, bool waiting) {
    const int now = playMilliseconds(playSeconds);
    const auto begin = run.progress.begin();
    const int first = static_cast<int>(std::lower_bound(begin, run.progress.end(), now) - begin);
    if (!waiting) return first;
    // The taps made at exactly this moment are [first, taps); the starts among them wait.
    const int taps = static_cast<int>(std::upper_bound(begin, run.progress.end(), now) - begin);
    const auto from = std::lower_bound(run.starts.begin(), run.starts.end(), first);
    const auto to = std::lower_bound(run.starts.begin(), run.starts.end(), taps);
    return taps - static_cast<int>(to - from);
}

Delta compare(const Run& best, const std::string& gameType, double score, int tapCount,
              double endPlaySeconds) {
    Delta d;
    if (!best.present) return d;
    if (isTimeMode(gameType)) {
        // A Classic score is the time to the goal, or 0 for a run that did not reach it.
        if (score != 0 && best.score != 0) {
            d.kind = Delta::Kind::Seconds;
            d.value = centiseconds(best.score) - centiseconds(score);
            return d;
        }
        // Without a timeline there is nothing to say of where the best run was then.
        if (best.progress.empty()) return d;
        d.kind = Delta::Kind::Tiles;
        d.value = tapCount - tapsAt(best, endPlaySeconds, true);
        return d;
    }
    d.kind = Delta::Kind::Tiles;
    d.value = tapCount - best.tapCount;
    return d;
}

std::string deltaValueText(const Delta& delta) {
    if (delta.kind == Delta::Kind::None) return std::string();
    std::string sign;
    if (delta.value > 0) sign = text("ghost_plus");
    if (delta.value < 0) sign = text("ghost_minus");
    const int size = std::abs(delta.value);
    if (delta.kind == Delta::Kind::Seconds) {
        char number[32];
        std::snprintf(number, sizeof number, "%d.%02d", size / 100, size % 100);
        return fillText(text("ghost_seconds"), sign + number);
    }
    return fillText(text(size == 1 ? "ghost_tile" : "ghost_tiles"), sign + std::to_string(size));
}

std::string deltaLine(const Delta& delta) {
    if (delta.kind == Delta::Kind::None) return std::string();
    if (delta.value == 0) return fillText(text("ghost_level"), deltaValueText(delta));
    return fillText(text(delta.value > 0 ? "ghost_ahead" : "ghost_behind"), deltaValueText(delta));
}

void prepare(const std::string& gameId, const std::string& gameType, bool replayPlaying) {
    gCurrent = Run();
    gLastDelta = Delta();
    if (replayPlaying || !racesInMode(gameType) || !enabled()) return;
    replay::Replay best;
    if (!replay::bestOf(gameId, best) || best.gameType != gameType) return;
    // The record may hold a better score than any kept run (one played before runs were kept):
    // the run kept is then not the player's best, and racing it as such would say "ahead of
    // your best" beside a better best.
    const float recordBest = static_cast<float>(GameController::getInstance()->getReport(gameId));
    if (common_function::instance()->isOverScore(recordBest, static_cast<float>(best.result.score),
                                                 gameType))
        return;
    gCurrent.present = true;
    gCurrent.gameId = gameId;
    gCurrent.gameType = gameType;
    gCurrent.progress = std::move(best.progress);
    gCurrent.starts = std::move(best.starts);
    gCurrent.score = best.result.score;
    gCurrent.tapCount = best.result.tapCount;
    gCurrent.replayId = best.id;
}

const Run& current() {
    return gCurrent;
}

bool showsFor(const std::string& gameId) {
    return gCurrent.present && gCurrent.gameId == gameId && !gCurrent.progress.empty();
}

void finish(double score, int tapCount, double endPlaySeconds) {
    gLastDelta = compare(gCurrent, gCurrent.gameType, score, tapCount, endPlaySeconds);
}

const Delta& lastDelta() {
    return gLastDelta;
}

}  // namespace ghost
