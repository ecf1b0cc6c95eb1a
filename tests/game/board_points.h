#pragma once
// Points on the board for tests that tap a tile that must not be tapped: a dark tile's hit area
// is the tile grown by half a tile on every side, so the centre of a light tile (or a bomb) next
// to a dark one may still count as a tap on the dark one.

#include <optional>

#include "board/BlockSprite.h"
#include "board/KeyfallContext.h"
#include "engine/scene/Layer.h"

namespace board_test {

// A point on the screen inside `tile` that no untapped dark tile's hit area covers, or nothing.
inline std::optional<mv::Vec2> wrongTapPoint(const KeyfallContext* board, const BlockSprite* tile) {
    const mv::Size& s = board->getTileSize();
    const float shares[] = {0.5f, 0.3f, 0.7f, 0.1f, 0.9f};
    for (float fx : shares) {
        for (float fy : shares) {
            const mv::Vec2 local = tile->getPosition() + mv::Vec2(s.width * fx, s.height * fy);
            bool free = true;
            for (const BlockSprite* t : board->getBlocks()) {
                if (!t->canTap() || t->isTaped()) continue;
                const mv::Rect area(t->getPosition() - mv::Vec2(s.width / 2, s.height / 2),
                                    s * 2.f);
                if (area.containsPoint(local)) free = false;
            }
            if (free) return board->getBlockLayer()->convertToWorldSpace(local);
        }
    }
    return std::nullopt;
}

}  // namespace board_test
