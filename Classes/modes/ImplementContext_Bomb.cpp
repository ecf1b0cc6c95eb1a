#include "modes/ImplementContext_Bomb.h"

#include "board/BlockSprite.h"
#include "board/BoardFactory.h"
#include "board/TileColors.h"
#include "controller/common_function.h"
#include "engine/scene/Sprite.h"

namespace {

// The frame's name as a string made once: new rows ask for it, and a row is made on a frame.
const std::string& bombFrame() {
    static const std::string kept(ImplementContext_Bomb::kBombFrame);
    return kept;
}

const std::string& stripesFrame() {
    static const std::string kept(ImplementContext_Bomb::kStripesFrame);
    return kept;
}

}  // namespace

void registerBoard_ImplementContext_Bomb() {
    BoardFactory::add("Bomb", &createBoardOf<ImplementContext_Bomb>);
}

ImplementContext_Bomb* ImplementContext_Bomb::create(const std::string& gameId) {
    return createBoard<ImplementContext_Bomb>(gameId);
}

bool ImplementContext_Bomb::isBomb(const BlockSprite* tile) {
    return !tile->canTap() && tile->getImageFrameName() == kBombFrame;
}

void ImplementContext_Bomb::resetRow(TileList& row) {
    const bool bomb = common_function::instance()->randomFrom(1, kBombOdds) == kBombDraw;
    const int column = nextIndex();
    for (BlockSprite* tile : row) {
        if (tile->getX() != column) {
            tile->reset(false, tile_colors::kWhite);
        } else if (bomb && tile->getY() != 1) {
            tile->reset(false, getNextColor(), bombFrame(), 1);
            if (colourCues) tile->setMark(stripesFrame(), true);
        } else {
            tile->reset(true, getNextColor());
        }
        nameImage(tile);
    }
}

void ImplementContext_Bomb::nameImage(BlockSprite* tile) {
    // A stable name while the picture is a bomb, so the driver and tests find it.
    tile->getImage()->setName(isBomb(tile) ? kBombName : "");
}

void ImplementContext_Bomb::afterRestart() {
    // The continue clears the rows at and below its start tile without this mode's layout.
    for (BlockSprite* tile : blocks) nameImage(tile);
}

bool ImplementContext_Bomb::needsTap(const BlockSprite* tile) const {
    return !isBomb(tile) && MoveContext::needsTap(tile);
}
