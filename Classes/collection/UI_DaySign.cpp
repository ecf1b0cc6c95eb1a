/*
 * Shows the sign-in reward and signs the day in, by the button or by a timer. updateUI stores the
 * day, fills the texts and starts the timer; both ways out then meet in signOnce and close the
 * screen.
 */
#include "collection/UI_DaySign.h"

#include <new>
#include <string>

#include "controller/GameController.h"
#include "controller/TextFill.h"
#include "engine/action/Actions.h"
#include "engine/base/RefPtr.h"
#include "engine/event/TouchInput.h"
#include "engine/layout/NodePath.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/UIManage.h"

namespace {
constexpr int kAutoSignTag = 901;
}  // namespace

UI_DaySign* UI_DaySign::create() {
    return createScreen(new (std::nothrow) UI_DaySign());
}

bool UI_DaySign::init() {
    if (!UI_Base::init("ui/EveryDaySignUI.csb")) return false;
    setName("day_sign");
    initUI();
    return true;
}

void UI_DaySign::initUI() {
    okButton = dynamic_cast<mv::Button*>(mv::findNodeByPath(rootNode, "rootPanel/Panel/ok_btn"));
    if (okButton) {
        okButton->addTouchEventListener(
            [this](mv::Ref* sender, mv::TouchPhase phase) { onTouch(sender, phase); });
    }
}

void UI_DaySign::updateUI() {
    GameController* game = GameController::getInstance();
    // signOnce uses this stored day and number, not fresh ones, so a screen left open past a
    // change of day still signs the day it was filled for.
    today = game->gameDay();
    signDay = game->signDayNumberForToday();

    const int amount = game->tokenForDailyCheck(signDay);
    if (auto* tomorrow =
            dynamic_cast<mv::Text*>(mv::findNodeByPath(rootNode, "Panel/tomrrow_text"))) {
        tomorrow->setString(fillText(game->getTidForKey("tomorrow_reward"), amount));
    }
    if (auto* context =
            dynamic_cast<mv::Text*>(mv::findNodeByPath(rootNode, "Panel/context/context_text"))) {
        context->setString(std::to_string(amount));
    }

    // Left alone, the screen signs the day in by itself.
    stopActionByTag(kAutoSignTag);
    mv::Action* autoSign = mv::Sequence::create(
        mv::DelayTime::create(kAutoSignSeconds), mv::CallFunc::create([this] {
            mv::RefPtr<UI_DaySign> keep(this);  // closing may take it off the scene at once
            UIManage::getInstance()->closeUI(GAME_UI_DAY_SIGN, 0);
            signOnce();
        }));
    // The tag lets the next updateUI stop this countdown before it starts another, so a refill
    // after two seconds waits the full three again.
    autoSign->setTag(kAutoSignTag);
    runAction(autoSign);
}

void UI_DaySign::signOnce() {
    GameController* game = GameController::getInstance();
    // isSign gives 0 for a day not yet signed; this check lets the button and the timer share the
    // method without paying twice.
    if (game->isSign(today) == 0) game->daySign(today, signDay);
}

void UI_DaySign::onTouch(mv::Ref* sender, mv::TouchPhase phase) {
    if (phase != mv::TouchPhase::Ended || sender != okButton) return;
    // Keeps the screen alive through the close, whichever owner drops it.
    mv::RefPtr<UI_DaySign> keep(this);
    signOnce();
    UIManage::getInstance()->closeUI(GAME_UI_DAY_SIGN, 0);
}

mv::Widget* UI_DaySign::confirmButton() const {
    return okButton;
}
