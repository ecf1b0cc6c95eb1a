/*
 * Runs one watched replay at a time, from the request to the return to the result page. watch()
 * checks the request and records it in the shared state, then start() sets the recorded random
 * state, hands playback its handlers and starts the game. From then on playback drives everything
 * through those handlers: recorded keys go to the screens, live keys and touches only leave or
 * change the pace, and the step handler looks for the end. Both ways of ending pass through end(),
 * which undoes the changes to the director and the replay module before any result page is shown.
 */
#include "board/ReplayWatch.h"

#include "board/GamePause.h"
#include "board/PlayLayer.h"
#include "board/UI_ReplayBanner.h"
#include "controller/GameController.h"
#include "controller/common_function.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/event/TouchInput.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/Scene.h"
#include "framework/ScreenKeys.h"

namespace replay_watch {
namespace {

// Above every screen of the play scene (the in-game screen, the pause and game-over dialogs).
constexpr int kBannerZ = 10000;

struct State {
    bool on = false;
    bool fast = false;
    replay::Result recorded;
    // Last step the replay may reach: a run recorded at 1200 frames gets 1200 + 600 = 1800, and
    // step 1801 gives it up.
    long limit = 0;
    mv::RefPtr<UI_ReplayBanner> banner;
};
State gState;
// Kept apart from the state so that it outlives the watch; the next accepted watch() clears it.
Outcome gOutcome;

// Called on each step while the game goes on, because the play layer and its scene may not exist
// yet on the first ones. Once the banner has a parent, the call returns at once.
void showBannerOnBoard() {
    if (gState.banner && gState.banner->getParent()) return;
    PlayLayer* layer = GameController::getInstance()->getCurrentPlayLayer();
    mv::Node* scene = layer ? layer->getParent() : nullptr;
    if (!scene) return;
    if (!gState.banner) gState.banner = UI_ReplayBanner::create();
    if (!gState.banner) return;
    gState.banner->showFast(gState.fast);
    scene->addChild(gState.banner.get(), kBannerZ);
}

// The watch is over (its game ended, it ran too long, or the player left): everything it
// changed goes back.
void end(bool finished, bool left) {
    // Makes a second call harmless, so the first recorded outcome stands.
    if (!gState.on) return;
    mv::Director* director = mv::Director::getInstance();
    gOutcome.finished = finished;
    gOutcome.left = left;
    // Step count and result are taken before playback is stopped, so they don't depend on what
    // stopping leaves behind.
    gOutcome.steps = replay::playbackStep();
    if (finished) gOutcome.result = replay::playbackResult();
    replay::stopPlayback();
    replay::setPlaying(false);
    director->setTouchGate(nullptr);
    director->setStepsPerFrame(1);
    if (gState.banner) {
        gState.banner->removeFromParent();
        gState.banner = nullptr;
    }
    // The recorded result is left in place on purpose: backToResult() reads it after this.
    gState.on = false;
    gState.fast = false;
}

// Back to the result page of the run, as it was recorded.
void backToResult() {
    auto* gc = GameController::getInstance();
    gc->showResultOf(gState.recorded.score, gState.recorded.tapCount);
    gc->leaveGame(false);
}

void onStep(long step) {
    // Tested before the limit, so a game that ends on a step past the limit still counts as
    // finished.
    if (replay::playbackEnded()) {
        // The game ended as a game does (its own way back to the result page is under way).
        end(true, false);
        return;
    }
    if (step > gState.limit) {
        mv::log("replay: the replay did not come to its end; it no longer matches this version");
        end(false, false);
        backToResult();
        return;
    }
    showBannerOnBoard();
}

void playKey(replay::Key key) {
    switch (key) {
        case replay::Key::Back:
            screen_keys::replayBack();
            break;
        case replay::Key::Confirm:
            screen_keys::replayConfirm();
            break;
        case replay::Key::Background:
            game_pause::toBackground();
            break;
    }
}

bool liveKey(replay::Key key) {
    if (key == replay::Key::Back) {
        leave();
        return true;
    }
    if (key == replay::Key::Confirm) {
        setFast(!gState.fast);
        return true;
    }
    return false;
}

// The player's touches while a replay plays: only the banner hears them, on the lift.
bool gate(const mv::TouchInput& input) {
    // Only the first point of a lift is looked at, and no path returns true, whatever was hit.
    if (input.phase != mv::TouchPhase::Ended || input.points.empty() || !gState.banner) {
        return false;
    }
    const mv::Vec2 at(input.points.front().x, input.points.front().y);
    switch (gState.banner->partAt(at)) {
        case UI_ReplayBanner::Part::Fast:
            setFast(!gState.fast);
            break;
        case UI_ReplayBanner::Part::Exit:
            leave();
            break;
        case UI_ReplayBanner::Part::None:
            break;
    }
    return false;
}

void start(const replay::Replay& r) {
    mv::Director* director = mv::Director::getInstance();
    director->setTouchGate(gate);
    replay::setPlaying(true);
    // Must come before startGame(), or the board would be laid out from other random numbers than
    // the recorded run.
    common_function::instance()->setRandomState(r.randomState);
    replay::Playback handlers;
    handlers.key = playKey;
    handlers.step = onStep;
    handlers.liveKey = liveKey;
    replay::startPlayback(r, std::move(handlers));
    GameController::getInstance()->startGame(r.gameId, false);
}

}  // namespace

// Both refusals come before any state is changed, so a failed call leaves a running watch and the
// last outcome as they were.
bool watch(const replay::Replay& r, std::string& error) {
    if (gState.on) {
        error = "a replay is being watched already";
        return false;
    }
    mv::json::Document entry;
    GameController::getInstance()->getGameData(r.gameId, entry);
    if (mv::json::getString(entry, "id") != r.gameId) {
        error = "the replay is of a game this version does not have ('" + r.gameId + "')";
        return false;
    }
    // Set even when the start is put off to the next step: a second watch() is refused meanwhile,
    // and a leave() in between clears it, which cancels the queued start.
    gState.on = true;
    gState.fast = false;
    gState.recorded = r.result;
    gState.limit = r.result.frames + kSlackSteps;
    gOutcome = Outcome();
    mv::Director* director = mv::Director::getInstance();
    if (!director->isInStep()) {
        start(r);
    } else {
        // A tap on Watch: the replay's first step is the next one, whole, as when recorded.
        replay::Replay copy = r;
        // The lambda holds its own copy, since the caller's replay may be gone by the time it
        // runs.
        director->getScheduler()->performFunctionInGameThread([copy] {
            if (gState.on) start(copy);
        });
    }
    return true;
}

bool watching() {
    return gState.on;
}

void leave() {
    if (!gState.on) return;
    end(false, true);
    backToResult();
}

void setFast(bool fast) {
    if (!gState.on) return;
    gState.fast = fast;
    // Fast runs two steps in a frame, so touches and keys keep their recorded step numbers.
    mv::Director::getInstance()->setStepsPerFrame(fast ? 2 : 1);
    if (gState.banner) gState.banner->showFast(fast);
}

bool fast() {
    return gState.fast;
}

const Outcome& lastOutcome() {
    return gOutcome;
}

}  // namespace replay_watch
