/*
 * Gives the host two names to call, each bound to a function that acts on the game controller.
 */
#include "controller/NativeEntry.h"

#include "controller/GameController.h"
#include "engine/base/Log.h"
#include "engine/platform/HostBridge.h"

namespace native_entry {

void reward(const std::string& argument) {
    (void)argument;
    GameController* gc = GameController::getInstance();
    GameController::RecordChange change(gc);  // the tokens and the task step saved together
    gc->addTokenForReward(500, true);
    gc->checkTask(2, 1);
    mv::log("jni:reward true");
}

void continueGame(const std::string& argument) {
    (void)argument;
    mv::log("jni:continueGame true");
    GameController* gc = GameController::getInstance();
    // Held in a local until the function returns, so resuming the game and the task step fall
    // inside the same record change.
    GameController::RecordChange change(gc);
    gc->continueGame(2);
    gc->checkTask(2, 1);
}

void registerEntryPoints() {
    mv::HostBridge& bridge = mv::HostBridge::getInstance();
    bridge.registerEntryPoint("reward", &reward);
    bridge.registerEntryPoint("continueGame", &continueGame);
}

}  // namespace native_entry
