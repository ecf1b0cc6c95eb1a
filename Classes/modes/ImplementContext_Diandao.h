#pragma once
// Overthrow: the scrolling board turned upside down for the whole game, from the first frame.
// Tiles come in at the bottom edge of the screen and rise; the dark tile that leaves at the top
// edge untapped blinks and fails the game, as does a light tile tapped. The speed stays at the
// start speed; the score is the number of correct taps.

#include "modes/TurningContext.h"

class ImplementContext_Diandao : public TurningContext {
public:
    static ImplementContext_Diandao* create(const std::string& gameId);

    bool init(const std::string& gameId) override;

    const char* kindName() const override { return "ImplementContext_Diandao"; }

protected:
    ImplementContext_Diandao() = default;
    friend class KeyfallContext;
};

void registerBoard_ImplementContext_Diandao();
