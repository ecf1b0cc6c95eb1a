/*
 * Splits a tap-advance game into timed legs: correct taps fill a count, a full count restarts both
 * count and clock through toNextLevel, and a clock that runs out first fails the game.
 */
#include "modes/ImplementContext_Relay.h"

#include "board/BlockSprite.h"
#include "board/BoardFactory.h"
#include "board/UI_Game.h"
#include "controller/GameController.h"

void registerBoard_ImplementContext_Relay() {
    BoardFactory::add("Relay", &createBoardOf<ImplementContext_Relay>);
}

ImplementContext_Relay* ImplementContext_Relay::create(const std::string& gameId) {
    return createBoard<ImplementContext_Relay>(gameId);
}

bool ImplementContext_Relay::init(const std::string& id) {
    if (!TapMoveContext::init(id)) return false;
    timeInterval = static_cast<float>(modeValue);
    target = kLegTarget;
    legTaps = 0;
    legHint = GameController::getInstance()->getTidForKey("tip_relay");
    return true;
}

void ImplementContext_Relay::showScoreBeforePlay() {
    // The hud is there now: the hint a leg's last tap shows is made ready before play.
    if (hud) hud->prepareHint(legHint);
}

void ImplementContext_Relay::tap(BlockSprite* tile) {
    const bool correct = tile->canTap();
    TapMoveContext::tap(tile);  // a wrong tile fails the game
    if (correct) legTaps += 1;
    if (legTaps >= target) toNextLevel();
}

// Seconds left in the finished leg are dropped, not carried over; tapCount is left alone, so the
// score runs on across legs.
void ImplementContext_Relay::toNextLevel() {
    if (hud) hud->showHint(legHint);
    legTaps = 0;
    timer = 0.f;
}

void ImplementContext_Relay::doingForTime() {
    if (legTaps < target) gameOver(GAME_RESULT_FAIL);
}

void ImplementContext_Relay::checkUI() {
    if (!hud) return;
    // With a 30 s leg and the timer at 12, the bar gets 18 / 30 * 100 = 60; the guard keeps a zero
    // interval out of the division.
    if (timeInterval > 0.f) hud->setProgress((timeInterval - timer) / timeInterval * 100.f);
    hud->setScoreForInt(tapCount);
}
