/*
 * Makes the scrolling board's speed jump up and down in turn. The timed event applies a jump and
 * flips speedUpNext, which the hint reads beforehand to name the coming direction. In one variant,
 * frames of play also recolour waiting dark tiles.
 */
#include "modes/ImplementContext_Variable_Speed.h"

#include "board/BlockSprite.h"
#include "board/BoardFactory.h"
#include "board/UI_Game.h"
#include "controller/GameController.h"
#include "controller/common_function.h"

void registerBoard_ImplementContext_Variable_Speed() {
    BoardFactory::add("Variable_speed", &createBoardOf<ImplementContext_Variable_Speed>);
}

ImplementContext_Variable_Speed* ImplementContext_Variable_Speed::create(
    const std::string& gameId) {
    return createBoard<ImplementContext_Variable_Speed>(gameId);
}

bool ImplementContext_Variable_Speed::init(const std::string& id) {
    if (!MoveContext::init(id)) return false;
    timeInterval = kJumpInterval;
    speedUpNext = true;
    return true;
}

void ImplementContext_Variable_Speed::update(float dt) {
    MoveContext::update(dt);
    // The state is tested after the base update, so a game that stops playing during it does not
    // flicker.
    if (modeValue == 2 && gameState == GAME_STATE_PLAYING) blink();
}

void ImplementContext_Variable_Speed::doingForTime() {
    // An up and a down jump together add 13 - 11 = 2, so each pair leaves the board slightly
    // faster.
    speed += speedUpNext ? kSpeedUp : -kSpeedDown;
    speedUpNext = !speedUpNext;
}

void ImplementContext_Variable_Speed::dogingForHint() {
    if (hud) {
        hud->showHint(GameController::getInstance()->getTidForKey(speedUpNext ? "tip_speed_up"
                                                                              : "tip_speed_down"));
    }
}

void ImplementContext_Variable_Speed::blink() {
    // The row drawn may hold no waiting dark tile; then no colour changes on this call.
    const int row = common_function::instance()->randomFrom(1, getRowCount());
    for (BlockSprite* tile : tilesOfRow(row)) {
        // The colour only: a tile with a colour of the palette is still the same dark tile.
        if (tile->canTap() && !tile->isTaped()) tile->setBlockColor(getNextColor());
    }
}
