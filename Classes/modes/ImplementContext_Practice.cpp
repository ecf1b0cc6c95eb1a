/*
 * Plays a practice course on one of two boards, picked from the game's value. Both treat the
 * course alike: init() begins it and takes its length as the target, readyGame() shows its strip,
 * startGame() hides that and adds a stop control if the course is looped, update() ends the game
 * at the target, and gameOver() reports the run. One board advances by taps and builds on the
 * classic rules; the other scrolls slowly and halts at a missed tile until it is tapped.
 */
#include "modes/ImplementContext_Practice.h"

#include <algorithm>
#include <cstdio>

#include "board/BlockSprite.h"
#include "board/BoardFactory.h"
#include "board/TileColors.h"
#include "board/UI_Game.h"
#include "controller/GameController.h"
#include "engine/base/Json.h"
#include "engine/scene/Layer.h"

namespace {

// Slow's speeds are a share of Arcade's start speed, within these bounds.
constexpr int kSlowestPercent = 10;
constexpr int kFastestPercent = 100;

std::string secondsText(float seconds) {
    char text[32];
    snprintf(text, sizeof text, "%.2fs", seconds);
    return text;
}

// Wait (value 0) on the tap-advance board; any other value is Slow's speed.
GameContext* createPractice(const std::string& gameId) {
    // The record is read here because the value decides which class to create, before there is a
    // board to hold it.
    mv::json::Document record;
    GameController::getInstance()->getGameData(gameId, record);
    if (mv::json::getInt(record, "value") == 0) return ImplementContext_Practice::create(gameId);
    return ImplementContext_PracticeSlow::create(gameId);
}

}  // namespace

void registerBoard_ImplementContext_Practice() {
    BoardFactory::add("Practice", &createPractice);
}

// ---- Wait ----

ImplementContext_Practice* ImplementContext_Practice::create(const std::string& gameId) {
    return createBoard<ImplementContext_Practice>(gameId);
}

bool ImplementContext_Practice::init(const std::string& id) {
    if (!ImplementContext_Classic::init(id)) return false;
    course.begin();
    target = course.target();
    return true;
}

void ImplementContext_Practice::readyGame() {
    ImplementContext_Classic::readyGame();
    course.showStrip(hud, [this] { courseChanged(); });
    course.nameTiles(blocks, tapCount);
}

// Before the start the rows are laid again, since how many of them are dark depends on the target;
// in any other state just the target and the tile names follow the change.
void ImplementContext_Practice::courseChanged() {
    target = course.target();
    if (gameState == GAME_STATE_READY) {
        // The rows above the start tile again, as for a new game of this length: the start
        // tile's column is the one the next dark tile avoids.
        for (const BlockSprite* tile : tilesOfRow(currentRow)) {
            if (tile->canTap()) lastColumn = tile->getX();
        }
        rowsGenerated = 0;
        // The row next to the start row is refilled first, because resetRow() counts rows in the
        // order it gets them. With a row count of 6, i runs from 1 to 4.
        for (int i = 1; i <= getRowCount() - 2; ++i) resetRow(nextIndex(currentRow, i));
    }
    course.nameTiles(blocks, tapCount);
}

void ImplementContext_Practice::startGame() {
    course.hideStrip();
    ImplementContext_Classic::startGame();
    if (course.isLooped()) course.showStop(hud, [this] { stopLoop(); });
}

void ImplementContext_Practice::stopLoop() {
    if (gameState != GAME_STATE_PLAYING) return;
    gameOver(GAME_RESULT_END);
    // Stopped, not lost: the board says nothing of how it ended.
    if (hud) hud->hideEndReason();
}

// The run is noted ahead of the base call, while the state still tells a live game from an ended
// one; a call made in GAME_STATE_OVER adds no second run.
void ImplementContext_Practice::gameOver(GAME_RESULT result) {
    if (gameState != GAME_STATE_OVER) {
        course.noteRun(gameId, tapCount, timer, result == GAME_RESULT_SUCCESS);
    }
    course.hideStop();
    ImplementContext_Classic::gameOver(result);
}

// The classic update() is bypassed because its checkFinish() calls KeyfallContext::gameOver()
// directly: the override above would not run, leaving the run unnoted and the stop control in
// place.
void ImplementContext_Practice::update(float dt) {
    TapMoveContext::update(dt);
    if (gameState == GAME_STATE_PLAYING && tapCount >= target) gameOver(GAME_RESULT_SUCCESS);
    course.nameTiles(blocks, tapCount);
}

void ImplementContext_Practice::checkUI() {
    ImplementContext_Classic::checkUI();
    if (hud) hud->setProgress(course.progressPercent(tapCount));
}

void ImplementContext_Practice::tap(BlockSprite* tile) {
    // Counted before the base call, since a wrong tap can end the game and gameOver() then reports
    // the run.
    if (gameState == GAME_STATE_PLAYING && !tile->canTap()) course.countWrongTap();
    ImplementContext_Classic::tap(tile);
}

// ---- Slow ----

ImplementContext_PracticeSlow* ImplementContext_PracticeSlow::create(const std::string& gameId) {
    return createBoard<ImplementContext_PracticeSlow>(gameId);
}

bool ImplementContext_PracticeSlow::init(const std::string& id) {
    if (!MoveContext::init(id)) return false;
    // A value of 5 is raised to 10 and 250 is lowered to 100; a value of 40 gives 0.4 of
    // kBaseSpeed.
    const int percent = std::min(std::max(modeValue, kSlowestPercent), kFastestPercent);
    speed = kBaseSpeed * static_cast<float>(percent) / 100.f;
    course.begin();
    target = course.target();
    rowsMade = 0;
    stopped = false;
    return true;
}

void ImplementContext_PracticeSlow::readyGame() {
    MoveContext::readyGame();
    course.showStrip(hud, [this] { courseChanged(); });
    course.nameTiles(blocks, tapCount);
}

void ImplementContext_PracticeSlow::courseChanged() {
    target = course.target();
    if (gameState == GAME_STATE_READY) {
        for (const BlockSprite* tile : tilesOfRow(currentRow)) {
            if (tile->canTap()) lastColumn = tile->getX();
        }
        // The count restarts with the rows; left as it was, the rows laid anew would run out of
        // dark tiles too early.
        rowsMade = 0;
        for (int i = 1; i <= getRowCount() - 2; ++i) resetRow(nextIndex(currentRow, i));
    }
    course.nameTiles(blocks, tapCount);
}

void ImplementContext_PracticeSlow::startGame() {
    course.hideStrip();
    MoveContext::startGame();
    if (course.isLooped()) course.showStop(hud, [this] { stopLoop(); });
}

void ImplementContext_PracticeSlow::stopLoop() {
    if (gameState != GAME_STATE_PLAYING) return;
    gameOver(GAME_RESULT_END);
    // Stopped, not lost: the board says nothing of how it ended.
    if (hud) hud->hideEndReason();
}

void ImplementContext_PracticeSlow::gameOver(GAME_RESULT result) {
    if (gameState != GAME_STATE_OVER) {
        course.noteRun(gameId, tapCount, timer, result == GAME_RESULT_SUCCESS);
    }
    course.hideStop();
    MoveContext::gameOver(result);
}

void ImplementContext_PracticeSlow::update(float dt) {
    MoveContext::update(dt);
    if (gameState == GAME_STATE_PLAYING && tapCount >= target) gameOver(GAME_RESULT_SUCCESS);
    course.nameTiles(blocks, tapCount);
}

void ImplementContext_PracticeSlow::resetRow(TileList& row) {
    // With a target of 10, calls 1 to 9 draw a column for a dark tile and the tenth does not.
    rowsMade += 1;
    // The start row plays the first step; this row plays step rowsMade + 1.
    const bool dark = rowsMade < target;
    const int column = dark ? nextIndex() : 0;
    for (BlockSprite* tile : row) {
        if (tile->getX() == column) {
            tile->reset(true, getNextColor());
        } else {
            tile->reset(false, tile_colors::kWhite);
        }
    }
}

void ImplementContext_PracticeSlow::tap(BlockSprite* tile) {
    if (gameState == GAME_STATE_PLAYING && !tile->canTap()) course.countWrongTap();
    MoveContext::tap(tile);
}

// A tile that still needs its tap halts the board once its board position drops below 0, and the
// game goes on. The flag is worked out afresh on each call, so scrolling resumes when no such tile
// is left.
void ImplementContext_PracticeSlow::checkDrag() {
    bool waiting = false;
    for (const BlockSprite* tile : blocks) {
        if (needsTap(tile) && boardY(tile) < 0.f) {
            waiting = true;
            break;
        }
    }
    // The error sounds once as the board stops, not every frame it stands.
    if (waiting && !stopped) GameController::getInstance()->playSountForError();
    stopped = waiting;
}

void ImplementContext_PracticeSlow::checkMove() {
    if (stopped) return;
    blockLayer->setPositionY(blockLayer->getPositionY() + speed * static_cast<float>(direction));
    // Recycling repeats until recycleBottomRow() returns false, so one step can move several rows;
    // the bound ends the loop after one pass per row.
    for (int i = 0; i < getRowCount(); ++i) {
        if (!recycleBottomRow()) break;
    }
}

void ImplementContext_PracticeSlow::checkUI() {
    if (!hud) return;
    hud->setScoreForString(secondsText(timer));
    hud->setProgress(course.progressPercent(tapCount));
}

// A run that ended short of the target scores 0, however long it lasted.
float ImplementContext_PracticeSlow::getScore() const {
    return gameResult == GAME_RESULT_SUCCESS ? timer : 0.f;
}

std::string ImplementContext_PracticeSlow::getScoreStr() const {
    if (gameResult == GAME_RESULT_SUCCESS) return secondsText(timer);
    return GameController::getInstance()->getTidForKey("game_fail");
}
