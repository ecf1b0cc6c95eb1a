#include "board/GamePause.h"

#include "board/KeyfallContext.h"
#include "board/PlayLayer.h"
#include "board/UI_Game.h"
#include "board/UI_Pause.h"
#include "controller/GameController.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Director.h"
#include "framework/UIManage.h"
#include "framework/UI_Base.h"

namespace game_pause {
namespace {

// The dialog joins the screen manager from here: every program that has a board links this
// file (the in-game screen's pause button calls it), so the dialog cannot be left out.
UIScreenRegistrar registration(GAME_UI_PAUSE,
                               [] { return static_cast<UI_Base*>(UI_Pause::create()); });

bool dialogShown() {
    return UIManage::getInstance()->getUI(GAME_UI_PAUSE * 100) != nullptr;
}

void closeDialog() {
    if (UI_Base* dialog = UIManage::getInstance()->getUI(GAME_UI_PAUSE * 100)) {
        mv::RefPtr<UI_Base> keep(dialog);
        UIManage::getInstance()->closeUI(GAME_UI_PAUSE, 0);
    }
}

}  // namespace

KeyfallContext* runningBoard() {
    PlayLayer* layer = GameController::getInstance()->getCurrentPlayLayer();
    return layer ? dynamic_cast<KeyfallContext*>(layer->getContext()) : nullptr;
}

bool pause() {
    KeyfallContext* board = runningBoard();
    // Not while the scene changes: the board on screen is on its way out or not yet in.
    if (!board || mv::Director::getInstance()->isInTransition()) return false;
    UI_Game* hud = board->getHud();
    if (board->isHeld()) {
        // Held already: by the dialog (nothing to do) or for the count (pause again).
        if (dialogShown()) return true;
        if (hud) hud->stopCount();
    } else {
        if (!board->canHold()) return false;
        board->holdPlay();
    }
    UIManage::getInstance()->showUI(GAME_UI_PAUSE, true);
    return true;
}

void toBackground() {
    KeyfallContext* board = runningBoard();
    if (!board) return;
    const int state = board->getGameState();
    const bool moving = state == GAME_STATE_PLAYING || state == GAME_STATE_PAUSE;
    // A held game counting down to go on stops its count and waits in the dialog again.
    if ((moving && !board->isHeld()) || (board->isHeld() && !dialogShown())) pause();
}

void resume() {
    KeyfallContext* board = runningBoard();
    closeDialog();
    if (!board || !board->isHeld()) return;
    UI_Game* hud = board->getHud();
    if (!board->wasMovingWhenHeld() || !hud) {
        board->releasePlay();
        return;
    }
    mv::RefPtr<KeyfallContext> keep(board);
    hud->countDown([keep] { keep->releasePlay(); });
}

void restart() {
    closeDialog();
    if (!runningBoard()) return;
    GameController::getInstance()->leaveGame(true);
}

void home() {
    closeDialog();
    if (!runningBoard()) return;
    GameController::getInstance()->leaveGame(false);
}

}  // namespace game_pause
