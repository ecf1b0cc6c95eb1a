#include "modes/ImplementContext_Diandao.h"

#include "board/BoardFactory.h"

void registerBoard_ImplementContext_Diandao() {
    BoardFactory::add("Overthrow", &createBoardOf<ImplementContext_Diandao>);
}

ImplementContext_Diandao* ImplementContext_Diandao::create(const std::string& gameId) {
    return createBoard<ImplementContext_Diandao>(gameId);
}

bool ImplementContext_Diandao::init(const std::string& id) {
    if (!MoveContext::init(id)) return false;
    // Turned before the tiles exist, so the start label lands on the start tile at the top.
    turnNow(180.f);
    return true;
}
