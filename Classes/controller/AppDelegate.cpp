#include "controller/AppDelegate.h"

#include "controller/AdviewAd.h"
#include "controller/ControllerLinks.h"
#include "controller/GameController.h"
#include "controller/NativeEntry.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/Scene.h"

bool AppDelegate::applicationDidFinishLaunching() {
    mv::Director* director = mv::Director::getInstance();
    // The front end owns the window and its GL context; the game only sets what it draws on.
    director->setAnimationInterval(1.0 / 60.0);
    director->setDesignResolution(mv::Size(1242.f, 2208.f));
    mv::FileUtils::getInstance().addSearchPath("Resources");

    // The host calls back after rewarded videos, from its own thread; the calls are run on the
    // game thread at the start of the next frame.
    mv::HostBridge& bridge = mv::HostBridge::getInstance();
    bridge.setGameThreadPoster([](std::function<void()> work) {
        mv::Director::getInstance()->getScheduler()->performFunctionInGameThread(std::move(work));
    });
    native_entry::registerEntryPoints();

    AdviewAd::requestInstl();

    GameController* gc = GameController::getInstance();
    gc->startUp();

    mv::Scene* scene = gc->toScene(SCENE_TYPE_MAIN);
    if (scene != nullptr && !gc->isSignToday()) {
        controller_links::showScreen(GAME_UI_DAY_SIGN, scene, true);
    }
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    // A game in play waits in its pause dialog until the player comes back and goes on.
    controller_links::pauseForBackground();
    // A program in the background may be ended without a word: the song a game moved on to is
    // saved now.
    if (GameController* gc = GameController::existingInstance()) gc->saveUnsavedPlace();
    mv::Director::getInstance()->stopAnimation();
}

AppDelegate::~AppDelegate() {
    if (GameController* gc = GameController::existingInstance()) gc->saveUnsavedPlace();
}

void AppDelegate::applicationWillEnterForeground() {
    mv::Director::getInstance()->startAnimation();
}
