#pragma once
// Shaky: the scrolling board is shaken up and down, first after 3 seconds of play, then every 6
// to 8 seconds; play pauses during the shake and a hint warns 1.5 s before it. With the
// catalogue "value" 2 the shake also moves every dark tile still waiting to another column, so
// the player has to find it again. A light tile tapped fails the game; the score is the number
// of correct taps.
//
// A shake is a sequence of moves to absolute heights around the board's rest height, shorter
// than a frame each; the engine carries each frame's leftover time into the next move, so a
// shake lasts its total and ends with the board exactly at rest.

#include "board/MoveContext.h"

class ImplementContext_Zhendong : public MoveContext {
public:
    static constexpr float kFirstShake = 3.f;  // seconds of play before the first shake
    static constexpr int kShortestInterval = 6;
    static constexpr int kLongestInterval = 8;
    // Tag of the board's shaking action.
    static constexpr int kShakeActionTag = 2049;

    static ImplementContext_Zhendong* create(const std::string& gameId);

    bool init(const std::string& gameId) override;
    // Pauses play and shakes the board, and draws the time to the next shake.
    void doingForTime() override;
    // "tip_shaky" in the in-game screen.
    void dogingForHint() override;
    // The tick before the event: the board shakes.
    bool warnsWithTick() const override { return true; }

    // Moves every dark tile still waiting to another column of its row, with a fresh colour.
    void shakyPos();

    // Whether the shake moves the waiting tiles ("value" 2; any other value shakes only).
    bool movesTiles() const { return moveTiles; }
    float getRestY() const { return restY; }
    bool isShaking() const;
    // The whole length of one shake, in seconds.
    float shakeSeconds() const;

    const char* kindName() const override { return "ImplementContext_Zhendong"; }

protected:
    ImplementContext_Zhendong() = default;
    friend class KeyfallContext;

private:
    bool moveTiles = false;
    float restY = 0.f;  // the board's height between shakes
};

void registerBoard_ImplementContext_Zhendong();
