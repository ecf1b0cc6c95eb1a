#include "board/MoveContext.h"

#include <algorithm>

#include "board/BlockSprite.h"
#include "controller/GameController.h"
#include "engine/action/Actions.h"
#include "engine/scene/Layer.h"

bool MoveContext::init(const std::string& id) {
    if (!KeyfallContext::init(id)) return false;
    speed = kBaseSpeed;
    direction = -1;
    rowsPassed = 0;
    resumeSpeed = 0.f;
    resumeStep = 0.f;
    return true;
}

void MoveContext::update(float dt) {
    if (gameState != GAME_STATE_PLAYING) return;
    KeyfallContext::update(dt);
    // The timer step may have ended or paused the game; a finished game must not move on.
    if (gameState != GAME_STATE_PLAYING) return;
    checkDrag();
    if (gameState != GAME_STATE_PLAYING) return;
    checkMove();
}

float MoveContext::boardY(const BlockSprite* tile) const {
    return blockLayer->getNodeToParentTransform().apply(tile->getPosition()).y;
}

void MoveContext::accelerate() {
    if (resumeSpeed == 0.f) {
        speed += kAcceleration;
        return;
    }
    speed += resumeStep;
    if (resumeStep > 0.f && speed >= resumeSpeed - resumeStep / 2.f) {
        // The float sum of the steps lands a hair short of the target: the climb ends on its
        // last frame exactly at the old speed rather than one step past it. A board that a
        // mode's jump has taken past the old speed keeps its own.
        speed = std::max(speed, resumeSpeed);
        resumeSpeed = 0.f;
    } else if (speed >= resumeSpeed) {
        resumeSpeed = 0.f;
    }
}

void MoveContext::checkMove() {
    accelerate();
    blockLayer->setPositionY(blockLayer->getPositionY() + speed * static_cast<float>(direction));
    // A fast board can leave more than one row behind in a frame: take them all.
    const int rows = getRowCount();
    for (int i = 0; i < rows; ++i) {
        if (!recycleBottomRow()) break;
    }
}

bool MoveContext::recycleBottomRow() {
    const TileList& row = tilesOfRow(bottomRow);
    const float limit = -kRecycleDepth * tileSize.height;
    for (const BlockSprite* tile : row) {
        // A tile that must still be reported as missed keeps its row here until it is.
        if (needsTap(tile)) return false;
    }
    bool moved = false;
    for (BlockSprite* tile : row) {
        if (boardY(tile) >= limit) continue;
        tile->stopActionByTag(kMoveActionTag);
        tile->setPosition((tile->getX() - 1) * tileSize.width,
                          tile->getPositionY() + getRowCount() * tileSize.height);
        moved = true;
    }
    if (!moved) return false;
    recycledRow.assign(row.begin(), row.end());
    bottomRow = nextIndex(bottomRow, 1);
    resetRow(recycledRow);
    rowsPassed += 1;
    return true;
}

bool MoveContext::needsTap(const BlockSprite* tile) const {
    return tile->canTap() && !tile->isTaped() && !tile->isCheckDrag();
}

void MoveContext::checkDrag() {
    const TileList& row = tilesOfRow(bottomRow);
    const float limit = -kMissDepth * tileSize.height;
    BlockSprite* missed = nullptr;
    for (BlockSprite* tile : row) {
        if (needsTap(tile) && boardY(tile) < limit) {
            missed = tile;
            break;
        }
    }
    if (!missed) return;
    if (blinksOnMiss()) missed->cantPursue();
    // Reported once: the row stays below the edge for a few frames yet.
    for (BlockSprite* tile : row) tile->setDrag(true);
    noteMistake(EndReason::MissedTile);
    drag();
}

void MoveContext::drag() {
    gameOver(GAME_RESULT_FAIL);
    GameController::getInstance()->playSountForError();
    const mv::Vec2 back(
        blockLayer->getPositionX(),
        blockLayer->getPositionY() - static_cast<float>(direction) * tileSize.height);
    blockLayer->runAction(mv::Sequence::create(mv::MoveTo::create(kSlideBackSeconds, back),
                                               mv::DelayTime::create(kSlideHoldSeconds)));
}

void MoveContext::restartMotion() {
    if (restartsSlowly()) slowRestart();
}

void MoveContext::slowRestart() {
    resumeSpeed = speed;
    speed = kBaseSpeed;
    resumeStep = (resumeSpeed - kBaseSpeed) / static_cast<float>(kResumeFrames);
}

void MoveContext::pausePlay() {
    if (gameState == GAME_STATE_PLAYING) gameState = GAME_STATE_PAUSE;
}

void MoveContext::resumePlay() {
    if (gameState == GAME_STATE_PAUSE) gameState = GAME_STATE_PLAYING;
}
