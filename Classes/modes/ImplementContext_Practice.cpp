#include "modes/ImplementContext_Practice.h"

#include "board/BlockSprite.h"
#include "board/BoardFactory.h"
#include "controller/GameController.h"

void registerBoard_ImplementContext_Practice() {
    BoardFactory::add("Practice", &createBoardOf<ImplementContext_Practice>);
}

ImplementContext_Practice* ImplementContext_Practice::create(const std::string& gameId) {
    return createBoard<ImplementContext_Practice>(gameId);
}

bool ImplementContext_Practice::init(const std::string& id) {
    if (!ImplementContext_Classic::init(id)) return false;
    const int steps = GameController::getInstance()->songStepCount();
    target = steps > 0 ? steps : modeValue;
    if (target <= 0) target = 1;
    return true;
}

void ImplementContext_Practice::update(float dt) {
    TapMoveContext::update(dt);
    if (gameState == GAME_STATE_PLAYING && tapCount >= target) {
        KeyfallContext::gameOver(GAME_RESULT_SUCCESS);
    }
}

void ImplementContext_Practice::tap(BlockSprite* tile) {
    if (gameState == GAME_STATE_PLAYING && !tile->canTap()) wrongTaps += 1;
    ImplementContext_Classic::tap(tile);
}
