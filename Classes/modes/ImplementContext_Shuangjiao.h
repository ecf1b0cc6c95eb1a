#pragma once
// Twins: a scrolling board whose every row holds two dark tiles, one in each half of the board,
// and a row is done only when both are tapped. With the catalogue "value" 2 the pair sits at
// the same place in each half (columns 1 and 3, or 2 and 4); with 1 each half has its own
// column. The score is the number of correct taps.

#include "board/MoveContext.h"

class ImplementContext_Shuangjiao : public MoveContext {
public:
    static ImplementContext_Shuangjiao* create(const std::string& gameId);

    bool init(const std::string& gameId) override;
    using KeyfallContext::resetRow;
    void resetRow(TileList& row) override;
    // The continue's start row holds the pair of columns 1 and 3.
    bool isRestartDark(const BlockSprite* tile) const override;
    // Rows below the start row get a pair as well; the continue then clears them.
    void resetRowBelowStart(TileList& row) override;
    // Every row from the second on gets a pair, the start row included.
    void resetAllBlocks() override;
    // The start tile after a continue is the left tile of the pair.
    int restartColumn() const override { return 1; }

    // True when both halves use the same column.
    bool isMirrored() const { return mirrored; }

    const char* kindName() const override { return "ImplementContext_Shuangjiao"; }

protected:
    ImplementContext_Shuangjiao() = default;
    friend class KeyfallContext;

private:
    bool mirrored = false;
};

void registerBoard_ImplementContext_Shuangjiao();
