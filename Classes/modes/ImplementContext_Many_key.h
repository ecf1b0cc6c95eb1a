#pragma once
// Many keys: a larger board, as many columns and visible rows as the game's "value" says (5 x 5
// or 6 x 6 in the catalogue), played through the same scrolling board: tiles, rows, hit areas,
// misses and the continue all follow from the grid. A light tile fails the game.
//
// A "value" outside 3..8 (a damaged catalogue) plays the standard 4 x 4 board and is logged once.

#include "board/MoveContext.h"

class ImplementContext_Many_key : public MoveContext {
public:
    static constexpr int kMinKeys = 3;
    static constexpr int kMaxKeys = 8;
    static constexpr int kFallbackKeys = 4;

    static ImplementContext_Many_key* create(const std::string& gameId);

    bool init(const std::string& gameId) override;

    // The columns (and visible rows) a "value" gives.
    static int keysFor(int value);

    const char* kindName() const override { return "ImplementContext_Many_key"; }

protected:
    ImplementContext_Many_key() = default;
    friend class KeyfallContext;
};

void registerBoard_ImplementContext_Many_key();
