#pragma once
// Shift: every 8 seconds of play the next new row's dark tile slides from side to side, across
// the whole board and back, until it is tapped or its row leaves the screen; the faster the
// board, the faster it slides. It passes over the other tiles. A light tile tapped fails the
// game, and a sliding tile let through is missed like any other. The score is the number of
// correct taps.

#include "board/MoveContext.h"

class ImplementContext_Shift : public MoveContext {
public:
    static constexpr float kShiftInterval = 8.f;
    // One slide across the board takes this many frames' worth of the board's speed.
    static constexpr float kSlideDistanceFactor = 30.f;
    // Draw order of a sliding tile, above every other tile.
    static constexpr int kSlidingZOrder = 1000;

    static ImplementContext_Shift* create(const std::string& gameId);

    bool init(const std::string& gameId) override;
    using KeyfallContext::resetRow;
    // The board's new row; a pending shift makes its dark tile slide.
    void resetRow(TileList& row) override;
    // The next row laid out gets a sliding tile.
    void doingForTime() override;
    // No warning in this mode.
    void dogingForHint() override {}
    // The tick before the event: a tile starts sliding.
    bool warnsWithTick() const override { return true; }
    // Before a continue lays the board out again, every tile goes back to the common draw order.
    void beforeRestart() override;

    bool isShiftPending() const { return shiftPending; }

    const char* kindName() const override { return "ImplementContext_Shift"; }

protected:
    ImplementContext_Shift() = default;
    friend class KeyfallContext;

private:
    void startSliding(BlockSprite* tile);

    bool shiftPending = false;
};

void registerBoard_ImplementContext_Shift();
