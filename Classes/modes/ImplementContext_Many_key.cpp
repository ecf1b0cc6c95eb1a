/*
 * Sizes the scrolling board from the game's value, swapping an unusable value for a standard grid.
 */
#include "modes/ImplementContext_Many_key.h"

#include "board/BoardFactory.h"
#include "engine/base/Log.h"

void registerBoard_ImplementContext_Many_key() {
    BoardFactory::add("Many_key", &createBoardOf<ImplementContext_Many_key>);
}

ImplementContext_Many_key* ImplementContext_Many_key::create(const std::string& gameId) {
    return createBoard<ImplementContext_Many_key>(gameId);
}

// Both ends of the range count: 8 stays 8, while 9 and 2 both become 4 rather than the nearest
// limit.
int ImplementContext_Many_key::keysFor(int value) {
    return value >= kMinKeys && value <= kMaxKeys ? value : kFallbackKeys;
}

bool ImplementContext_Many_key::init(const std::string& id) {
    if (!MoveContext::init(id)) return false;
    const int keys = keysFor(modeValue);
    if (keys != modeValue) {
        mv::log("Many_key: game '%s' has value %d outside %d..%d, playing %d x %d", gameId.c_str(),
                modeValue, kMinKeys, kMaxKeys, keys, keys);
    }
    setGrid(keys, keys);
    return true;
}
