/*
 * Builds a message box whose look depends on its kind, and routes taps on its buttons to callbacks
 * supplied by the opener. setType and the callback setters only store values; updateUI has to run
 * afterwards to bring them onto the screen. A tap is accepted only while the dialog is still
 * registered with UIManage, and an accepted tap on any of the three buttons ends by closing it.
 */
#include "screens/UI_Dialog.h"

#include <new>
#include <string>

#include "controller/GameController.h"
#include "engine/base/RefPtr.h"
#include "engine/event/TouchInput.h"
#include "engine/layout/NodePath.h"
#include "engine/ui/Button.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"

UI_Dialog* UI_Dialog::create() {
    return createScreen(new (std::nothrow) UI_Dialog());
}

bool UI_Dialog::init() {
    if (!UI_Base::init("ui/Dialog.csb")) return false;
    initUI();
    return true;
}

void UI_Dialog::initUI() {
    rootPanel = seek<mv::Panel>("rootPanel");
    closeButton = seek<mv::Button>("close_btn");
    cancelButton = seek<mv::Button>("cancel_btn");
    okButton = seek<mv::Button>("ok_btn");
    for (mv::Button* button : {closeButton, cancelButton, okButton}) {
        if (!button) continue;
        button->addTouchEventListener(
            [this](mv::Ref* sender, mv::TouchPhase phase) { onTouch(sender, phase); });
    }
}

void UI_Dialog::updateUI() {
    if (auto* text = seek<mv::Text>("content_text")) {
        text->setString(content);
        text->setTextAreaSize(mv::Size(800, 300));
    }
    // An alert moves ok to half the panel's width, so a 900-wide panel puts it at x = 450.
    if (dialogType == DIALOG_TYPE_ALERT) {
        if (okButton && rootPanel) okButton->setPositionX(rootPanel->getContentSize().width / 2);
        if (cancelButton) cancelButton->setVisible(false);
    }
}

void UI_Dialog::setConfirmCallback(UIManage::DialogCallback callback) {
    confirmCallback = std::move(callback);
}

void UI_Dialog::setCancelCallback(UIManage::DialogCallback callback) {
    cancelCallback = std::move(callback);
}

void UI_Dialog::setType(DIALOG_TYPE type, const std::string& text) {
    dialogType = type;
    content = text;
    setName("dialog_" + std::to_string(static_cast<int>(type)));
}

void UI_Dialog::onTouch(mv::Ref* sender, mv::TouchPhase phase) {
    if (phase != mv::TouchPhase::Ended) return;
    // Once closing has begun the dialog is no longer registered; a second tap while it animates
    // out must not run its callback again (a purchase would be paid twice).
    auto* manager = UIManage::getInstance();
    if (manager->getUI(GAME_UI_DIALOG * 100 + dialogType) != this) return;

    // The callback or closeUI may drop the last other reference; this one keeps the members valid
    // until return.
    mv::RefPtr<UI_Dialog> keepAlive(this);
    const int index = dialogType;
    if (sender == okButton) {
        // Runs a copy, because a callback that opens the same kind again replaces confirmCallback
        // while it would still be executing.
        auto callback = confirmCallback;
        if (callback) callback(this);
        manager->closeUI(GAME_UI_DIALOG, index);
    } else if (sender == cancelButton) {
        auto callback = cancelCallback;
        if (callback) callback(this);
        manager->closeUI(GAME_UI_DIALOG, index);
    } else if (sender == closeButton) {
        manager->closeUI(GAME_UI_DIALOG, index);
    }
    GameController::getInstance()->playSoundForClick();
}

// Close wins over cancel. A hidden button is passed over, so an alert without a visible close
// button gives null.
mv::Widget* UI_Dialog::backButton() const {
    if (closeButton && mv::isShownOnScreen(closeButton)) return closeButton;
    if (cancelButton && mv::isShownOnScreen(cancelButton)) return cancelButton;
    return nullptr;
}

mv::Widget* UI_Dialog::confirmButton() const {
    return okButton;
}
