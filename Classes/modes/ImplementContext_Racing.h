#pragma once
// Racing: a race against the clock in levels on the tap-advance board. Level 1 asks for 30
// correct taps in 10 seconds; each further level asks for 10 more taps and gives 10 more seconds
// plus whatever was left of the level before. Between levels the game pauses while the level
// panel slides across the screen, and the board is rebuilt around a new start tile. A wrong tap
// or running out of time ends the game for good; the score is the number of correct taps.

#include "board/TapMoveContext.h"

namespace mv {
class Node;
}

class ImplementContext_Racing : public TapMoveContext {
public:
    static constexpr int kFirstTarget = 30;
    static constexpr int kTargetStep = 10;
    static constexpr float kFirstSeconds = 10.f;
    static constexpr float kSecondsStep = 10.f;
    // The level panel: in from the right, a pause to read it, out to the left.
    static constexpr float kPanelSlideSeconds = 0.3f;
    static constexpr float kPanelStaySeconds = 2.f;

    static ImplementContext_Racing* create(const std::string& gameId);

    bool init(const std::string& gameId) override;
    void readyGame() override;
    void tap(BlockSprite* tile) override;
    using KeyfallContext::resetRow;
    void resetRow(TileList& row) override;
    void checkUI() override;
    void doingForTime() override;

    // The level is complete: the clock stops, the next level is announced, and the board is
    // rebuilt once the panel has been read.
    void nextLevel();
    // The board around a new start tile, waiting for its tap (only from the level-change pause).
    void resetForNextLevel();

    int getLevel() const { return level; }
    int getLevelTaps() const { return levelTaps; }

    const char* kindName() const override { return "ImplementContext_Racing"; }

protected:
    ImplementContext_Racing() = default;
    friend class KeyfallContext;

private:
    // Fills the level panel and the level label, then slides the panel across; with
    // rebuildAfter the board is rebuilt while the panel is fully shown, just before it leaves.
    void announceLevel(float carriedSeconds, bool rebuildAfter);
    mv::Node* modeNode(const char* path) const;

    int level = 1;
    int levelTaps = 0;
};

void registerBoard_ImplementContext_Racing();
