#pragma once
// Bilayer: once every eight seconds of play, the next new row's dark tile is covered with glass
// and needs two taps. The first tap shatters the glass (the pane fades, splinters fly) and the
// second clears the tile; both count and both play a note. A glass tile with one tap is still
// missed when it leaves the screen. A light tile fails the game.

#include "board/MoveContext.h"

class ImplementContext_Bilayer : public MoveContext {
public:
    static constexpr float kInterval = 8.f;
    static constexpr int kGlassTaps = 2;
    // The tile picture of the glass pane (a frame of the texture atlas).
    static constexpr const char* kGlassFrame = "res/images/image_glass.png";
    static constexpr const char* kSplintersFile = "res/particles/glass.plist";
    // Stable names: a tile's picture while it shows the pane, the splinters on the tile.
    static constexpr const char* kGlassName = "glass";
    static constexpr const char* kSplintersName = "glass_splinters";

    static ImplementContext_Bilayer* create(const std::string& gameId);

    bool init(const std::string& gameId) override;
    using KeyfallContext::resetRow;
    // One dark tile in a new column, under glass when one is due; the rest light.
    void resetRow(TileList& row) override;
    // The board's tap; the first tap on glass shatters it.
    void tap(BlockSprite* tile) override;
    // Panes the continue cleared lose their name.
    void afterRestart() override;
    // A glass tile becomes due.
    void doingForTime() override;

    bool isGlassPending() const { return glassPending; }

    const char* kindName() const override { return "ImplementContext_Bilayer"; }

protected:
    ImplementContext_Bilayer() = default;
    friend class KeyfallContext;

    bool glassPending = false;
};

void registerBoard_ImplementContext_Bilayer();
