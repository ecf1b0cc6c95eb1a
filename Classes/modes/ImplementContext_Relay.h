#pragma once
// Relay: 50 correct taps within each leg of the catalogue "value" seconds, leg after leg; the
// score is the number of correct taps. A wrong tap or an unfinished leg fails the game, which
// may then be continued.

#include "board/TapMoveContext.h"

class ImplementContext_Relay : public TapMoveContext {
public:
    static constexpr int kLegTarget = 50;

    static ImplementContext_Relay* create(const std::string& gameId);

    bool init(const std::string& gameId) override;
    // The board's tap; a correct one counts for the leg.
    void tap(BlockSprite* tile) override;
    // A wrong tile fails the game, which may then be continued.
    GAME_RESULT wrongTileResult() const override { return GAME_RESULT_FAIL; }
    void doingForTime() override;
    void checkUI() override;
    void showScoreBeforePlay() override;

    // Starts a new leg at once: the hint, and the leg's count and clock from zero.
    void toNextLevel();
    int getLegTaps() const { return legTaps; }

    const char* kindName() const override { return "ImplementContext_Relay"; }

protected:
    ImplementContext_Relay() = default;
    friend class KeyfallContext;

    int legTaps = 0;
    // The next leg's hint, in the player's language, found once at the game's start.
    std::string legHint;
};

void registerBoard_ImplementContext_Relay();
