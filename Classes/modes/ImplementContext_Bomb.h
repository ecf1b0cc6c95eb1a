#pragma once
// Bomb: about one new row in five carries a bomb where its dark tile would be. A bomb row has no
// tile to tap and passes without penalty; tapping the bomb (like any light tile) fails the game.
// The bottom row of the board's cycle (row id 1) never holds a bomb, and the start row follows
// the board's own layout.

#include "board/MoveContext.h"

class ImplementContext_Bomb : public MoveContext {
public:
    // The tile picture of a bomb (a frame of the texture atlas).
    static constexpr const char* kBombFrame = "res/images/image_bomb.png";
    // With colour cues a bomb tile is striped from edge to edge as well: a bomb shows by its
    // pattern, whatever the tile's colour and before the picture in its middle is made out.
    static constexpr const char* kStripesFrame = "res/images/cue_bomb_stripes.png";
    // The name of a tile's picture while it shows a bomb.
    static constexpr const char* kBombName = "bomb";
    // A new row holds a bomb when a draw of 1..kBombOdds gives kBombDraw.
    static constexpr int kBombOdds = 5;
    static constexpr int kBombDraw = 2;

    static ImplementContext_Bomb* create(const std::string& gameId);

    using KeyfallContext::resetRow;
    // One tile in a new column: now and then a bomb, else the dark tile; the rest light.
    void resetRow(TileList& row) override;
    // Bombs the continue cleared lose their name.
    void afterRestart() override;
    // A bomb may leave the screen untapped.
    bool needsTap(const BlockSprite* tile) const override;

    static bool isBomb(const BlockSprite* tile);

    const char* kindName() const override { return "ImplementContext_Bomb"; }

protected:
    ImplementContext_Bomb() = default;
    friend class KeyfallContext;

    static void nameImage(BlockSprite* tile);
};

void registerBoard_ImplementContext_Bomb();
