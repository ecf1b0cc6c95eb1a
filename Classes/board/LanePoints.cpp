// Keyboard lanes: which point of the screen a key for a column of the board means. The keys
// themselves belong to the front end; the board decides what a lane press touches, and the
// touch then takes the same path as a finger's.

#include <cmath>

#include "board/BlockSprite.h"
#include "board/KeyfallContext.h"
#include "board/TapMoveContext.h"
#include "engine/platform/Director.h"
#include "engine/scene/Layer.h"

namespace {

// How far from the centre, in tiles, a key presses.
constexpr float kPressOffset = 0.05f;

}  // namespace

int KeyfallContext::laneOf(const BlockSprite* tile) const {
    const mv::Size screen = mv::Director::getInstance()->getVisibleSize();
    const int columns = static_cast<int>(gridSize.width);
    if (columns <= 0 || screen.width <= 0.f) return -1;
    const mv::Vec2 centre = blockLayer->convertToWorldSpace(
        tile->getPosition() + mv::Vec2(tileSize.width / 2, tileSize.height / 2));
    const int lane = static_cast<int>(std::floor(centre.x / (screen.width / columns)));
    return lane >= 0 && lane < columns ? lane : -1;
}

bool KeyfallContext::isOnScreen(const BlockSprite* tile) const {
    const mv::Size screen = mv::Director::getInstance()->getVisibleSize();
    const mv::Vec2 centre = blockLayer->convertToWorldSpace(
        tile->getPosition() + mv::Vec2(tileSize.width / 2, tileSize.height / 2));
    const float halfHeight = tileSize.height / 2;
    return centre.y - halfHeight < screen.height && centre.y + halfHeight > 0.f &&
           laneOf(tile) >= 0;
}

mv::Vec2 KeyfallContext::lanePressPoint(const BlockSprite* tile) const {
    const float f = 0.5f + kPressOffset;
    return blockLayer->convertToWorldSpace(tile->getPosition() +
                                           mv::Vec2(tileSize.width * f, tileSize.height * f));
}

bool KeyfallContext::lanePoint(int lane, mv::Vec2& worldPoint) const {
    if (!blockLayer) return false;
    const BlockSprite* lowest = nullptr;
    const int rows = getRowCount();
    for (int k = 0; k < rows; ++k) {
        const int row = nextIndex(bottomRow, k);
        // Before the first tap only the start row reacts.
        if (gameState == GAME_STATE_READY && row != currentRow) continue;
        for (const BlockSprite* tile : tilesOfRow(row)) {
            if (laneOf(tile) != lane || !isOnScreen(tile)) continue;
            if (tile->canTap() && !tile->isTaped()) {
                worldPoint = lanePressPoint(tile);
                return true;
            }
            if (!lowest) lowest = tile;
        }
    }
    if (!lowest) return false;
    worldPoint = lanePressPoint(lowest);
    return true;
}

bool TapMoveContext::lanePoint(int lane, mv::Vec2& worldPoint) const {
    if (!blockLayer) return false;
    for (const BlockSprite* tile : tilesOfRow(currentRow)) {
        if (laneOf(tile) == lane) {
            worldPoint = lanePressPoint(tile);
            return true;
        }
    }
    return false;
}

// ---- the keys of a MIDI keyboard ----

const BlockSprite* KeyfallContext::nextDarkTile() const {
    if (!blockLayer) return nullptr;
    const int rows = getRowCount();
    for (int k = 0; k < rows; ++k) {
        const int row = nextIndex(bottomRow, k);
        if (gameState == GAME_STATE_READY && row != currentRow) continue;
        for (const BlockSprite* tile : tilesOfRow(row)) {
            if (tile->canTap() && !tile->isTaped() && !tile->isCheckDrag() && isOnScreen(tile)) {
                return tile;
            }
        }
    }
    return nullptr;
}

const BlockSprite* TapMoveContext::nextDarkTile() const {
    if (!blockLayer) return nullptr;
    for (const BlockSprite* tile : tilesOfRow(currentRow)) {
        if (tile->canTap() && !tile->isTaped()) return tile;
    }
    return nullptr;
}

bool KeyfallContext::nextTilePoint(mv::Vec2& worldPoint) const {
    const BlockSprite* tile = nextDarkTile();
    if (!tile) return false;
    worldPoint = lanePressPoint(tile);
    return true;
}

bool KeyfallContext::missPoint(mv::Vec2& worldPoint) const {
    const BlockSprite* next = nextDarkTile();
    if (!next) return false;
    const TileList& row = tilesOfRow(next->getY());
    const float width = tileSize.width;
    const BlockSprite* best = nullptr;
    float bestGap = 0.f;   // columns to the nearest dark tile, at least one
    float bestSide = 0.f;  // where in the tile across, away from that tile
    for (const BlockSprite* tile : row) {
        if (tile->canTap() || tile->isTapedError() || !isOnScreen(tile)) continue;
        float gap = 1e9f, side = 0.5f;
        bool darkLeft = false, darkRight = false;
        for (const BlockSprite* dark : row) {
            if (!dark->canTap() || dark->isTaped()) continue;
            const float dx = (tile->getPositionX() - dark->getPositionX()) / width;
            const float d = dx < 0.f ? -dx : dx;
            if (d < 1.5f) (dx > 0.f ? darkLeft : darkRight) = true;
            if (d < gap) {
                gap = d;
                side = dx > 0.f ? 0.75f : 0.25f;
            }
        }
        // Dark tiles next to it on both sides cover it whole with their enlarged targets.
        if (darkLeft && darkRight) continue;
        if (gap >= 1.5f) side = 0.5f;
        if (!best || gap > bestGap) {
            best = tile;
            bestGap = gap;
            bestSide = side;
        }
    }
    if (!best) return false;
    // Low in the tile: the enlarged target of the row above reaches half-way down into it.
    worldPoint = blockLayer->convertToWorldSpace(
        best->getPosition() + mv::Vec2(width * bestSide, tileSize.height * 0.25f));
    return true;
}
