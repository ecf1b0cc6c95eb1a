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

void ImplementContext_Shuangjiao::tap(BlockSprite* tile) {
    const bool wrong = !tile->canTap();
    MoveContext::tap(tile);
    if (wrong) gameOver(GAME_RESULT_FAIL);
}

void ImplementContext_Shuangjiao::continueGame() {
    if (!continueOffered) return;
    continueOffered = false;
    const bool upsideDown = isBoardUpsideDown();
    BlockSprite* start = findRestartTile(upsideDown);
    if (!start) return;
    showStartOn(start, upsideDown);
    const float startY = start->getPositionY();
    const int half = static_cast<int>(gridSize.width) / 2;
    const int left = restartColumn();

    for (int id = 1; id <= getRowCount(); ++id) {
        TileList tiles = tilesOfRow(id);
        placeColumns(tiles);
        if (id != currentRow) {
            resetRow(tiles);
            continue;
        }
        // The restart row always holds the mirrored pair of the first column.
        for (BlockSprite* tile : tiles) {
            if (tile->getX() == left || tile->getX() == left + half) {
                tile->reset(true, getNextColor(), 1);
            } else {
                tile->reset(false, kWhite, 1);
            }
        }
    }
    // No pair waits below the restart row (positions compared on the board's own y).
    for (BlockSprite* tile : blocks) {
        if (tile->canTap() && tile->getPositionY() < startY) tile->reset(false, kWhite, 1);
    }

    // The slow restart of the scrolling board.
    resumeSpeed = speed;
    speed = kBaseSpeed;
    resumeStep = (resumeSpeed - kBaseSpeed) / static_cast<float>(kResumeFrames);
    GameContext::continueGame();
}
