#pragma once
// Variation: every eight seconds of play, the next correct tap lays the row above out anew: its
// dark tile jumps to another column (never the one it stood in, so the change always shows) and
// takes a new colour, right under the player's finger. A hint warns 1.5 s before the change
// becomes due. A light tile fails the game.

#include "board/MoveContext.h"

class ImplementContext_Variation : public MoveContext {
public:
    static constexpr float kInterval = 8.f;

    static ImplementContext_Variation* create(const std::string& gameId);

    bool init(const std::string& gameId) override;
    // The board's tap; a correct tap with a change due lays out
    // the row above anew.
    void tap(BlockSprite* tile) override;
    // The change becomes due.
    void doingForTime() override;
    // "tip_variatipn".
    void dogingForHint() override;
    // The tick before the event: the row above changes.
    bool warnsWithTick() const override { return true; }

    bool isVariationPending() const { return variationPending; }

    const char* kindName() const override { return "ImplementContext_Variation"; }

protected:
    ImplementContext_Variation() = default;
    friend class KeyfallContext;

    // Lays out a row again with its dark tile in another column than before (and, where the
    // board is wide enough, not beside a dark tile of the same column below or above) and a
    // new colour.
    void layOutAgain(int row, int tappedColumn);
    // The column of a row's dark tile, 0 when it has none.
    int darkColumnOf(int row) const;

    bool variationPending = false;
};

void registerBoard_ImplementContext_Variation();
