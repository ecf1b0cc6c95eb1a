#pragma once
// Heartbeat: a scrolling board with a stock of hearts instead of instant death. The player
// starts with 50; every correct tap gains one, every wrong tap and every dark tile that leaves
// the screen untapped costs five, and the game is lost when none are left. The stock shows in
// the mode's panel and pulses on each gain; each loss shows a broken heart where it happened.
// The score is the distance: rows passed in units of four, "%dM".

#include "board/MoveContext.h"

class ImplementContext_Heart : public MoveContext {
public:
    static constexpr int kStartHearts = 50;
    static constexpr int kGain = 1;
    static constexpr int kLoss = 5;
    // Name of the broken heart shown at a loss (a child of the board while it fades).
    static constexpr const char* kBrokenHeartName = "broken_heart";

    static ImplementContext_Heart* create(const std::string& gameId);

    void readyGame() override;
    // A continue gives a full stock again.
    void afterRestart() override;
    float getScore() const override;
    std::string getScoreStr() const override;
    bool init(const std::string& gameId) override;
    // A correct tap gains a heart, a wrong one costs five; the last one lost fails the game.
    void tap(BlockSprite* tile) override;
    // A wrong tile costs hearts instead of ending the game at once.
    GAME_RESULT wrongTileResult() const override { return GAME_RESULT_NONE; }
    // The score's own form from the start: checkUI only shows.
    void showScoreBeforePlay() override { checkUI(); }
    void checkUI() override;
    // A dark tile wholly below the screen costs its hearts once; the board goes on.
    void checkDrag() override;
    void drag() override;

    // Adds delta to the stock (never below 0) and shows it.
    void heart(int delta);
    int getHearts() const { return hearts; }

    const char* kindName() const override { return "ImplementContext_Heart"; }

protected:
    ImplementContext_Heart() = default;
    friend class KeyfallContext;

private:
    // The broken heart over a tile; fallbackY when the spot would lie below the screen.
    void showLoss(const BlockSprite* tile, float fallbackY);

    int hearts = kStartHearts;
};

void registerBoard_ImplementContext_Heart();
