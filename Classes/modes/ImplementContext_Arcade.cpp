/*
 * A thin layer over the scrolling board that adds one rule: a wrong tap ends the game as failed.
 */
#include "modes/ImplementContext_Arcade.h"

#include "board/BlockSprite.h"
#include "board/BoardFactory.h"

void registerBoard_ImplementContext_Arcade() {
    BoardFactory::add("Arcade", &createBoardOf<ImplementContext_Arcade>);
}

ImplementContext_Arcade* ImplementContext_Arcade::create(const std::string& gameId) {
    return createBoard<ImplementContext_Arcade>(gameId);
}

void ImplementContext_Arcade::tap(BlockSprite* tile) {
    // Read before the base tap, which may change the tile's state.
    const bool wrong = !tile->canTap();
    MoveContext::tap(tile);
    if (wrong) gameOver(GAME_RESULT_FAIL);
}
