#include "controller/NativeEntry.h"

#include "controller/GameController.h"
#include "engine/base/Log.h"
#include "engine/platform/HostBridge.h"
#include "screens/GameDefines.h"
#include "screens/UIManage.h"

namespace native_entry {

void reward(const std::string& argument) {
    (void)argument;
    GameController* gc = GameController::getInstance();
    gc->addTokenForReward(500, true);
    gc->checkTask(2, 1);
    mv::log("jni:reward true");
}

void continueGame(const std::string& argument) {
    (void)argument;
    GameController* gc = GameController::getInstance();
    // Only a lost game waiting in its dialog can go on, and a video pays for one continue a
    // game. A late or repeated call from the host would otherwise rebuild a board that is
    // running, or one that is gone.
    if (!UIManage::getInstance()->getUI(GAME_UI_OVER_DIALOG * 100) || (gc->canContinue() & 2)) {
        mv::log("jni:continueGame ignored: no lost game waits for a video continue");
        return;
    }
    mv::log("jni:continueGame true");
    gc->continueGame(2);
    gc->checkTask(2, 1);
}

void registerEntryPoints() {
    mv::HostBridge& bridge = mv::HostBridge::getInstance();
    bridge.registerEntryPoint("reward", &reward);
    bridge.registerEntryPoint("continueGame", &continueGame);
}

}  // namespace native_entry
