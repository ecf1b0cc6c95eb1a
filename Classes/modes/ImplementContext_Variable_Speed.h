#pragma once
// Variable speed: every 4 seconds of play the scrolling board's speed jumps, up by 13 and then
// down by 11, in turn, on top of its steady acceleration; a hint announces each jump 1.5 s
// before. With the catalogue "value" 2 the dark tiles still waiting also flicker in random
// colours. A light tile tapped fails the game; the score is the number of correct taps.

#include "board/MoveContext.h"

class ImplementContext_Variable_Speed : public MoveContext {
public:
    static constexpr float kJumpInterval = 4.f;
    static constexpr float kSpeedUp = 13.f;
    static constexpr float kSpeedDown = 11.f;

    static ImplementContext_Variable_Speed* create(const std::string& gameId);

    bool init(const std::string& gameId) override;
    // The scrolling board's frame, then (with "value" 2) the flicker.
    void update(float dt) override;
    // The speed jumps: up, then down the next time.
    void doingForTime() override;
    // "tip_speed_up" or "tip_speed_down", for the jump that comes.
    void dogingForHint() override;
    // The tick before the event: the speed jumps.
    bool warnsWithTick() const override { return true; }
    // Gives the waiting dark tiles of one random row a new colour.
    void blink();

    bool isSpeedUpNext() const { return speedUpNext; }

    const char* kindName() const override { return "ImplementContext_Variable_Speed"; }

protected:
    ImplementContext_Variable_Speed() = default;
    friend class KeyfallContext;

private:
    bool speedUpNext = true;
};

void registerBoard_ImplementContext_Variable_Speed();
