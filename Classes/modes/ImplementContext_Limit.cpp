#include "modes/ImplementContext_Limit.h"

#include "board/BlockSprite.h"
#include "board/BoardFactory.h"
#include "board/UI_Game.h"

void registerBoard_ImplementContext_Limit() {
    BoardFactory::add("Limit", &createBoardOf<ImplementContext_Limit>);
}

ImplementContext_Limit* ImplementContext_Limit::create(const std::string& gameId) {
    return createBoard<ImplementContext_Limit>(gameId);
}

bool ImplementContext_Limit::init(const std::string& id) {
    if (!TapMoveContext::init(id)) return false;
    timeInterval = static_cast<float>(modeValue);
    return true;
}

void ImplementContext_Limit::tap(BlockSprite* tile) {
    const bool wrong = !tile->canTap();
    TapMoveContext::tap(tile);
    if (wrong) gameOver(GAME_RESULT_END);
}

void ImplementContext_Limit::doingForTime() { gameOver(GAME_RESULT_END); }

void ImplementContext_Limit::checkUI() {
    KeyfallContext::checkUI();
    // The bar empties as the time runs out.
    if (hud && timeInterval > 0.f) hud->setProgress(100.f - timer / timeInterval * 100.f);
}
