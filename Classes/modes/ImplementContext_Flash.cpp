#include "modes/ImplementContext_Flash.h"

#include "board/BoardFactory.h"
#include "board/UI_Game.h"
#include "controller/AccessOptions.h"
#include "controller/GameController.h"
#include "engine/action/Actions.h"
#include "engine/scene/ColorLayer.h"

namespace {

// Above the block layer, so the tiles are hidden; the in-game screen is the play layer's and
// stays above the board.
constexpr int kLayerZ = 100;

}  // namespace

void registerBoard_ImplementContext_Flash() {
    BoardFactory::add("Flash", &createBoardOf<ImplementContext_Flash>);
}

ImplementContext_Flash* ImplementContext_Flash::create(const std::string& gameId) {
    return createBoard<ImplementContext_Flash>(gameId);
}

bool ImplementContext_Flash::init(const std::string& id) {
    if (!MoveContext::init(id)) return false;
    timeInterval = kInterval;
    return true;
}

void ImplementContext_Flash::doingForTime() {
    // One black layer at a time (the interval is far longer than the layer lives).
    removeChildByName(kLayerName);
    // With calm motion the screen only dims: the layer fades to part of its darkness, the tiles
    // still show through it.
    const int darkest = access_options::flashOpacity();
    mv::ColorLayer* black = mv::ColorLayer::create(mv::Color4B(0, 0, 0, 255));
    if (!black) return;
    black->setName(kLayerName);
    black->setOpacity(0);
    black->setFillsView(true);  // the whole screen goes dark, past the board too
    addChild(black, kLayerZ);
    // The actions carry the part of a frame they did not need into the next step, so the
    // layer lives 1.3 s of frames, not 1.3 s plus a frame per step.
    black->runAction(
        mv::Sequence::create(mv::FadeTo::create(kFadeInSeconds, static_cast<uint8_t>(darkest)),
                             mv::DelayTime::create(kHoldSeconds),
                             mv::Blink::create(kBlinkSeconds, kBlinks), mv::RemoveSelf::create()));
}

void ImplementContext_Flash::dogingForHint() {
    if (hud) hud->showHint(GameController::getInstance()->getTidForKey("tip_flash"));
}

mv::ColorLayer* ImplementContext_Flash::getFlashLayer() const {
    return dynamic_cast<mv::ColorLayer*>(getChildByName(kLayerName));
}
