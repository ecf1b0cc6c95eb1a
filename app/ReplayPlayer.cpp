/*
 * Plays a recorded game again on a Session that has already booted, then judges whether it ended
 * as the record says. Control runs from replayFile, which reads the file, to playReplay, which
 * hands the replay to replay_watch and turns out session frames until the watch ends. The verdict
 * comes from the watch's last outcome, so it is read only after that loop. A refused replay and a
 * finished one both go through resultLine, so either way the caller gets a JSON line, with the
 * reason for a failure kept apart in `problem`.
 */
#include "ReplayPlayer.h"

#include <rapidjson/stringbuffer.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <thread>

#include "Session.h"
#include "WindowHost.h"
#include "board/ReplayWatch.h"
#include "common/GameDefines.h"
#include "controller/common_function.h"
#include "engine/base/Json.h"

namespace desktop {
namespace {

// Only the game's id and type come from `r`; the figures are those of the new run, so the line
// shows what happened now and not what was recorded.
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
    // Let the main scene settle, then watch it as the result page's Watch button does.
    for (int i = 0; i < 30; ++i) session.frame();
    // Session::frame lets the bot tap before the step, which would mix extra touches into the
    // recorded ones. Both ways out of this function put the caller's setting back.
    const bool botWasOn = session.bot();
    session.setBot(false);
    std::string error;
    if (!replay_watch::watch(r, error)) {
        session.setBot(botWasOn);
        outcome.problem = error;
        outcome.line = resultLine(r, GAME_RESULT_NONE, false, 0, 0, 0, false);
        return outcome;
    }
    // The deadline moves on by a fixed 16667 µs (1/60 s) instead of being counted from now, so a
    // frame that took 5 ms sleeps about 11.7 ms and a late one is caught up by shorter waits.
    auto nextFrame = std::chrono::steady_clock::now();
    while (replay_watch::watching()) {
        session.frame();
        if (paced && session.window()) {
            nextFrame += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(nextFrame);
        }
        if ((session.window() && session.window()->quitRequested()) || (stop && *stop)) {
            replay_watch::leave();
        }
    }
    session.setBot(botWasOn);

    const replay_watch::Outcome& watched = replay_watch::lastOutcome();
    outcome.finished = watched.finished;
    const replay::Result& got = watched.result;
    // Scores are kept as floats by the game; the file holds the same float as a double.
    const bool sameScore = static_cast<float>(got.score) == static_cast<float>(r.result.score);
    // An unfinished run cannot match, even if its figures happen to equal the recorded ones.
    outcome.matches = outcome.finished && got.result == r.result.result && sameScore &&
                      got.tapCount == r.result.tapCount;
    // Leaving is tested first, so a run the player or a signal cut short is not blamed on a
    // changed game.
    if (watched.left) {
        outcome.problem = "the replay was left before its end";
    } else if (!outcome.finished) {
        outcome.problem =
            "the replay did not come to its end: it was made by another version "
            "of the game and no longer matches this one";
    } else if (!outcome.matches) {
        char buf[256];
        std::snprintf(buf, sizeof buf,
                      "the replay no longer matches this version of the game: it was recorded "
                      "ending with result %d, score %g, %d taps, and now ends with result %d, "
                      "score %g, %d taps",
                      r.result.result, r.result.score, r.result.tapCount, got.result, got.score,
                      got.tapCount);
        outcome.problem = buf;
    }
    // The frame figure is the watch's own step count, which leaves out the settling frames above.
    outcome.line = resultLine(r, got.result, outcome.finished, got.score, got.tapCount,
                              watched.steps, outcome.matches);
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
    // The problem text decides the exit code, so a replay that was left also gives 1.
    if (!outcome.problem.empty()) {
        std::fprintf(stderr, "miravel: %s: %s\n", path.c_str(), outcome.problem.c_str());
        return 1;
    }
    return 0;
}

}  // namespace desktop
