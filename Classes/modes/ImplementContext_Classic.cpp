/*
 * Runs a race over a fixed number of correct taps. init() takes the target from modeValue,
 * resetRow() hands out dark rows up to that number, and update() lets the base advance before
 * checkFinish() compares tapCount with the target. The timer feeds the running display and, after
 * a success, the final score.
 */
#include "modes/ImplementContext_Classic.h"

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

void registerBoard_ImplementContext_Classic() {
    BoardFactory::add("Classic", &createBoardOf<ImplementContext_Classic>);
}

ImplementContext_Classic* ImplementContext_Classic::create(const std::string& gameId) {
    return createBoard<ImplementContext_Classic>(gameId);
}

bool ImplementContext_Classic::init(const std::string& id) {
    if (!TapMoveContext::init(id)) return false;
    target = modeValue;
    return true;
}

void ImplementContext_Classic::update(float dt) {
    TapMoveContext::update(dt);
    checkFinish();
}

// The state test keeps a game that has already ended from being turned into a success. The
// qualified call runs the base version directly, so an override of gameOver() in a subclass is not
// reached from here.
void ImplementContext_Classic::checkFinish() {
    if (gameState != GAME_STATE_PLAYING || tapCount < target) return;
    KeyfallContext::gameOver(GAME_RESULT_SUCCESS);
    if (hud) hud->showHint(GameController::getInstance()->getTidForKey("classic_complete"));
}

void ImplementContext_Classic::resetRow(TileList& row) {
    const int column = nextIndex();
    // The row is counted before the test: with a target of 50, rows 1 to 49 get a dark tile and
    // row 50 is the first without.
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
        // Past the target: rows that look light but where every tile counts as correct.
        for (BlockSprite* tile : row) tile->reset(true, tile_colors::kWhite);
    }
}

void ImplementContext_Classic::dogingForHint() {}

void ImplementContext_Classic::checkUI() {
    if (!hud) return;
    // With no period the timer is the play time since the first tap.
    hud->setScoreForString(secondsText(timer));
    // A target of 0 would divide by zero, so it shows a full bar; 20 taps of 50 show 40.
    hud->setProgress(target > 0 ? static_cast<float>(tapCount) / target * 100.f : 100.f);
}

float ImplementContext_Classic::getScore() const {
    return gameResult == GAME_RESULT_SUCCESS ? timer : 0.f;
}

std::string ImplementContext_Classic::getScoreStr() const {
    if (gameResult == GAME_RESULT_SUCCESS) return secondsText(timer);
    return GameController::getInstance()->getTidForKey("game_fail");
}
