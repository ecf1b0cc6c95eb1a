#pragma once
// The message box: a text and up to three buttons (close, cancel, ok). One instance lives per
// dialog kind; opening a kind that is already open reuses it with the new text and callbacks.
// The one-button kind (DIALOG_TYPE_ALERT) centres its ok button and hides cancel.

#include <string>

#include "framework/UIManage.h"
#include "framework/UI_Base.h"

namespace mv {
class Button;
class Panel;
class Text;
enum class TouchPhase;
}  // namespace mv

class UI_Dialog : public UI_Base, public UIDialogControl {
public:
    static UI_Dialog* create();

    bool init() override;
    void initUI() override;
    // Puts the message in and arranges the buttons for the dialog's kind.
    void updateUI() override;
    mv::Widget* backButton() const override;
    mv::Widget* confirmButton() const override;

    void setConfirmCallback(UIManage::DialogCallback callback) override;
    void setCancelCallback(UIManage::DialogCallback callback) override;
    using UI_Base::setType;
    void setType(DIALOG_TYPE type, const std::string& text) override;

    DIALOG_TYPE getDialogType() const { return dialogType; }
    const std::string& getContent() const { return content; }

protected:
    UI_Dialog() = default;

private:
    void onTouch(mv::Ref* sender, mv::TouchPhase phase);

    UIManage::DialogCallback confirmCallback;
    UIManage::DialogCallback cancelCallback;
    DIALOG_TYPE dialogType = DIALOG_TYPE_TOKEN;
    std::string content;

    mv::Panel* rootPanel = nullptr;
    mv::Button* closeButton = nullptr;
    mv::Button* cancelButton = nullptr;
    mv::Button* okButton = nullptr;
};
