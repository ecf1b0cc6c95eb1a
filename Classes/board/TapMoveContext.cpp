#include "board/TapMoveContext.h"

#include "board/BlockSprite.h"
#include "engine/action/Actions.h"
#include "engine/event/Touch.h"
#include "engine/scene/Layer.h"

bool TapMoveContext::init(const std::string& id) {
    if (!KeyfallContext::init(id)) return false;
    rowsGenerated = 0;
    bottomRow = 1;
    layerTargetY = blockLayer->getPositionY();
    // The one move the board runs again row after row, made now rather than on the first tap.
    slide = mv::MoveTo::create(kMoveDuration, blockLayer->getPosition());
    slide->setTag(kMoveActionTag);
    return true;
}

void TapMoveContext::update(float dt) {
    if (gameState != GAME_STATE_PLAYING) return;
    KeyfallContext::update(dt);
    checkMove();
}

void TapMoveContext::tap(BlockSprite* tile) {
    KeyfallContext::tap(tile);
    if (canPass(tilesOfRow(currentRow))) move();
}

void TapMoveContext::move() {
    // The target accumulates, so rows completed faster than one move lasts still land the
    // board exactly one row lower each.
    layerTargetY -= tileSize.height;
    blockLayer->stopActionByTag(kMoveActionTag);
    const mv::Vec2 to(blockLayer->getPositionX(), layerTargetY);
    // Once stopped, nothing but the board holds the move, so it can run again from here.
    if (slide && slide->getReferenceCount() == 1) {
        slide->setDestination(to);
    } else {
        slide = mv::MoveTo::create(kMoveDuration, to);
        slide->setTag(kMoveActionTag);
    }
    blockLayer->runAction(slide.get());
}

void TapMoveContext::checkMove() {
    const TileList& row = tilesOfRow(bottomRow);
    bool moved = false;
    for (BlockSprite* tile : row) {
        // Half a tile to spare below the screen before the row comes back at the top.
        if (worldOrigin(tile).y < -1.5f * tileSize.height) {
            tile->setPositionY(tile->getPositionY() + getRowCount() * tileSize.height);
            moved = true;
        }
    }
    if (moved) {
        recycledRow.assign(row.begin(), row.end());
        bottomRow = nextIndex(bottomRow, 1);
        resetRow(recycledRow);
    }
}

void TapMoveContext::onTouchesBegan(const std::vector<mv::Touch*>& touches, mv::TouchEvent*) {
    if (gameState == GAME_STATE_OVER || gameState == GAME_STATE_PAUSE) return;
    const TileList& row = tilesOfRow(currentRow);
    const mv::Vec2 grow(tileSize.width / 3, tileSize.height / 3);
    const mv::Size area = tileSize * (5.f / 3.f);
    for (mv::Touch* touch : touches) {
        // Once one finger has ended (or paused) the game, the others count for nothing.
        if (gameState == GAME_STATE_OVER || gameState == GAME_STATE_PAUSE) return;
        const mv::Vec2 point = blockLayer->convertToNodeSpace(touch->getLocation());
        bool hit = false;
        for (BlockSprite* tile : row) {
            if (!tile->canTap() || tile->isTaped()) continue;
            if (mv::Rect(tile->getPosition() - grow, area).containsPoint(point)) {
                tap(tile);
                hit = true;
                break;
            }
        }
        if (hit) {
            if (gameState == GAME_STATE_READY) startGame();
            nextRow();
            continue;
        }
        // Also before the start: a light tile of the start row is a wrong tap.
        for (BlockSprite* tile : row) {
            if (tile->canTap() || tile->isTapedError()) continue;
            if (mv::Rect(tile->getPosition(), tileSize).containsPoint(point)) {
                tap(tile);
                break;
            }
        }
    }
}
