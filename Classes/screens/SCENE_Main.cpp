/*
 * Runs the main scene: a page view with the main page first and grids of mode tiles after it, a
 * row of dots for the pages, and a background that drifts from one colour pair to the next. initUI
 * finds the layout's nodes, fills the pages and dots, restores the page kept in GameController and
 * only then starts the frame updates. From there pageViewCallback stores and marks each turned
 * page, while update moves the background in timed steps. Nodes the layout lacks stay null, so the
 * later methods check before using them.
 */
#include "screens/SCENE_Main.h"

#include <algorithm>
#include <new>
#include <string>

#include "collection/NODE_Token.h"
#include "controller/GameController.h"
#include "engine/base/BoolValue.h"
#include "engine/event/NotificationCenter.h"
#include "engine/event/TouchInput.h"
#include "engine/layout/NodePath.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Panel.h"
#include "framework/UIManage.h"
#include "screens/UI_Stage.h"

namespace {
const mv::Color3B bgStartColors[SCENE_Main::kColorPairs] = {
    {175, 238, 245}, {174, 255, 189}, {245, 244, 133}};
const mv::Color3B bgEndColors[SCENE_Main::kColorPairs] = {
    {129, 123, 239}, {27, 172, 206}, {213, 154, 255}};

constexpr const char* kDotCurrent = "res/images/note_2.png";
constexpr const char* kDotOther = "res/images/note_1.png";
// Has to equal kDotCentringSpacing, from which the row's start is worked out, or the dots would
// sit off centre.
constexpr float kDotSpacing = 90.f;
constexpr float kDotCentringSpacing = 90.f;
constexpr float kDotScale = 1.2f;
constexpr float kDotCurrentScale = 1.5f;

mv::Color4F toFloat(const mv::Color3B& c) {
    return mv::Color4F(c.r / 255.f, c.g / 255.f, c.b / 255.f, 1.f);
}

// Back to 8-bit channels by dropping the fraction, as the drift has always done; the tiny bias
// keeps a channel that did not move from losing a unit to float rounding, and the clamp keeps a
// last step from wrapping round.
uint8_t toChannel(float value) {
    // A channel of 100 that comes back from the float division as 99.99999 still gives 100, while
    // 100.6 is cut to 100.
    const double scaled = static_cast<double>(value) * 255.0 + 1e-4;
    return static_cast<uint8_t>(std::clamp(scaled, 0.0, 255.0));
}

// The signed change of each channel for one step: from 100 to 40 it is -60 / 255 / kStepsPerPair.
// The alpha of 1 is a filler, as addStep reads only the three colours.
mv::Color4F stepToward(const mv::Color3B& from, const mv::Color3B& to) {
    const mv::Color4F a = toFloat(from), b = toFloat(to);
    return mv::Color4F((b.r - a.r) / SCENE_Main::kStepsPerPair,
                       (b.g - a.g) / SCENE_Main::kStepsPerPair,
                       (b.b - a.b) / SCENE_Main::kStepsPerPair, 1.f);
}

mv::Color3B addStep(const mv::Color3B& colour, const mv::Color4F& step) {
    const mv::Color4F c = toFloat(colour);
    return mv::Color3B(toChannel(c.r + step.r), toChannel(c.g + step.g), toChannel(c.b + step.b));
}

}  // namespace

SCENE_Main* SCENE_Main::create() {
    return createScreen(new (std::nothrow) SCENE_Main());
}

SCENE_Main::SCENE_Main() {
    auto* centre = mv::NotificationCenter::getInstance();
    // The observers are live before initUI has looked for the page view, so start and showScene
    // must cope with a null one. Both handlers capture this, and the destructor has to remove
    // them.
    centre->addObserver(this, POST_START_BTN, [this](mv::Ref* sender) { start(sender); });
    centre->addObserver(this, POST_SHOW_SCENE, [this](mv::Ref* value) { showScene(value); });
}

SCENE_Main::~SCENE_Main() {
    mv::NotificationCenter::getInstance()->removeAllObservers(this);
}

bool SCENE_Main::init() {
    if (!UI_Base::init("ui/MainScene.csb")) return false;
    setName("scene_main");
    initUI();
    return true;
}

int SCENE_Main::pageCountFor(int modeTypes) {
    // Rounds the tile pages up and adds one for the main page: kTilesPerPage + 1 types need two
    // grids, so the result is 3. Zero or a negative count leaves the main page alone, 1.
    return (std::max(modeTypes, 0) + kTilesPerPage - 1) / kTilesPerPage + 1;
}

int SCENE_Main::dotStartX(float width, int pageCount) {
    // The x of the first dot in a centred row: a width of 720 with 3 pages gives (720 - 180) / 2 =
    // 270, so the dots stand at 270, 360 and 450, around the middle at 360.
    return static_cast<int>((width - kDotCentringSpacing * (pageCount - 1)) / 2);
}

void SCENE_Main::initUI() {
    auto* game = GameController::getInstance();
    rootPanel = seek<mv::Panel>("rootPanel");
    if (!rootPanel) return;
    topPanel = mv::findDescendantByName(rootPanel, "topPanel");
    // The gear's bar and the page dots belong to the screen's edges, the badge too (its own).
    if (topPanel) topPanel->setViewEdge(mv::Node::ViewEdge::Top);
    settingButton = dynamic_cast<mv::Button*>(mv::findNodeByPath(rootPanel, "topPanel/settingBtn"));
    if (settingButton) {
        settingButton->addTouchEventListener(
            [this](mv::Ref* sender, mv::TouchPhase phase) { onSettingTouch(sender, phase); });
    }
    tokenNode = NODE_Token::create();
    if (tokenNode) {
        addChild(tokenNode, 99999);
    }

    pageView = dynamic_cast<mv::PageView*>(mv::findDescendantByName(rootPanel, "stageContext"));
    dots = mv::findDescendantByName(rootPanel, "dots");
    if (dots) dots->setViewEdge(mv::Node::ViewEdge::Bottom);
    // Without a page view the setup ends here: no pages, no dots and no scheduled updates, so the
    // background stands still.
    if (!pageView) return;
    pageView->addEventListener(
        [this](mv::Ref* sender, mv::PageViewEvent event) { pageViewCallback(sender, event); });
    const mv::Size pageSize = pageView->getInnerContainerSize();
    if (tokenNode) tokenNode->setPosition(30.f, pageSize.height - 90.f);

    pages = pageCountFor(modeTypeCount);
    for (int i = 0; i < pages; ++i) {
        mv::Panel* page = mv::Panel::create();
        page->setContentSize(pageSize);
        page->setName("page_" + std::to_string(i));
        // Index 0 is the main page, so the grids are numbered from 1.
        if (i == 0) {
            UIManage::getInstance()->showUIToParent(GAME_UI_MAIN, page, true);
        } else if (UI_Stage* grid = UI_Stage::create(i)) {
            page->addChild(grid);
        }
        pageView->insertPage(page, i);
    }

    if (dots) {
        const float width = mv::Director::getInstance()->getVisibleSize().width;
        const int start = dotStartX(width, pages);
        for (int i = 0; i < pages; ++i) {
            mv::Sprite* dot = mv::Sprite::createWithSpriteFrameName(kDotOther);
            // An empty sprite stands in for a missing frame, so the page still has a node that
            // updateDots can find.
            if (!dot) dot = mv::Sprite::create();
            dot->setAnchorPoint(mv::Vec2(0.5f, 0.5f));
            // updateDots looks the dots up by this tag, page index plus one; the two must change
            // together.
            dot->setTag(i + 1);
            dot->setName("dot_" + std::to_string(i));
            dot->setPosition(start + kDotSpacing * i, 0.f);
            dots->addChild(dot);
        }
    }
    pageView->setDirection(mv::PageViewDirection::Horizontal);

    colorIndex = 1;
    aimAtPair();

    // The pages have to be inserted before one can be chosen. The dots were all made alike, so
    // updateDots must follow to mark the current one.
    pageView->setCurrentPageIndex(game->getMainScenePage());
    updateDots();
    scheduleUpdate();
}

void SCENE_Main::aimAtPair() {
    if (!rootPanel) return;
    // Measured from the colour on the panel now, not from the previous pair's table entry, so a
    // new drift starts without a jump whatever rounding left behind.
    startColorStep = stepToward(rootPanel->getBackGroundStartColor(), bgStartColors[colorIndex]);
    endColorStep = stepToward(rootPanel->getBackGroundEndColor(), bgEndColors[colorIndex]);
}

void SCENE_Main::updateUI() {
    if (tokenNode) tokenNode->updateUI();
}

void SCENE_Main::update(float dt) {
    UI_Base::update(dt);
    elapsed += dt;
    // At most one step is taken per frame. The time beyond kStepSeconds is dropped when elapsed
    // returns to 0, so a long frame slows the drift instead of making it leap.
    if (elapsed <= kStepSeconds || !rootPanel) return;
    ++stepCount;
    const mv::Color3B start = addStep(rootPanel->getBackGroundStartColor(), startColorStep);
    const mv::Color3B end = addStep(rootPanel->getBackGroundEndColor(), endColorStep);
    rootPanel->setBackGroundColor(start, end);
    if (stepCount > kStepsPerPair) {
        // After the last pair the cycle goes back to pair 0. The new steps must be worked out
        // before the next update, or the drift would go on along the old ones.
        colorIndex = (colorIndex + 1) % kColorPairs;
        aimAtPair();
        stepCount = 0;
    }
    elapsed = 0;
}

void SCENE_Main::updateDots() {
    if (!pageView || !dots) return;
    // The current page's note is pink and a little larger, the others dark: both read on
    // every colour the background drifts through.
    const int current = std::min(pageView->getCurrentPageIndex(), pages - 1);
    for (int k = 1; k <= pages; ++k) {
        auto* dot = dynamic_cast<mv::Sprite*>(dots->getChildByTag(k));
        if (!dot) continue;
        const bool here = k == current + 1;
        dot->setSpriteFrame(here ? kDotCurrent : kDotOther);
        dot->setScale(here ? kDotCurrentScale : kDotScale);
    }
}

void SCENE_Main::pageViewCallback(mv::Ref*, mv::PageViewEvent event) {
    if (event != mv::PageViewEvent::Turning || !pageView) return;
    const int index = std::min(pageView->getCurrentPageIndex(), pages - 1);
    // GameController outlives the scene, so initUI can open the next main scene on this page.
    GameController::getInstance()->setMainScenePage(index);
    updateDots();
}

void SCENE_Main::start(mv::Ref*) {
    if (pageView) pageView->scrollToPage(1);
}

bool SCENE_Main::backToMainPage() {
    // False means that nothing was done: there is no page view, it is hidden (as showScene can
    // leave it), or the main page is already current.
    if (!pageView || !pageView->isVisible() || pageView->getCurrentPageIndex() == 0) return false;
    pageView->scrollToPage(0);
    GameController::getInstance()->playSoundForClick();
    return true;
}

void SCENE_Main::showScene(mv::Ref* value) {
    // The cast gives null for a null sender as well as for another type, and either is ignored.
    auto* box = dynamic_cast<mv::BoolValue*>(value);
    if (!box) return;
    const bool visible = box->getValue();
    if (pageView) pageView->setVisible(visible);
    if (dots) dots->setVisible(visible);
    if (topPanel) topPanel->setVisible(visible);
}

void SCENE_Main::onSettingTouch(mv::Ref*, mv::TouchPhase phase) {
    if (phase != mv::TouchPhase::Ended) return;
    UIManage::getInstance()->showUI(GAME_UI_SETTING, true);
    GameController::getInstance()->playSoundForClick();
}

void SCENE_Main::arrangeForThumb(bool oneThumb) {
    // Earlier moves are undone first, so repeated calls start from the original places, and
    // switching the option off needs nothing more than this.
    thumbPlacement.restore();
    // The stage pages are no screens of their own: they take the choice with the scene.
    if (pageView)
        for (mv::Node* page : pageView->getPages())
            for (mv::Node* child : page->getChildren())
                if (auto* grid = dynamic_cast<UI_Stage*>(child)) grid->applyAccessOptions();
    if (!oneThumb) return;
    // Between the songs button and the round buttons below it the page is free at both ends.
    constexpr float kRowMiddle = 590.f;
    if (topPanel) {
        const float barHeight = topPanel->getContentSize().height;
        // Half the bar's height is taken off the row's middle: a bar 100 high gets y = 590 - 50 =
        // 540. Its x stays as it was.
        thumbPlacement.move(topPanel,
                            mv::Vec2(topPanel->getPositionX(), kRowMiddle - barHeight / 2));
    }
    if (tokenNode) thumbPlacement.move(tokenNode, mv::Vec2(30.f, kRowMiddle + 10.f));
}
