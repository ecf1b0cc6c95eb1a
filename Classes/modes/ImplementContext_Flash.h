#pragma once
// Flash: every ten seconds of play the screen goes black. A black layer fades in over the tiles
// in 0.9 s, stays 0.1 s, blinks three times in 0.3 s and is gone: 1.3 s in all. The board goes on
// scrolling underneath and taps count as usual, so the player has to remember where the dark
// tiles were. A hint warns 1.5 s before. A light tile fails the game.

#include "board/MoveContext.h"

namespace mv {
class ColorLayer;
}

class ImplementContext_Flash : public MoveContext {
public:
    static constexpr float kInterval = 10.f;
    static constexpr float kFadeInSeconds = 0.9f;
    static constexpr float kHoldSeconds = 0.1f;
    static constexpr float kBlinkSeconds = 0.3f;
    static constexpr int kBlinks = 3;
    // The name of the black layer on the board while it shows.
    static constexpr const char* kLayerName = "flash_layer";

    static ImplementContext_Flash* create(const std::string& gameId);

    bool init(const std::string& gameId) override;
    // The black layer over the tiles.
    void doingForTime() override;
    // "tip_flash".
    void dogingForHint() override;
    // The tick before the event: the screen goes dark.
    bool warnsWithTick() const override { return true; }

    // The black layer while it shows, else null.
    mv::ColorLayer* getFlashLayer() const;

    const char* kindName() const override { return "ImplementContext_Flash"; }

protected:
    ImplementContext_Flash() = default;
    friend class KeyfallContext;
};

void registerBoard_ImplementContext_Flash();
