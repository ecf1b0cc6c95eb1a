#pragma once
// Practice (Wait): learning a song at the player's own pace. The board stands still until the
// next dark tile is tapped, then moves one row, as the tap-advance board does; a light tile
// tapped blinks and sounds the error, is counted as a wrong tap, and ends nothing. The game is
// won once every step of the song is played (the catalogue "value" when the song has no steps);
// the score is the time taken, like Classic's.

#include "board/TapMoveContext.h"

class ImplementContext_Practice : public TapMoveContext {
public:
    static ImplementContext_Practice* create(const std::string& gameId);

    bool init(const std::string& gameId) override;
    void update(float dt) override;
    void tap(BlockSprite* tile) override;
    // A wrong tap never ends a practice game.
    GAME_RESULT wrongTileResult() const override { return GAME_RESULT_NONE; }
    using KeyfallContext::resetRow;
    void resetRow(TileList& row) override;
    void checkUI() override;
    float getScore() const override;
    std::string getScoreStr() const override;

    int getWrongTaps() const { return wrongTaps; }

    const char* kindName() const override { return "ImplementContext_Practice"; }

protected:
    ImplementContext_Practice() = default;
    friend class KeyfallContext;

private:
    void checkFinish();

    int wrongTaps = 0;
};

void registerBoard_ImplementContext_Practice();
