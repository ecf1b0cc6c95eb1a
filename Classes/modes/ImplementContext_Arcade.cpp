/*
 * Registers the plain scrolling board under "Arcade" and creates it, adding no rules to those of
 * MoveContext.
 */
#include "modes/ImplementContext_Arcade.h"

#include "board/BoardFactory.h"

void registerBoard_ImplementContext_Arcade() {
    BoardFactory::add("Arcade", &createBoardOf<ImplementContext_Arcade>);
}

ImplementContext_Arcade* ImplementContext_Arcade::create(const std::string& gameId) {
    return createBoard<ImplementContext_Arcade>(gameId);
}
