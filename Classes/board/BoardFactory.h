#pragma once
// Which board class plays which mode. Every mode's source registers its board under the mode's
// type string (the "mode" value of the catalogue); the play layer asks for the board of the
// current game's type. A type nobody registered yields no board.
//
// Registration is explicit rather than done by static initialisers: the game is a static
// library, and the linker would drop a mode's object file that nothing else refers to. Each mode
// source defines a `registerBoard_<Class>()` function; Classes/modes/BuiltinBoards.cpp lists them.

#include <map>
#include <string>

class GameContext;

class BoardFactory {
public:
    using Creator = GameContext* (*)(const std::string& gameId);

    // Registers (or replaces) the board of a type.
    static void add(const std::string& type, Creator creator);
    // A new board (autoreleased) for the type, or null when the type has no board or the board
    // could not be made.
    static GameContext* create(const std::string& type, const std::string& gameId);
    static bool has(const std::string& type);

private:
    static std::map<std::string, Creator>& table();
};

// Registers the board of every mode the game ships. Safe to call more than once; the factory
// calls it before its first look-up. The modes folder defines it (Classes/modes/BuiltinBoards.cpp),
// so the board engine never includes a mode.
void registerBuiltinBoards();

// The creator of a board class with a static create(game id).
template <typename Board>
GameContext* createBoardOf(const std::string& gameId) {
    return Board::create(gameId);
}
