#pragma once
// The board that stands still until the player clears a row: every completed row moves the
// whole board down one row in a short animation, and rows that have left the bottom of the
// screen come back at the top. Nothing falls on its own, so a game here is lost only by a wrong
// tap or by the mode's clock. Only the current row reacts to touches.

#include "board/KeyfallContext.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/RefPtr.h"

class TapMoveContext : public KeyfallContext {
public:
    // Length of the one-row move after a completed row.
    static constexpr float kMoveDuration = 0.15f;

    bool init(const std::string& gameId) override;
    void update(float dt) override;
    // A light tile tapped ends the game, with no continue.
    GAME_RESULT wrongTileResult() const override { return GAME_RESULT_END; }
    // A row below the continue's start row is laid out as a fresh row like the others (so the
    // game's random sequence stays as it always was); the continue then clears it.
    void resetRowBelowStart(TileList& row) override { resetRow(row); }
    void onTouchesBegan(const std::vector<mv::Touch*>& touches, mv::TouchEvent* event) override;
    // The board's tap, then the one-row move when the current row is complete.
    void tap(BlockSprite* tile) override;
    // Only the current row reacts: a lane key means its tile in that lane.
    bool lanePoint(int lane, mv::Vec2& worldPoint) const override;
    // The current row's dark tile still to tap.
    const BlockSprite* nextDarkTile() const override;
    // Recycles the bottom row once it lies wholly below the screen.
    virtual void checkMove();

    // Lowers the move target by one row and animates the block layer there.
    void move();

    float getLayerTargetY() const { return layerTargetY; }
    int getRowsGenerated() const { return rowsGenerated; }

    const char* kindName() const override { return "TapMoveContext"; }

protected:
    TapMoveContext() = default;

    float layerTargetY = 0.f;
    // Rows a mode's resetRow made since the start (or the last level change).
    int rowsGenerated = 0;

private:
    // The one-row move, run again on every completed row (a tap makes no new action).
    mv::RefPtr<mv::MoveTo> slide;
};
