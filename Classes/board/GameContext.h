#pragma once
// The abstract game on the play scene: its play state, how it ended, and the score that the
// controller reads when the game is over. Every board (and so every mode) is a GameContext.

#include <string>

#include "common/GameDefines.h"
#include "engine/scene/Layer.h"

class GameContext : public mv::Layer {
public:
    // ---- game flow (the board engine gives them their real meaning) ----
    virtual void readyGame();  // base: state ready
    virtual void startGame();  // base: state playing
    virtual void gameOver();   // base: state over
    // Stores the result (the boards write it through their own gameOver).
    virtual void setResult(GAME_RESULT result);
    virtual void continueGame();  // base: state ready

    // ---- what the controller reads when the game ends ----
    virtual float getScore() const;           // base: 0
    virtual std::string getScoreStr() const;  // base: ""
    virtual int getTapCount() const;          // base: 0

    int getGameState() const { return gameState; }
    GAME_RESULT getGameResult() const { return gameResult; }

    const char* kindName() const override { return "GameContext"; }

protected:
    GameContext() = default;
    // The layer part; the state starts at GAME_STATE_NONE.
    bool init() override;

    int gameState = GAME_STATE_NONE;
    GAME_RESULT gameResult = GAME_RESULT_NONE;
};
