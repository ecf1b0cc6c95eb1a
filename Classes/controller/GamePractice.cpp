// Practice: the part of a song that loops, the note names of its steps, and the best of each
// song and variant kept in the record under "practice_bests".

#include "controller/GameController.h"

#include "controller/common_function.h"
#include "engine/base/Log.h"

namespace {

constexpr const char* kBestsKey = "practice_bests";

// One entry per song and game: "<song id>/<game id>".
std::string bestKey(const std::string& songId, const std::string& gameId) {
    return songId + "/" + gameId;
}

}  // namespace

bool GameController::setStepLoop(int first, int last) {
    const int steps = songStepCount();
    if (first < 1 || last < first || last > steps) {
        mv::log("practice: steps %d to %d are no part of a song of %d steps", first, last, steps);
        return false;
    }
    loopFirst = first;
    loopLast = last;
    noteIndex = first;
    return true;
}

void GameController::clearStepLoop() {
    if (loopLast > 0) noteIndex = 1;
    loopFirst = 0;
    loopLast = 0;
}

std::string GameController::stepNoteName(int step) const {
    return currentSong ? currentSong->toneOf(step) : std::string();
}

bool GameController::isBetterPracticeRun(const PracticeRun& a, const PracticeRun& b) {
    if (a.wrongTaps != b.wrongTaps) return a.wrongTaps < b.wrongTaps;
    return a.seconds < b.seconds;
}

bool GameController::getPracticeBest(const std::string& songId, const std::string& gameId,
                                     PracticeRun& out) {
    const Value& bests = mv::json::getMember(report, kBestsKey);
    const Value& entry = mv::json::getMember(bests, bestKey(songId, gameId).c_str());
    if (!entry.IsObject()) return false;
    out = PracticeRun();
    out.songId = songId;
    out.gameId = gameId;
    out.steps = mv::json::getInt(entry, "steps");
    out.wrongTaps = mv::json::getInt(entry, "wrong_taps");
    out.seconds = mv::json::getDouble(entry, "seconds");
    out.wholeSong = true;
    // An entry that says nothing (a damaged one read as zeros) is no best to beat.
    return out.steps > 0;
}

bool GameController::getLastPracticeBest(PracticeRun& out) const {
    if (!lastPracticeHadBest) return false;
    out = lastPracticeBest;
    return true;
}

void GameController::takePracticeRun(const std::string& id, bool keep) {
    lastPractice = pendingPractice;
    pendingPractice = PracticeRun();
    lastPracticeNewBest = false;
    lastPracticeHadBest = false;
    // Only the run of the game that ended counts (a board of another game noted nothing).
    if (lastPractice.gameId != id || lastPractice.songId.empty()) {
        lastPractice = PracticeRun();
        return;
    }
    lastPracticeHadBest = getPracticeBest(lastPractice.songId, id, lastPracticeBest);
    if (!keep || !lastPractice.wholeSong) return;
    if (lastPracticeHadBest && !isBetterPracticeRun(lastPractice, lastPracticeBest)) return;
    RecordChange change(this);
    auto& alloc = report.GetAllocator();
    Value entry(rapidjson::kObjectType);
    common_function* fn = common_function::instance();
    fn->replaceOrInsertMember(entry, "steps", lastPractice.steps, alloc);
    fn->replaceOrInsertMember(entry, "wrong_taps", lastPractice.wrongTaps, alloc);
    Value seconds(lastPractice.seconds);
    fn->replaceOrInsertMember(entry, "seconds", seconds, alloc);
    fn->replaceOrInsertMember(recordObject(kBestsKey), bestKey(lastPractice.songId, id).c_str(),
                              entry, alloc);
    lastPracticeNewBest = true;
    saveReport();
}
