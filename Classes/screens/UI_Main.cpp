/*
 * Runs the main page: initUI finds the layout's nodes and adds the save warning, and updateUI sets
 * dots, warning and logo from GameController's present state. Two notifications, one for the dots
 * and one for the save state, lead to that same full refresh. Presses go through clickEvent, which
 * opens other screens through UIManage but announces Start by notification, so this page needs no
 * pointer to the scene that scrolls.
 */
#include "screens/UI_Main.h"

#include <new>

#include "controller/AdviewAd.h"
#include "controller/GameController.h"
#include "engine/event/NotificationCenter.h"
#include "engine/layout/NodePath.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "framework/UIManage.h"
#include "screens/SCENE_Main.h"

namespace {
const char* const kWarningFont = "res/fonts/SourceHanSansCN-Bold.ttf";
constexpr float kWarningFontSize = 54.f;

// Gives null both when the path is missing and when the node is of another type, so callers need
// only one check.
template <typename T>
T* find(mv::Node* root, const char* path) {
    return dynamic_cast<T*>(mv::findNodeByPath(root, path));
}
}  // namespace

UI_Main* UI_Main::create() {
    return createScreen(new (std::nothrow) UI_Main());
}

// The observers are in place before init has run, so a notification may arrive while the node
// pointers are still null; updateUI tests each one before use.
UI_Main::UI_Main() {
    mv::NotificationCenter::getInstance()->addObserver(
        this, POST_UPDATE_DOT, [this](mv::Ref* sender) { updateDot(sender); });
    mv::NotificationCenter::getInstance()->addObserver(this, GameController::kSaveStateNotification,
                                                       [this](mv::Ref*) { updateUI(); });
}

UI_Main::~UI_Main() {
    // The callbacks capture this, so they must be gone before the object is.
    mv::NotificationCenter::getInstance()->removeAllObservers(this);
}

bool UI_Main::init() {
    if (!UI_Base::init("ui/MainUI.csb")) return false;
    setName("main_page");
    initUI();
    return true;
}

void UI_Main::initUI() {
    startButton = find<mv::Button>(rootNode, "rootPanel/startBtn");
    musicButton = find<mv::Button>(rootNode, "rootPanel/Panel_1/musicBtn");
    giftButton = find<mv::Button>(rootNode, "rootPanel/Panel_2/giftBtn");
    taskButton = find<mv::Button>(rootNode, "rootPanel/Panel_2/taskBtn");
    themeButton = find<mv::Button>(rootNode, "rootPanel/Panel_2/themeBtn");
    musicDot = musicButton ? musicButton->getChildByName("dot") : nullptr;
    giftDot = giftButton ? giftButton->getChildByName("dot") : nullptr;
    taskDot = taskButton ? taskButton->getChildByName("dot") : nullptr;
    logo = find<mv::ImageView>(rootNode, "rootPanel/logo");
    if (auto* panel = mv::findNodeByPath(rootNode, "rootPanel")) {
        // Between the logo and the start button, where the eye goes first.
        saveWarning = mv::Text::create("progress_not_kept", kWarningFont, kWarningFontSize);
        saveWarning->setName("save_warning");
        saveWarning->setPosition(panel->getContentSize().width / 2, 1330);
        // Leaves 60 units free on each side of the centred text: a panel 1440 wide gives a centre
        // of 720 and a text area 1320 wide.
        saveWarning->setTextAreaSize(mv::Size(panel->getContentSize().width - 120, 150));
        saveWarning->setTextHorizontalAlignment(mv::TextHAlign::Center);
        saveWarning->setTextVerticalAlignment(mv::TextVAlign::Center);
        saveWarning->setTextColor(mv::Color4B(190, 30, 45, 255));
        saveWarning->setTouchEnabled(false);
        // Stays hidden until updateUI finds that progress is not being kept.
        saveWarning->setVisible(false);
        panel->addChild(saveWarning);
    }
    for (mv::Button* button : {startButton, musicButton, giftButton, taskButton, themeButton}) {
        if (button) button->addClickEventListener([this](mv::Ref* sender) { clickEvent(sender); });
    }
}

void UI_Main::updateUI() {
    auto* game = GameController::getInstance();
    if (musicDot) musicDot->setVisible(game->canBuyMusic());
    if (giftDot) giftDot->setVisible(false);
    if (taskDot) taskDot->setVisible(game->hasNoRewardTask());
    if (saveWarning) {
        // Looked up on each refresh, so the text follows a change of language.
        saveWarning->setString(game->getTidForKey("progress_not_kept"));
        saveWarning->setVisible(!game->progressKept());
    }
    if (logo) {
        int language = game->getCurrentLanguage();
        // Keeps the index into languageCodes in range: with three languages, -1 or 3 falls back to
        // 0 and the first logo.
        if (language < 0 || language >= languageCount) language = 0;
        logo->loadTexture(std::string("res/images/logo_") + languageCodes[language] + ".png",
                          mv::TextureType::File);
    }
}

void UI_Main::updateDot(mv::Ref*) {
    updateUI();
}

void UI_Main::clickEvent(mv::Ref* sender) {
    auto* manager = UIManage::getInstance();
    if (sender == startButton) {
        mv::NotificationCenter::getInstance()->postNotification(POST_START_BTN);
    } else if (sender == giftButton) {
        AdviewAd::showVideo(1);
    } else if (sender == taskButton) {
        manager->showUI(GAME_UI_TASK, true);
    } else if (sender == musicButton) {
        manager->showUI(GAME_UI_SONGS, true);
    } else if (sender == themeButton) {
        manager->showUI(GAME_UI_THEME, true);
    }
    // Shared by all the buttons, so the click sounds after the chosen action has been started.
    GameController::getInstance()->playSoundForClick();
}

mv::Widget* UI_Main::confirmButton() const {
    return startButton;
}

bool UI_Main::pressBackKey() {
    // The cast gives null when no main scene is registered, and the key then counts as unhandled.
    // Otherwise backToMainPage decides, returning false if the main page is already showing.
    auto* scene =
        dynamic_cast<SCENE_Main*>(UIManage::getInstance()->getUI(GAME_UI_SCENE_MAIN * 100));
    return scene && scene->backToMainPage();
}
