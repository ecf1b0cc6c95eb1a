/*
 * Builds the main scene around a single layer and registers the factories of the screens that
 * UIManage can then create by id. Registration happens while this unit's globals are initialised,
 * so it is done before init asks for the first screen. For as long as the layer lives it also
 * answers the notification that asks for an interstitial.
 */
#include "screens/MainLayer.h"

#include <new>

#include "collection/UI_DaySign.h"
#include "collection/UI_Reward.h"
#include "collection/UI_RewardGet.h"
#include "collection/UI_Songs.h"
#include "collection/UI_Task.h"
#include "collection/UI_Theme.h"
#include "controller/AdviewAd.h"
#include "controller/GameController.h"
#include "engine/action/Actions.h"
#include "engine/event/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "framework/UIManage.h"
#include "screens/SCENE_Main.h"
#include "screens/UI_Access.h"
#include "screens/UI_Dialog.h"
#include "screens/UI_Language.h"
#include "screens/UI_Main.h"
#include "screens/UI_Midi.h"
#include "screens/UI_OverDialog.h"
#include "screens/UI_ReprotCard.h"
#include "screens/UI_Result.h"
#include "screens/UI_Setting.h"
#include "screens/UI_StageSelect.h"

namespace {

// Registering creates no screen: the factory captures nothing and calls T::create() when it is
// run. The cast gives the factories one common return type.
template <typename T>
void join(GAME_UI id) {
    UIManage::registerScreen(id, [] { return static_cast<UI_Base*>(T::create()); });
}

// The screens of the main flow and of the collection join the manager from here: every build
// links the main layer (the controller builds the main scene with it), so none of them can be
// left out of a program.
const bool mainFlowScreensJoined = [] {
    join<SCENE_Main>(GAME_UI_SCENE_MAIN);
    join<UI_Main>(GAME_UI_MAIN);
    join<UI_StageSelect>(GAME_UI_STAGE_SELECT);
    join<UI_Result>(GAME_UI_RESULT);
    join<UI_OverDialog>(GAME_UI_OVER_DIALOG);
    join<UI_Dialog>(GAME_UI_DIALOG);
    join<UI_Songs>(GAME_UI_SONGS);
    join<UI_Theme>(GAME_UI_THEME);
    join<UI_Setting>(GAME_UI_SETTING);
    join<UI_Language>(GAME_UI_LANGUAGE);
    join<UI_Access>(GAME_UI_ACCESS);
    join<UI_Midi>(GAME_UI_MIDI);
    join<UI_ReprotCard>(GAME_UI_REPORT_CARD);
    join<UI_DaySign>(GAME_UI_DAY_SIGN);
    join<UI_Reward>(GAME_UI_REWARD);
    join<UI_RewardGet>(GAME_UI_REWARD_GET);
    join<UI_Task>(GAME_UI_TASK);
    // The value carries no information; the constant exists so that its initialiser runs the joins
    // above.
    return true;
}();

}  // namespace

mv::Scene* MainLayer::createScene() {
    mv::Scene* scene = mv::Scene::create();
    if (scene == nullptr) return nullptr;
    // If the layer cannot be made the scene is still returned, empty, so a non-null result does
    // not prove that it holds a layer.
    if (MainLayer* layer = MainLayer::create()) scene->addChild(layer);
    return scene;
}

MainLayer* MainLayer::create() {
    return createWith(new (std::nothrow) MainLayer());
}

MainLayer::MainLayer() {
    // The handler captures this, so the registration must not outlive the layer; the destructor
    // removes it.
    mv::NotificationCenter::getInstance()->addObserver(this, POST_SHOW_AD_FOR_BACK,
                                                       [this](mv::Ref* sender) { showAd(sender); });
}

MainLayer::~MainLayer() {
    mv::NotificationCenter::getInstance()->removeAllObservers(this);
}

bool MainLayer::init() {
    if (!mv::Layer::init()) return false;
    setName("main_layer");
    auto* manager = UIManage::getInstance();
    manager->showUIToParent(GAME_UI_SCENE_MAIN, this, true);
    // Back from a game: the result page covers the main page from the first frame.
    if (GameController::getInstance()->isFromGame()) {
        manager->showUIToParent(GAME_UI_RESULT, this, true);
    }
    return true;
}

void MainLayer::showAd(mv::Ref*) {
    // The wait is an action of this layer, and the callback captures neither the layer nor the
    // sender.
    runAction(mv::Sequence::create(mv::DelayTime::create(0.5f),
                                   mv::CallFunc::create([] { AdviewAd::showInstl(); })));
}

void MainLayer::onEnter() {
    mv::Layer::onEnter();
}

void MainLayer::onExit() {
    mv::Layer::onExit();
}
