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
    MoveContext::tap(tile);
    // A wrong tile has ended the game.
    if (!tile->canTap() || !variationPending) return;
    variationPending = false;
    layOutAgain(nextIndex(tile->getY(), 1), tile->getX());
}

int ImplementContext_Variation::darkColumnOf(int row) const {
    for (const BlockSprite* t : tilesOfRow(row)) {
        if (t->canTap()) return t->getX();
    }
    return 0;
}

void ImplementContext_Variation::layOutAgain(int row, int tappedColumn) {
    // Never the column it stands in, so the jump always shows; and, where the board is wide
    // enough, like every new row, not in the column of the row below (the one just tapped) nor
    // of the row above.
    const int avoid[3] = {darkColumnOf(row), tappedColumn, darkColumnOf(nextIndex(row, 1))};
    const int count = static_cast<int>(gridSize.width);
    std::vector<int> columns;
    for (int kept = 3; kept >= 1 && columns.empty(); --kept) {
        for (int c = 1; c <= count; ++c) {
            bool free = true;
            for (int i = 0; i < kept; ++i) free = free && c != avoid[i];
            if (free) columns.push_back(c);
        }
    }
    if (columns.empty()) return;  // one column: nowhere to jump
    const int pick =
        common_function::instance()->randomFrom(0, static_cast<int>(columns.size()) - 1);
    const int column = columns[static_cast<size_t>(pick)];
    // The generator of new rows at the top keeps its own memory of the last column: this row
    // is not the newest one.
    for (BlockSprite* t : tilesOfRow(row)) {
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
