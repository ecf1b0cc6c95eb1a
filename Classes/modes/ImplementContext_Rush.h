#pragma once
// Rush: the scrolling board started 15 points per frame faster. The score is the board's speed
// when the game ends, shown per second ("4.20/s" at the start).

#include "board/MoveContext.h"

class ImplementContext_Rush : public MoveContext {
public:
    static constexpr float kHeadStart = 15.f;  // points per frame on top of the base speed

    static ImplementContext_Rush* create(const std::string& gameId);

    bool init(const std::string& gameId) override;
    // The score's own form from the start: checkUI only shows.
    void showScoreBeforePlay() override { checkUI(); }
    void checkUI() override;
    float getScore() const override;
    std::string getScoreStr() const override;

    const char* kindName() const override { return "ImplementContext_Rush"; }

protected:
    ImplementContext_Rush() = default;
    friend class KeyfallContext;
};

void registerBoard_ImplementContext_Rush();
