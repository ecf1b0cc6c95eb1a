#pragma once
// One tile of the board. A board makes its tiles once and recycles them row by row with reset(),
// so everything a tile knows about its current row (dark or light, taps needed and received,
// cleared, tapped in error, reported as missed) is re-armed there.
//
// The tile draws itself as a filled rectangle in its colour plus a thin white outline, through a
// custom render command rather than a texture. Its anchor stays bottom-left: its position is its
// bottom-left corner in the board layer and it draws from (0, 0) to its size.

#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace mv {
class DrawFacade;
class Sprite;
}  // namespace mv

class BlockSprite : public mv::Node {
public:
    // The colour shown on a wrong tap and on a missed tile: full red over 40 % of the
    // background, as the tile blends.
    static const mv::Color4F kErrorColor;

    static BlockSprite* createWithColor(bool tapEnabled, const mv::Color4F& color,
                                        const mv::Size& size);

    // ---- re-arming for a new row (also stops every running action on the tile) ----
    void reset(bool tapEnabled, const mv::Color4F& color);
    void reset(bool tapEnabled, const mv::Color4F& color, int taps);
    // With a non-empty frame name the centred image shows that sprite frame.
    void reset(bool tapEnabled, const mv::Color4F& color, const std::string& frameName, int taps);

    // ---- feedback ----
    // A tap on this tile; isError: it was not to be tapped. The colour is accepted and unused.
    void beTaped(bool isError, const mv::Color4F& color);
    // A dark tile left the screen untapped.
    void cantPursue();

    void setBlockColor(const mv::Color4F& color) { blockColor = color; }
    // The colour of a wrong or missed tile (kErrorColor unless the board says otherwise).
    void setErrorColor(const mv::Color4F& color) { errorColor = color; }
    const mv::Color4F& getErrorColor() const { return errorColor; }
    const mv::Color4F& getBlockColor() const { return blockColor; }
    const mv::Size& getBlockSize() const { return blockSize; }

    bool canTap() const { return tapEnabled; }
    bool isTaped() const { return tapped; }
    bool isTapedError() const { return tappedInError; }
    bool isCheckDrag() const { return dragFlag; }
    void setDrag(bool drag) { dragFlag = drag; }
    int getTapsRequired() const { return tapsRequired; }
    int getTapsReceived() const { return tapsReceived; }

    // Grid column (1-based) and row identity (1-based); fixed for the tile's life.
    int getX() const { return column; }
    void setX(int x) { column = x; }
    int getY() const { return row; }
    void setY(int y) { row = y; }

    // The centred image and the sprite frame it was last given ("" when none).
    mv::Sprite* getImage() const { return image; }
    const std::string& getImageFrameName() const { return frameName; }

    // A colour cue: a picture over the tile that says without colour what its colour says (a
    // shape for each colour of Color mode, stripes on a bomb). Drawn under the image and the
    // wrong tile's cross; reset() and the last correct tap take it away. Covering, it is
    // stretched over the whole tile; else it is a centred badge of half the tile's width. The
    // same frame again costs nothing.
    void setMark(const std::string& frame, bool covering = false);
    // The mark's sprite frame, "" when the tile has none.
    const std::string& getMarkFrameName() const { return markFrame; }

    void onEnter() override;
    void draw(mv::Renderer& renderer, const mv::AffineTransform& transform) override;
    const char* kindName() const override { return "BlockSprite"; }

protected:
    BlockSprite() = default;
    bool initWithColor(bool tapEnabled, const mv::Color4F& color, const mv::Size& size);

private:
    // Runs at render time: the fill as a triangle strip and the outline.
    void drawBlock(mv::DrawFacade& facade, const mv::AffineTransform& modelView);

    mv::Color4F blockColor{1.f, 1.f, 1.f, 1.f};
    mv::Size blockSize;
    bool tapEnabled = false;
    int tapsRequired = 1;
    mv::Color4F errorColor = kErrorColor;
    bool tapped = false;
    bool tappedInError = false;
    int tapsReceived = 0;
    mv::Sprite* image = nullptr;  // child of the tile
    std::string frameName;
    mv::Sprite* mark = nullptr;  // child of the tile, made with the first mark
    std::string markFrame;
    int column = 0;
    int row = 0;
    bool dragFlag = false;
};
