/*
 * Routes a finger lifted from one of the dialog's three buttons to the matching game_pause call.
 * create runs init, which loads the layout and lets initUI look the buttons up and tie them to
 * onTouch. Nothing about the paused game is stored here.
 */
#include "board/UI_Pause.h"

#include <new>

#include "board/GamePause.h"
#include "controller/GameController.h"
#include "engine/base/RefPtr.h"
#include "engine/event/TouchInput.h"
#include "engine/layout/NodePath.h"
#include "engine/ui/Button.h"
#include "framework/UIManage.h"

UI_Pause* UI_Pause::create() {
    return createScreen(new (std::nothrow) UI_Pause());
}

bool UI_Pause::init() {
    if (!UI_Base::init(kLayoutFile)) return false;
    setName("pause_dialog");
    initUI();
    return true;
}

void UI_Pause::initUI() {
    resumeButton = seek<mv::Button>("resume_btn");
    restartButton = seek<mv::Button>("restart_btn");
    homeButton = seek<mv::Button>("home_btn");
    // A button the layout lacks is null and skipped; the others still work.
    for (mv::Button* button : {resumeButton, restartButton, homeButton}) {
        if (!button) continue;
        button->addTouchEventListener(
            [this](mv::Ref* sender, mv::TouchPhase phase) { onTouch(sender, phase); });
    }
}

// Back and confirm both hand out the resume button, so neither key can restart or leave the game.
mv::Widget* UI_Pause::backButton() const {
    return resumeButton;
}

mv::Widget* UI_Pause::confirmButton() const {
    return resumeButton;
}

void UI_Pause::onTouch(mv::Ref* sender, mv::TouchPhase phase) {
    if (phase != mv::TouchPhase::Ended) return;
    // While the dialog animates out it is no longer registered: a second tap does nothing.
    if (UIManage::getInstance()->getUI(GAME_UI_PAUSE * 100) != this) return;
    // Holds the dialog until the handler returns, even if the call below lets go of it.
    mv::RefPtr<UI_Pause> keepAlive(this);
    GameController::getInstance()->playSoundForClick();
    if (sender == resumeButton) {
        game_pause::resume();
    } else if (sender == restartButton) {
        game_pause::restart();
    } else if (sender == homeButton) {
        game_pause::home();
    }
}
