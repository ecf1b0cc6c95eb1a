#include "framework/UI_Base.h"

#include "controller/AccessOptions.h"
#include "controller/GameController.h"
#include "controller/common_function.h"
#include "engine/base/Log.h"
#include "engine/event/Touch.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/event/TouchListener.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/NodePath.h"
#include "engine/layout/Timeline.h"
#include "engine/platform/Director.h"
#include "engine/ui/Widget.h"
#include "framework/TextScale.h"
#include "framework/UIManage.h"

namespace {

void stopTakingTouches(mv::Node* node) {
    if (!node) return;
    if (auto* widget = dynamic_cast<mv::Widget*>(node)) widget->setTouchEnabled(false);
    for (mv::Node* child : node->getChildren()) stopTakingTouches(child);
}

// Under calm motion a screen's opening, closing and other one-off animations show their last
// frame on their first step (their events and callbacks still come, in order), and the screen
// does not keep moving while it waits.
constexpr float kCalmTimeScale = 1e6f;

float timelineScale() {
    return access_options::calmMotion() ? kCalmTimeScale : 1.f;
}

// The opening animation moves rows to the layout's places; for one thumb they stand elsewhere,
// so it is shown at its end at once.
float showScale() {
    return access_options::oneThumb() ? kCalmTimeScale : timelineScale();
}

}  // namespace

UI_Base::~UI_Base() {
    UIManage::getInstance()->forgetScreen(this);
}

bool UI_Base::init() {
    return mv::Layer::init();
}

bool UI_Base::init(const std::string& file) {
    if (!UI_Base::init()) return false;  // not the virtual one: a screen's init() calls this
    layoutFile = file;
    mv::LoadedLayout loaded = mv::LayoutLoader::load(file);
    if (!loaded.root) return false;
    rootNode = loaded.root;
    timeline = loaded.timeline;
    rootNode->runAction(timeline);
    common_function::instance()->doUiLayout(rootNode);
    addChild(rootNode);
    return true;
}

void UI_Base::onEnter() {
    mv::Layer::onEnter();
}

mv::Node* UI_Base::seekNode(const std::string& name) const {
    return mv::findDescendantByName(rootNode, name);
}

void UI_Base::idelUI() {
    if (!timeline || !timeline->hasAnimation("idel")) return;
    if (access_options::calmMotion()) return;
    timeline->setTimeScale(1.f);
    timeline->play("idel", true);
}

void UI_Base::arrangeForThumb(bool oneThumb) {
    thumbPlacement.restore();
    if (!oneThumb || !rootNode) return;
    const float middle = mv::nodeWorldRect(rootNode).getMidY();
    for (const char* name : {"close_btn", "back_btn", "closeBtn", "close_mark"}) {
        mv::Node* button = seekNode(name);
        mv::Node* parent = button ? button->getParent() : nullptr;
        if (!parent) continue;
        const mv::Rect r = mv::nodeWorldRect(button);
        if (r.getMidY() <= middle) continue;
        const mv::Vec2 from = parent->convertToNodeSpace(mv::Vec2(r.getMidX(), r.getMidY()));
        const mv::Vec2 to =
            parent->convertToNodeSpace(mv::Vec2(r.getMidX(), 2 * middle - r.getMidY()));
        thumbPlacement.move(button, button->getPosition() + (to - from));
    }
}

void UI_Base::applyAccessOptions() {
    arrangeForThumb(access_options::oneThumb());
    text_scale::apply(rootNode, access_options::textScale());
}

void UI_Base::showUI() {
    GameController::getInstance()->playSoundForClick();
    // While the nodes still stand where the layout put them: that is where they go back to.
    applyAccessOptions();
    if (!timeline) {
        idelUI();
        return;
    }
    timeline->setTimeScale(showScale());
    timeline->setLastFrameCallback([this] {
        applyAccessOptions();  // over what the opening animation left
        idelUI();
    });
    timeline->setFrameEventCallback([this](const mv::EventFrame& f) { showFrameCallback(f); });
    if (timeline->hasAnimation("show"))
        timeline->play("show", false);
    else
        idelUI();
}

void UI_Base::closeUI() {
    GameController::getInstance()->playSoundEffect("back.wav", false);
    if (passesTouchesWhileClosing()) {
        stopTakingTouches(rootNode);
        // One catcher over the whole screen, above what lies below, for the touches that must
        // not go there yet.
        mv::SingleTouchListener* catcher = mv::SingleTouchListener::create();
        catcher->setSwallowTouches(true);
        catcher->onTouchBegan = [this](mv::Touch* touch, mv::TouchEvent*) {
            return !passesTouchWhileClosing(touch->getLocation());
        };
        mv::Director::getInstance()->getTouchDispatcher()->addListenerWithSceneGraphPriority(
            catcher, this);
    }
    if (!timeline) {
        removeUI();
        return;
    }
    timeline->clearLastFrameCallback();
    timeline->setTimeScale(timelineScale());
    if (timeline->hasAnimation("close")) {
        timeline->setLastFrameCallback([this] { removeUI(); });
        timeline->play("close", false);
    } else {
        removeUI();
    }
}

void UI_Base::removeUI() {
    // The timeline holds callbacks into this screen; they must not outlive it.
    if (timeline) {
        timeline->clearLastFrameCallback();
        timeline->clearFrameEventCallback();
        timeline->pause();
    }
    removeFromParentAndCleanup(true);
}

void UI_Base::playAction(const std::string& name) {
    if (!timeline) return;
    timeline->setTimeScale(timelineScale());
    timeline->play(name, false);
}

void UI_Base::showFrameCallback(const mv::EventFrame& frame) {
    if (frame.event != "remove_game") return;
    GameController::getInstance()->removeGameLayer();
    UIManage::getInstance()->closeUI(GAME_UI_RESULT, 0);
}

bool UI_Base::pressBackKey() {
    mv::Widget* button = backButton();
    return button && button->performClick();
}

mv::Widget* UI_Base::backButton() const {
    for (const char* name : {"close_btn", "back_btn", "closeBtn"}) {
        auto* button = dynamic_cast<mv::Widget*>(seekNode(name));
        if (button && mv::isShownOnScreen(button)) return button;
    }
    return nullptr;
}

bool UI_Base::confirm() {
    mv::Widget* button = confirmButton();
    return button && button->performClick();
}
