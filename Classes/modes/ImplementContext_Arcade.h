#pragma once
// Arcade: the scrolling board as it stands. The board speeds up until the player taps a light
// tile or lets a dark one pass, which fails the game (a continue may be offered); the score is
// the number of correct taps.

#include "board/MoveContext.h"

class ImplementContext_Arcade : public MoveContext {
public:
    static ImplementContext_Arcade* create(const std::string& gameId);

    const char* kindName() const override { return "ImplementContext_Arcade"; }

protected:
    ImplementContext_Arcade() = default;
    friend class KeyfallContext;
};

void registerBoard_ImplementContext_Arcade();
