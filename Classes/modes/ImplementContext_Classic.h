#pragma once
// Classic: clear a fixed number of dark tiles (the catalogue "value") as fast as possible; the
// score is the time taken. A wrong tap ends the game with no continue.

#include "board/TapMoveContext.h"

class ImplementContext_Classic : public TapMoveContext {
public:
    static ImplementContext_Classic* create(const std::string& gameId);

    bool init(const std::string& gameId) override;
    void update(float dt) override;
    using KeyfallContext::resetRow;
    void resetRow(TileList& row) override;
    void dogingForHint() override;
    void checkUI() override;
    float getScore() const override;
    std::string getScoreStr() const override;

    // Ends the game once the target number of correct taps is reached.
    void checkFinish();

    const char* kindName() const override { return "ImplementContext_Classic"; }

protected:
    ImplementContext_Classic() = default;
    friend class KeyfallContext;
};

void registerBoard_ImplementContext_Classic();
