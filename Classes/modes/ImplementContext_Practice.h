#pragma once
// Practice (Wait): learning a song at the player's own pace, on Classic's board. The board stands
// still until the next dark tile is tapped, then moves one row; a light tile tapped blinks and
// sounds the error, is counted as a wrong tap, and ends nothing. The game is won once every step
// of the song is played (the catalogue "value" when the song has no steps); the score is the
// time taken, as Classic's.

#include "modes/ImplementContext_Classic.h"

class ImplementContext_Practice : public ImplementContext_Classic {
public:
    static ImplementContext_Practice* create(const std::string& gameId);

    bool init(const std::string& gameId) override;
    // As Classic's, but a finished song shows no "complete" hint.
    void update(float dt) override;
    void tap(BlockSprite* tile) override;
    // A wrong tap never ends a practice game.
    GAME_RESULT wrongTileResult() const override { return GAME_RESULT_NONE; }

    int getWrongTaps() const { return wrongTaps; }

    const char* kindName() const override { return "ImplementContext_Practice"; }

protected:
    ImplementContext_Practice() = default;
    friend class KeyfallContext;

private:
    int wrongTaps = 0;
};

void registerBoard_ImplementContext_Practice();
