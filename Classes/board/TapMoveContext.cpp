#include "board/TapMoveContext.h"

#include "board/BlockSprite.h"
#include "board/UI_Game.h"
#include "engine/action/Actions.h"
#include "engine/event/Touch.h"
#include "engine/platform/Director.h"
#include "engine/scene/Layer.h"

namespace {
const mv::Color4F kWhite{1.f, 1.f, 1.f, 1.f};
}

bool TapMoveContext::init(const std::string& id) {
    if (!KeyfallContext::init(id)) return false;
    rowsGenerated = 0;
    bottomRow = 1;
    layerTargetY = blockLayer->getPositionY();
    return true;
}

void TapMoveContext::update(float dt) {
    if (gameState != GAME_STATE_PLAYING) return;
    KeyfallContext::update(dt);
    checkMove();
}

void TapMoveContext::tap(BlockSprite* tile) {
    KeyfallContext::tap(tile);
    TileList row;
    blocksWithRow(currentRow, row);
    if (canPass(row)) move();
}

void TapMoveContext::move() {
    // The target accumulates, so rows completed faster than one move lasts still land the
    // board exactly one row lower each.
    layerTargetY -= tileSize.height;
    blockLayer->stopActionByTag(kMoveActionTag);
    mv::Action* slide = mv::MoveTo::create(kMoveDuration, mv::Vec2(blockLayer->getPositionX(), layerTargetY));
    slide->setTag(kMoveActionTag);
    blockLayer->runAction(slide);
}

void TapMoveContext::checkMove() {
    TileList row;
    blocksWithRow(bottomRow, row);
    bool moved = false;
    for (BlockSprite* tile : row) {
        // Half a tile to spare below the screen before the row comes back at the top.
        if (worldOrigin(tile).y < -1.5f * tileSize.height) {
            tile->setPositionY(tile->getPositionY() + getRowCount() * tileSize.height);
            moved = true;
        }
    }
    if (moved) {
        bottomRow = nextIndex(bottomRow, 1);
        resetRow(row);
    }
}

void TapMoveContext::onTouchesBegan(const std::vector<mv::Touch*>& touches, mv::TouchEvent*) {
    if (gameState == GAME_STATE_OVER || gameState == GAME_STATE_PAUSE) return;
    TileList row;
    blocksWithRow(currentRow, row);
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

void TapMoveContext::continueGame() {
    const float windowHeight = mv::Director::getInstance()->getVisibleSize().height;
    const float th = tileSize.height;
    const bool upsideDown = blockLayer->getRotation() == 180.f;
    float startHeight = 0.f;

    auto pick = [&](float low, float high, bool minusHalf) {
        for (BlockSprite* tile : blocks) {
            if (tile->getX() != 3) continue;
            const mv::Vec2 origin = worldOrigin(tile);
            if (origin.y < low || origin.y > high) continue;
            currentRow = tile->getY();
            startHeight = origin.y;
            if (hud) {
                const mv::Vec2 half(tileSize.width / 2, th / 2);
                hud->setStartLabelPos(minusHalf ? origin - half : origin + half);
                hud->startGame(true);
            }
            return true;
        }
        return false;
    };
    bool found = upsideDown && pick(windowHeight - 1.5f * th, windowHeight - 0.5f * th, true);
    if (!found) pick(0.5f * th, 1.5f * th, false);

    for (int id = 1; id <= getRowCount(); ++id) {
        TileList tiles;
        blocksWithRow(id, tiles);
        placeColumns(tiles);
        if (id == currentRow) {
            for (BlockSprite* tile : tiles) {
                if (tile->getX() == 3) {
                    tile->reset(true, getNextColor());
                } else {
                    tile->reset(false, kWhite);
                }
            }
        } else {
            resetRow(tiles);
        }
    }

    // Nothing to tap below the new start tile.
    for (BlockSprite* tile : blocks) {
        if (!tile->canTap()) continue;
        const float y = worldOrigin(tile).y;
        if (upsideDown ? y > startHeight : y < startHeight) tile->reset(false, kWhite);
    }
    gameState = GAME_STATE_READY;
}
