#pragma once
// Limit: as many correct taps as possible before the time (the catalogue "value", in seconds)
// runs out; the score is the number of correct taps. A wrong tap ends the game at once.

#include "board/TapMoveContext.h"

class ImplementContext_Limit : public TapMoveContext {
public:
    static ImplementContext_Limit* create(const std::string& gameId);

    bool init(const std::string& gameId) override;
    void doingForTime() override;
    // The score's own form from the start: checkUI only shows.
    void showScoreBeforePlay() override { checkUI(); }
    void checkUI() override;

    const char* kindName() const override { return "ImplementContext_Limit"; }

protected:
    ImplementContext_Limit() = default;
    friend class KeyfallContext;
};

void registerBoard_ImplementContext_Limit();
