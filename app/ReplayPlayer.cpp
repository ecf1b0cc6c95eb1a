#include "ReplayPlayer.h"

#include <rapidjson/stringbuffer.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <thread>

#include "Session.h"
#include "WindowHost.h"
#include "board/BoardView.h"
#include "common/GameDefines.h"
#include "controller/GameController.h"
#include "controller/common_function.h"
#include "engine/base/Json.h"

namespace desktop {
namespace {

// Frames a replay may run past its recorded end before it counts as not ending.
constexpr long kSlackFrames = 600;

std::string resultLine(const replay::Replay& r, int result, bool finished, double score, int taps,
                       long frames, bool matches) {
    rapidjson::StringBuffer buf;
    mv::json::Writer w(buf);
    w.StartObject();
    w.Key("gameId");
    w.String(r.gameId.c_str());
    w.Key("gameType");
    w.String(r.gameType.c_str());
    w.Key("result");
    w.Int(result);
    w.Key("finished");
    w.Bool(finished);
    w.Key("score");
    w.Double(score);
    w.Key("scoreText");
    w.String(
        common_function::instance()->scoreFormat(static_cast<float>(score), r.gameType).c_str());
    w.Key("tapCount");
    w.Int(taps);
    w.Key("frames");
    w.Int64(frames);
    w.Key("matches");
    w.Bool(matches);
    w.EndObject();
    return buf.GetString();
}

}  // namespace

ReplayOutcome playReplay(Session& session, const replay::Replay& r, bool paced,
                         const volatile std::sig_atomic_t* stop) {
    ReplayOutcome outcome;
    GameController* gc = GameController::getInstance();
    mv::json::Document entry;
    gc->getGameData(r.gameId, entry);
    if (mv::json::getString(entry, "id") != r.gameId) {
        outcome.problem = "the replay is of a game this version does not have ('" + r.gameId + "')";
        outcome.line = resultLine(r, GAME_RESULT_NONE, false, 0, 0, 0, false);
        return outcome;
    }
    // Let the main scene settle, then start the game the way the stage pages do, from the
    // random state the run started from.
    for (int i = 0; i < 30; ++i) session.frame();
    replay::setPlaying(true);
    const bool botWasOn = session.bot();
    session.setBot(false);
    common_function::instance()->setRandomState(r.randomState);
    gc->startGame(r.gameId, false);

    size_t next = 0;
    bool sawBoard = false;
    int lastResult = GAME_RESULT_NONE;
    auto nextFrame = std::chrono::steady_clock::now();
    const long limit = r.result.frames + kSlackFrames;
    long frame = 0;
    for (; frame < limit; ++frame) {
        while (next < r.touches.size() && r.touches[next].frame <= frame) {
            session.touch(r.touches[next].input);
            ++next;
        }
        session.frame();
        if (paced && session.window()) {
            nextFrame += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(nextFrame);
        }
        BoardView board = describeBoard();
        if (board.present) {
            sawBoard = true;
            lastResult = board.result;
        }
        if (sawBoard && !board.present) {
            outcome.finished = true;
            break;
        }
        if (session.window() && session.window()->quitRequested()) break;
        if (stop && *stop) break;
    }
    replay::setPlaying(false);
    session.setBot(botWasOn);

    const double score = gc->getLastScore();
    const int taps = gc->getLastTapCount();
    // Scores are kept as floats by the game; the file holds the same float as a double.
    const bool sameScore = static_cast<float>(score) == static_cast<float>(r.result.score);
    outcome.matches =
        outcome.finished && lastResult == r.result.result && sameScore && taps == r.result.tapCount;
    if (!outcome.finished) {
        outcome.problem =
            "the replay did not come to its end: it was made by another version "
            "of the game and no longer matches this one";
    } else if (!outcome.matches) {
        char buf[256];
        std::snprintf(buf, sizeof buf,
                      "the replay no longer matches this version of the game: it was recorded "
                      "ending with result %d, score %g, %d taps, and now ends with result %d, "
                      "score %g, %d taps",
                      r.result.result, r.result.score, r.result.tapCount, lastResult, score, taps);
        outcome.problem = buf;
    }
    outcome.line = resultLine(r, lastResult, outcome.finished, score, taps, frame, outcome.matches);
    return outcome;
}

int replayFile(Session& session, const std::string& path, std::ostream& out,
               const volatile std::sig_atomic_t* stop) {
    replay::Replay r;
    std::string error;
    if (!replay::readFile(path, r, error)) {
        std::fprintf(stderr, "miravel: %s: %s\n", path.c_str(), error.c_str());
        return 2;
    }
    ReplayOutcome outcome = playReplay(session, r, true, stop);
    out << outcome.line << std::endl;
    if (!outcome.problem.empty()) {
        std::fprintf(stderr, "miravel: %s: %s\n", path.c_str(), outcome.problem.c_str());
        return 1;
    }
    return 0;
}

}  // namespace desktop
