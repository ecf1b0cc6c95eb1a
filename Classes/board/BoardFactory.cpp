/*
 * Maps type strings to creator functions and makes boards through them; has() and create() run
 * registerBuiltinBoards() before they look, add() does not.
 */
#include "board/BoardFactory.h"

#include "board/GameContext.h"

std::map<std::string, BoardFactory::Creator>& BoardFactory::table() {
    // Built on first use, so an early add() finds it ready.
    static std::map<std::string, Creator> boards;
    return boards;
}

void BoardFactory::add(const std::string& type, Creator creator) {
    if (creator) table()[type] = creator;
}

bool BoardFactory::has(const std::string& type) {
    registerBuiltinBoards();
    return table().count(type) != 0;
}

GameContext* BoardFactory::create(const std::string& type, const std::string& gameId) {
    registerBuiltinBoards();
    auto it = table().find(type);
    if (it == table().end()) return nullptr;
    return it->second(gameId);
}
