#include "modes/ImplementContext_Bilayer.h"

#include "board/BlockSprite.h"
#include "board/BoardFactory.h"
#include "board/TileColors.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"

namespace {

// The frame's name as a string made once: new rows ask for it, and a row is made on a frame.
const std::string& glassFrame() {
    static const std::string kept(ImplementContext_Bilayer::kGlassFrame);
    return kept;
}

}  // namespace

void registerBoard_ImplementContext_Bilayer() {
    BoardFactory::add("Bilayer", &createBoardOf<ImplementContext_Bilayer>);
}

ImplementContext_Bilayer* ImplementContext_Bilayer::create(const std::string& gameId) {
    return createBoard<ImplementContext_Bilayer>(gameId);
}

bool ImplementContext_Bilayer::init(const std::string& id) {
    if (!MoveContext::init(id)) return false;
    glassPending = false;
    timeInterval = kInterval;
    return true;
}

void ImplementContext_Bilayer::resetRow(TileList& row) {
    const int column = nextIndex();
    for (BlockSprite* tile : row) {
        // Splinters of the row's previous life do not come back with it at the top.
        tile->removeChildByName(kSplintersName);
        tile->getImage()->setName("");
        if (tile->getX() != column) {
            tile->reset(false, tile_colors::kWhite);
        } else if (glassPending) {
            tile->reset(true, getNextColor(), glassFrame(), kGlassTaps);
            tile->getImage()->setName(kGlassName);
            glassPending = false;
        } else {
            tile->reset(true, getNextColor());
        }
    }
}

void ImplementContext_Bilayer::tap(BlockSprite* tile) {
    MoveContext::tap(tile);
    // A wrong tile has ended the game; a cleared one needs no more.
    if (!tile->canTap() || tile->isTaped()) return;
    // The first of two taps: the pane breaks.
    mv::ParticleSystem* splinters = mv::ParticleSystem::create(kSplintersFile);
    if (!splinters) return;
    splinters->setName(kSplintersName);
    splinters->setPosition(tileSize.width / 2, tileSize.height / 2);
    splinters->setAutoRemoveOnFinish(true);
    tile->addChild(splinters);
}

void ImplementContext_Bilayer::afterRestart() {
    // The continue clears the rows at and below its start tile without this mode's layout.
    for (BlockSprite* tile : blocks) {
        if (tile->getImageFrameName() != kGlassFrame) tile->getImage()->setName("");
    }
}

void ImplementContext_Bilayer::doingForTime() {
    glassPending = true;
}
