/*
 * Flips the board periodically: init sets the interval, and each time it elapses the inherited
 * turn is asked for the opposite orientation.
 */
#include "modes/ImplementContext_Daozhuan.h"

#include "board/BoardFactory.h"
#include "board/UI_Game.h"
#include "controller/GameController.h"

void registerBoard_ImplementContext_Daozhuan() {
    BoardFactory::add("Reverse", &createBoardOf<ImplementContext_Daozhuan>);
}

ImplementContext_Daozhuan* ImplementContext_Daozhuan::create(const std::string& gameId) {
    return createBoard<ImplementContext_Daozhuan>(gameId);
}

bool ImplementContext_Daozhuan::init(const std::string& id) {
    if (!MoveContext::init(id)) return false;
    direction = -1;
    timeInterval = kTurnInterval;
    return true;
}

void ImplementContext_Daozhuan::doingForTime() {
    // The angle comes from the board's present orientation, so an upright board gets 180, then 0,
    // then 180.
    turnTo(isTurned() ? 0.f : 180.f);
}

void ImplementContext_Daozhuan::dogingForHint() {
    if (hud) hud->showHint(GameController::getInstance()->getTidForKey("tip_reverse"));
}
