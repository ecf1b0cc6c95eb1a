#include "modes/ImplementContext_Shuangjiao.h"

#include "board/BlockSprite.h"
#include "board/BoardFactory.h"
#include "board/TileColors.h"
#include "controller/common_function.h"
#include "engine/base/Log.h"

namespace {
using tile_colors::kWhite;
}

void registerBoard_ImplementContext_Shuangjiao() {
    BoardFactory::add("Twins", &createBoardOf<ImplementContext_Shuangjiao>);
}

ImplementContext_Shuangjiao* ImplementContext_Shuangjiao::create(const std::string& gameId) {
    return createBoard<ImplementContext_Shuangjiao>(gameId);
}

bool ImplementContext_Shuangjiao::init(const std::string& id) {
    if (!MoveContext::init(id)) return false;
    // The catalogue knows 1 (free halves) and 2 (mirrored). Anything else is a damaged entry,
    // played with free halves.
    mirrored = modeValue == 2;
    if (modeValue != 1 && modeValue != 2) {
        mv::log("Twins: game %s has value %d, played with free halves", gameId.c_str(), modeValue);
    }
    return true;
}

void ImplementContext_Shuangjiao::resetRow(TileList& row) {
    common_function* random = common_function::instance();
    const int columns = static_cast<int>(gridSize.width);
    const int half = columns / 2;
    const int left = random->randomFrom(1, half);
    const int right = mirrored ? left + half : random->randomFrom(half + 1, columns);
    for (BlockSprite* tile : row) {
        if (tile->getX() == left || tile->getX() == right) {
            tile->reset(true, getNextColor(), 1);
        } else {
            tile->reset(false, kWhite, 1);
        }
    }
}

void ImplementContext_Shuangjiao::resetAllBlocks() {
    for (int id = 2; id <= getRowCount(); ++id) {
        TileList tiles = tilesOfRow(id);
        placeColumns(tiles);
        resetRow(tiles);
    }
}

bool ImplementContext_Shuangjiao::isRestartDark(const BlockSprite* tile) const {
    // The restart row always holds the mirrored pair of the first column.
    const int half = static_cast<int>(gridSize.width) / 2;
    const int left = restartColumn();
    return tile->getX() == left || tile->getX() == left + half;
}

void ImplementContext_Shuangjiao::resetRowBelowStart(TileList& row) {
    // A fresh pair like every other row (it keeps the game's random sequence as it always was);
    // the clearing after the rebuild takes it away again.
    resetRow(row);
}
