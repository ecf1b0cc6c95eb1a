#include "modes/ImplementContext_Variation.h"

#include <vector>

#include "board/BlockSprite.h"
#include "board/BoardFactory.h"
#include "board/TileColors.h"
#include "board/UI_Game.h"
#include "controller/GameController.h"
#include "controller/common_function.h"

void registerBoard_ImplementContext_Variation() {
    BoardFactory::add("Variation", &createBoardOf<ImplementContext_Variation>);
}

ImplementContext_Variation* ImplementContext_Variation::create(const std::string& gameId) {
    return createBoard<ImplementContext_Variation>(gameId);
}

bool ImplementContext_Variation::init(const std::string& id) {
    if (!MoveContext::init(id)) return false;
    timeInterval = kInterval;
    variationPending = false;
    return true;
}

void ImplementContext_Variation::tap(BlockSprite* tile) {
    const bool wrong = !tile->canTap();
    MoveContext::tap(tile);
    if (wrong) {
        gameOver(GAME_RESULT_FAIL);
        return;
    }
    if (!variationPending) return;
    variationPending = false;
    layOutAgain(nextIndex(tile->getY(), 1), tile->getX());
}

void ImplementContext_Variation::layOutAgain(int row, int tappedColumn) {
    const TileList& tiles = tilesOfRow(row);
    // The column the row's dark tile stands in now (0 when the row holds none).
    int own = 0;
    for (const BlockSprite* t : tiles) {
        if (t->canTap()) own = t->getX();
    }
    std::vector<int> columns;
    const int count = static_cast<int>(gridSize.width);
    for (int c = 1; c <= count; ++c) {
        if (c != own && c != tappedColumn) columns.push_back(c);
    }
    if (columns.empty()) {
        // A narrow board: moving away from its own column is what matters.
        for (int c = 1; c <= count; ++c) {
            if (c != own) columns.push_back(c);
        }
    }
    if (columns.empty()) return;  // one column: nowhere to jump
    const int pick =
        common_function::instance()->randomFrom(0, static_cast<int>(columns.size()) - 1);
    const int column = columns[static_cast<size_t>(pick)];
    // The generator of new rows at the top keeps its own memory of the last column: this row
    // is not the newest one.
    for (BlockSprite* t : tiles) {
        if (t->getX() == column) {
            t->reset(true, getNextColor());
        } else {
            t->reset(false, tile_colors::kWhite);
        }
    }
}

void ImplementContext_Variation::doingForTime() {
    variationPending = true;
}

void ImplementContext_Variation::dogingForHint() {
    if (hud) hud->showHint(GameController::getInstance()->getTidForKey("tip_variatipn"));
}
