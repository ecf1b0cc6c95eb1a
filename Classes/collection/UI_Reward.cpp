/*
 * Offers the ways to earn tokens: a video, a review or the tasks, and the timed free gift. initUI
 * wires the backdrop and the buttons to one handler, clickEvent, which tells them apart by node
 * name. updateUI starts or stops the gift box's wobble, while update keeps the gift's caption in
 * step with the countdown on each frame.
 */
#include "collection/UI_Reward.h"

#include <new>
#include <string>

#include "controller/AccessOptions.h"
#include "controller/AdviewAd.h"
#include "controller/GameController.h"
#include "controller/common_function.h"
#include "engine/base/RefPtr.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/NodePath.h"
#include "engine/layout/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/TextFit.h"
#include "framework/UIManage.h"

namespace {
const char kGiftBoxFile[] = "ui/GiftBox.csb";
}  // namespace

UI_Reward* UI_Reward::create() {
    return createScreen(new (std::nothrow) UI_Reward());
}

bool UI_Reward::init() {
    if (!UI_Base::init("ui/RewardUI.csb")) return false;
    setName("free_gift");
    initUI();
    return true;
}

void UI_Reward::initUI() {
    rootPanel = mv::findNodeByPath(rootNode, "rootPanel");
    mv::Node* panel = mv::findNodeByPath(rootNode, "rootPanel/Panel");
    // Without these two nodes nothing is wired and scheduleUpdate is never reached, so the later
    // methods must cope with null members.
    if (!rootPanel || !panel) return;
    adButton = dynamic_cast<mv::Button*>(panel->getChildByName("ad_btn"));
    taskButton = dynamic_cast<mv::Button*>(panel->getChildByName("task_btn"));
    giftButton = dynamic_cast<mv::Button*>(panel->getChildByName("free_gift_btn"));
    auto click = [this](mv::Ref* sender) { clickEvent(sender); };
    if (auto* backdrop = dynamic_cast<mv::Widget*>(rootPanel))
        backdrop->addClickEventListener(click);
    for (mv::Button* button : {adButton, taskButton, giftButton}) {
        if (button) button->addClickEventListener(click);
    }

    if (giftButton) {
        watchImage = giftButton->getChildByName("watch_image");
        timeText = dynamic_cast<mv::Text*>(giftButton->getChildByName("time_text"));
        // The layout's own font size is kept because update shrinks the text and needs the full
        // size to start from again.
        if (timeText) timeTextSize = timeText->getFontSize();
        giftBox = mv::LayoutLoader::createNode(kGiftBoxFile);
        if (giftBox) {
            giftBox->setName("box");
            mv::Node* place = giftButton->getChildByName("box_place");
            // The fallback point, like the position of "box_place", is in the gift button's own
            // coordinates, since the box becomes its child.
            giftBox->setPosition(place ? place->getPosition() : mv::Vec2(785, 105));
            giftButton->addChild(giftBox);
        }
    }

    // The multi-purpose button: a review first, else the tasks while some are left.
    GameController* game = GameController::getInstance();
    // The name set here decides what clickEvent does later. With tasks left the button keeps its
    // layout name "task_btn", which opens the task screen. The choice is made once, in initUI, and
    // updateUI does not revise it.
    if (taskButton) {
        const char* hint = nullptr;
        if (game->canOfferReview()) {
            taskButton->setName("comment_btn");
            hint = "reward_for_comment";
        } else if (game->hasNoFinishTask()) {
            hint = "to_finish_task";
        } else {
            taskButton->setName("task_finish_btn");
            hint = "all_task_have_been_finished";
        }
        if (auto* text = dynamic_cast<mv::Text*>(taskButton->getChildByName("hint"))) {
            text->setString(game->getTidForKey(hint));
        }
    }
    scheduleUpdate();
}

void UI_Reward::updateUI() {
    if (!giftBox) return;
    // Stopping first keeps a repeated updateUI from stacking a second wobble, and ends the old one
    // when no gift is ready any more.
    giftBox->stopAllActions();
    if (!GameController::getInstance()->hasFreeGift()) return;
    if (access_options::calmMotion()) return;  // a ready gift stands still
    if (mv::Timeline* wobble = mv::LayoutLoader::createTimeline(kGiftBoxFile)) {
        giftBox->runAction(wobble);
        wobble->play("idel", true);
    }
}

void UI_Reward::update(float) {
    if (!timeText) return;
    GameController* game = GameController::getInstance();
    // Three cases come out of this number: -1 means no more gifts, 0 means one is ready, and
    // another value is the wait that formatTime turns into the caption.
    const double left = game->timeToFreeGift();
    std::string caption;
    if (left == -1) {
        if (watchImage) watchImage->setVisible(false);
        caption = game->getTidForKey("no_more_gift");
    } else if (left != 0) {
        caption = common_function::instance()->formatTime(left);
    } else {
        caption = game->getTidForKey("free_gift");
    }
    // Runs every frame, so the text is set and fitted again only when the caption differs from the
    // one shown.
    if (caption == timeText->getString()) return;
    timeText->setString(caption);
    // Back to full size before fitting; otherwise a short caption following a long one would keep
    // the long one's reduced size.
    timeText->setFontSize(timeTextSize);
    text_fit::shrinkToWidth(timeText, kTimeTextWidth, kTimeTextSmallest);
}

void UI_Reward::clickEvent(mv::Ref* sender) {
    auto* node = dynamic_cast<mv::Node*>(sender);
    if (!node) return;
    // closeUI may drop the manager's hold on the screen while this handler is still running.
    mv::RefPtr<UI_Reward> keep(this);
    GameController* game = GameController::getInstance();
    const std::string name = node->getName();
    if (name == "rootPanel") {
        UIManage::getInstance()->closeUI(GAME_UI_REWARD, 0);
    } else if (name == "ad_btn") {
        AdviewAd::showVideo(1);
        game->playSoundForClick();
    } else if (name == "comment_btn") {
        game->comment();
        game->playSoundForClick();
    } else if (name == "task_btn") {
        UIManage::getInstance()->showUI(GAME_UI_TASK, true);
    } else if (name == "free_gift_btn") {
        // With no gift ready, a tap only plays the click sound.
        if (game->hasFreeGift()) game->getFreeGift();
        game->playSoundForClick();
    }
    // "task_finish_btn": every task is done; the button only says so.
}

// The backdrop serves as the back button, so going back takes the same "rootPanel" branch of
// clickEvent as a tap on it. Null when the panel is missing or is no widget.
mv::Widget* UI_Reward::backButton() const {
    return dynamic_cast<mv::Widget*>(rootPanel);
}
