#pragma once
// Reverse: the scrolling board turns over every 5 seconds of play, in half a second, so the
// tiles fall, then rise, then fall again. Play pauses during the turn (nothing moves, touches
// are ignored) and a hint warns 1.5 s before it. A dark tile let through fails the game without
// a blink; so does a light tile tapped. The speed stays at the start speed; the score is the
// number of correct taps.

#include "modes/TurningContext.h"

class ImplementContext_Daozhuan : public TurningContext {
public:
    static constexpr float kTurnInterval = 5.f;

    static ImplementContext_Daozhuan* create(const std::string& gameId);

    bool init(const std::string& gameId) override;
    // Turns the board over: to 180 degrees when upright, back to 0 when upside down.
    void doingForTime() override;
    // "tip_reverse" in the in-game screen.
    void dogingForHint() override;
    // The tick before the event: the board turns over.
    bool warnsWithTick() const override { return true; }

    const char* kindName() const override { return "ImplementContext_Daozhuan"; }

protected:
    ImplementContext_Daozhuan() = default;
    friend class KeyfallContext;

    bool blinksOnMiss() const override { return false; }
};

void registerBoard_ImplementContext_Daozhuan();
