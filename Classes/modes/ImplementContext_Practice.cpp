#include "modes/ImplementContext_Practice.h"

#include <cstdio>

#include "board/BlockSprite.h"
#include "board/BoardFactory.h"
#include "board/TileColors.h"
#include "board/UI_Game.h"
#include "controller/GameController.h"

namespace {
std::string secondsText(float seconds) {
    char text[32];
    snprintf(text, sizeof text, "%.2fs", seconds);
    return text;
}
}  // namespace

void registerBoard_ImplementContext_Practice() {
    BoardFactory::add("Practice", &createBoardOf<ImplementContext_Practice>);
}

ImplementContext_Practice* ImplementContext_Practice::create(const std::string& gameId) {
    return createBoard<ImplementContext_Practice>(gameId);
}

bool ImplementContext_Practice::init(const std::string& id) {
    if (!TapMoveContext::init(id)) return false;
    const int steps = GameController::getInstance()->songStepCount();
    target = steps > 0 ? steps : modeValue;
    if (target <= 0) target = 1;
    return true;
}

void ImplementContext_Practice::update(float dt) {
    TapMoveContext::update(dt);
    checkFinish();
}

void ImplementContext_Practice::tap(BlockSprite* tile) {
    if (gameState == GAME_STATE_PLAYING && !tile->canTap()) wrongTaps += 1;
    TapMoveContext::tap(tile);
}

void ImplementContext_Practice::checkFinish() {
    if (gameState != GAME_STATE_PLAYING || tapCount < target) return;
    KeyfallContext::gameOver(GAME_RESULT_SUCCESS);
}

void ImplementContext_Practice::resetRow(TileList& row) {
    const int column = nextIndex();
    rowsGenerated += 1;
    if (rowsGenerated < target) {
        for (BlockSprite* tile : row) {
            if (tile->getX() == column) {
                tile->reset(true, getNextColor());
            } else {
                tile->reset(false, tile_colors::kWhite);
            }
        }
    } else {
        // Past the song's last step: rows where every tile counts as correct.
        for (BlockSprite* tile : row) tile->reset(true, tile_colors::kWhite);
    }
}

void ImplementContext_Practice::checkUI() {
    if (!hud) return;
    hud->setScoreForString(secondsText(timer));
    hud->setProgress(target > 0 ? static_cast<float>(tapCount) / target * 100.f : 100.f);
}

float ImplementContext_Practice::getScore() const {
    return gameResult == GAME_RESULT_SUCCESS ? timer : 0.f;
}

std::string ImplementContext_Practice::getScoreStr() const {
    if (gameResult == GAME_RESULT_SUCCESS) return secondsText(timer);
    return GameController::getInstance()->getTidForKey("game_fail");
}
