#include "board/PlayLayer.h"

#include "board/BoardFactory.h"
#include "board/GameContext.h"
#include "controller/GameController.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {
constexpr float kNoBoardSeconds = 1.0f;
constexpr int kNoBoardActionTag = 3001;
}  // namespace

mv::Scene* PlayLayer::createScene() {
    mv::Scene* scene = mv::Scene::create();
    PlayLayer* layer = PlayLayer::create();
    if (!scene) return nullptr;
    if (layer) {
        GameController::getInstance()->setCurrentPlayLayer(layer);
        scene->addChild(layer);
    }
    return scene;
}

PlayLayer* PlayLayer::create() {
    return createWith(new PlayLayer());
}

PlayLayer::~PlayLayer() {
    // The controller must never reach a board that has gone with its scene. A controller that
    // is already gone is not brought back for this.
    GameController* controller = GameController::existingInstance();
    if (controller && controller->getCurrentPlayLayer() == this) controller->removeGameLayer();
}

bool PlayLayer::init() {
    if (!mv::Layer::init()) return false;

    mv::Sprite* background = mv::Sprite::create("res/images/game_bg.png");
    if (background) {
        background->setAnchorPoint(mv::Vec2(0.f, 0.f));
        // The sky runs on past the board to the screen's edges on a taller screen.
        background->setFillsView(true);
        addChild(background);
        if (mv::ParticleSystem* particles =
                mv::ParticleSystem::create("res/particles/particle_color.plist")) {
            background->addChild(particles);
            // Over the whole board: the emitter's spread covers the screen from its middle.
            const mv::Size size = background->getContentSize();
            particles->setPosition(size.width / 2, size.height / 2);
        }
    }

    GameController* controller = GameController::getInstance();
    const std::string type = controller->getType();
    boardContext = BoardFactory::create(type, controller->getGameId());
    if (boardContext) {
        addChild(boardContext);
    } else {
        mv::log("play layer: no board for mode type \"%s\"", type.c_str());
    }
    return true;
}

void PlayLayer::onEnter() {
    mv::Layer::onEnter();
    if (!boardContext) {
        // A game whose mode has no board cannot be played: show the background for a moment
        // and go back to the menus rather than leave the player on an empty screen.
        if (!getActionByTag(kNoBoardActionTag)) {
            mv::Action* back = mv::Sequence::create(
                mv::DelayTime::create(kNoBoardSeconds), mv::CallFunc::create([] {
                    GameController::getInstance()->toScene(SCENE_TYPE_MAIN);
                }));
            back->setTag(kNoBoardActionTag);
            runAction(back);
        }
        return;
    }
    // Lay the board out once; entering the scene again (it never happens in the game) must not
    // build a second set of tiles.
    if (boardContext->getGameState() == GAME_STATE_NONE) boardContext->readyGame();
}
