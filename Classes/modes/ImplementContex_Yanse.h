#pragma once
// Color: a scrolling board whose every row holds one tile coloured at random from the eight
// colours of the shared palette. Only tiles of the target colours (one, or two when the
// catalogue "value" is 2) may be tapped; the others must be let through, which costs nothing.
// The targets show as swatches in the mode's panel and change every 15 seconds, with a warning
// 1.5 s before. The score is the distance: rows passed in units of four, "%dM".

#include "board/MoveContext.h"
#include "board/TileColors.h"

namespace mv {
class Node;
}

class ImplementContex_Yanse : public MoveContext {
public:
    static constexpr float kChangeSeconds = 15.f;
    // Seconds after a change during which a tile laid out before it, of the old or of the new
    // target colour, counts as right when tapped and costs nothing when let through.
    static constexpr float kGraceSeconds = 1.5f;
    // With colour cues each colour has its shape, on its tiles and on its swatch (a child of
    // the swatch's panel by this name, this part of the swatch wide).
    static constexpr const char* kSwatchShapeName = "cue_shape";
    static constexpr float kSwatchShapeWidth = 0.72f;
    static const std::string& shapeFrame(int paletteIndex);

    static ImplementContex_Yanse* create(const std::string& gameId);

    void readyGame() override;
    // After a continue the board resumes at the speed it had, unlike the other scrolling modes.
    bool restartsSlowly() const override { return false; }
    float getScore() const override;
    std::string getScoreStr() const override;
    bool init(const std::string& gameId) override;
    using KeyfallContext::resetRow;
    void resetRow(TileList& row) override;
    void resetAllBlocks() override;
    // The continue's start tile takes the first target colour.
    mv::Color4F restartColor() override;
    // New target colours, shown on the swatches with a pulse.
    void doingForTime() override;
    void dogingForHint() override;
    // The tick before the event: the target colours change.
    bool warnsWithTick() const override { return true; }
    // The score's own form from the start: checkUI only shows.
    void showScoreBeforePlay() override { checkUI(); }
    void checkUI() override;
    // A tile left over from before a change, in its grace time, need not be tapped.
    bool needsTap(const BlockSprite* tile) const override;

    // Whether the grace time after a change runs, and whether a tile is one of its tiles.
    bool inGrace() const { return graceRunning; }
    bool isGraceTile(const BlockSprite* tile) const;

    // Palette indices of the targets; the second one counts only with two targets.
    int getFirstColorIndex() const { return firstColorIndex; }
    int getSecondColorIndex() const { return secondColorIndex; }
    // 1 or 2.
    int getTargetCount() const { return targetCount; }
    bool isTargetColor(int paletteIndex) const;

    const char* kindName() const override { return "ImplementContex_Yanse"; }

protected:
    ImplementContex_Yanse() = default;
    friend class KeyfallContext;

private:
    void chooseColors();
    // Paints the swatches with the targets; with pulse, each shown swatch pulses.
    void paintSwatches(bool pulse);
    // The "Panel" inside "color1_bg" (slot 1) or "color2_bg" (slot 2), or null.
    mv::Node* swatch(int slot) const;

    // Gives the tiles laid out before a change their grace: those of the old or the new target
    // colours may be tapped for a while.
    void startGrace(int oldFirst, int oldSecond);
    // After the grace: a tile of a target colour must be tapped, any other may not.
    void endGrace();
    // The palette index of a tile's colour, or -1.
    int paletteIndexOf(const BlockSprite* tile) const;
    // Lays a tile out in a palette colour, with its shape when colour cues are on.
    void paint(BlockSprite* tile, bool tappable, int paletteIndex);
    void showSwatchShape(mv::Node* swatchNode, int paletteIndex);
    void afterRestart() override;

    // The colour-safe palette or the usual one, chosen when the board is made.
    const mv::Color4F* palette = tile_colors::kPalette;

    std::vector<BlockSprite*> graceTiles;
    bool graceRunning = false;
    int firstColorIndex = 0;
    int secondColorIndex = 1;
    int targetCount = 1;
};

void registerBoard_ImplementContex_Yanse();
