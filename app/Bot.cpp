#include "Bot.h"

#include "board/BoardView.h"
#include "common/GameDefines.h"
#include "engine/platform/Director.h"

namespace desktop {

std::optional<mv::Vec2> botTarget() {
    BoardView board = describeBoard();
    if (!board.present || board.paused) return std::nullopt;
    if (board.state != GAME_STATE_READY && board.state != GAME_STATE_PLAYING) return std::nullopt;
    const mv::Size screen = mv::Director::getInstance()->getVisibleSize();
    const TileView* best = nullptr;
    float bestY = 0.f;
    for (const TileView& tile : board.tiles) {
        // Only tiles that must still be tapped; a row already reported as missed is left alone.
        // A bomb is not a dark tile, so it is never a target; a glass tile stays one until its
        // second tap.
        if (!tile.dark || tile.tapped || tile.error || tile.drag) continue;
        const float cx = tile.rect.origin.x + tile.rect.size.width / 2.f;
        const float cy = tile.rect.origin.y + tile.rect.size.height / 2.f;
        if (cx < 0.f || cx > screen.width || cy < 0.f || cy > screen.height) continue;
        // The next to leave is the lowest in the board's own coordinates: at the bottom of the
        // screen on an upright board, at the top on a turned one.
        if (!best || tile.boardY < bestY) {
            best = &tile;
            bestY = tile.boardY;
        }
    }
    if (!best) return std::nullopt;
    return mv::Vec2(best->rect.origin.x + best->rect.size.width / 2.f,
                    best->rect.origin.y + best->rect.size.height / 2.f);
}

}  // namespace desktop
