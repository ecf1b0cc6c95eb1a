/*
 * Runs the settings page: it wires the layout's buttons to one handler that picks its action by
 * the pressed node's name, and writes the current sound style and ghost state into their captions.
 * init loads the layout before initUI looks up any nodes, since the lookups start from rootNode.
 * The sound style is kept here as a copy and handed to GameController on each change, while the
 * ghost state is read afresh from the ghost module. Buttons and texts missing from the layout are
 * skipped.
 */
#include "screens/UI_Setting.h"

#include <new>
#include <string>

#include "controller/AdviewAd.h"
#include "controller/GameController.h"
#include "controller/GameGhost.h"
#include "engine/base/RefPtr.h"
#include "engine/layout/NodePath.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/UIManage.h"

namespace {

// Each name serves twice: as the path under rootPanel in initUI and as the string clickEvent
// compares. A new button needs an entry here and a branch there; btn_ghost is absent because
// initGhostRow gives it its own listener.
const char* const kButtonNames[] = {"closeBtn",    "btn_music",    "btn_theme", "btn_more",
                                    "btn_profile", "btn_language", "btn_sound", "btn_common",
                                    "btn_access",  "btn_midi"};

// Captions of the sound styles, by SOUND_TYPE.
const char* const kSoundCaptions[] = {"Sound: Piano", "Sound: Default", "Sound: Typewriter",
                                      "Sound: OFF"};
constexpr int kSoundTypeCount = sizeof kSoundCaptions / sizeof kSoundCaptions[0];

}  // namespace

// For a number outside 0 to 3 the result is null, and updateUI then leaves the caption as it
// stands.
const char* UI_Setting::soundCaptionKey(int type) {
    return type >= 0 && type < kSoundTypeCount ? kSoundCaptions[type] : nullptr;
}

UI_Setting* UI_Setting::create() {
    return createScreen(new (std::nothrow) UI_Setting());
}

bool UI_Setting::init() {
    if (!UI_Base::init("ui/SettingUI.csb")) return false;
    setName("setting");
    initUI();
    return true;
}

void UI_Setting::initUI() {
    auto* game = GameController::getInstance();
    // Read before the panel lookup, so getSoundType reports the game's style even when the layout
    // has no rootPanel.
    soundType = game->getSoundType();
    mv::Node* rootPanel = mv::findNodeByPath(rootNode, "rootPanel");
    if (!rootPanel) return;
    for (const char* name : kButtonNames) {
        auto* button = dynamic_cast<mv::Button*>(mv::findNodeByPath(rootPanel, name));
        if (!button) continue;
        button->addClickEventListener([this](mv::Ref* sender) { clickEvent(sender); });
        if (std::string(name) == "btn_common") commentButton = button;
        // Only where the host has other games to show (the desktop and the web have none).
        if (std::string(name) == "btn_more") button->setVisible(AdviewAd::canShowMoreGames());
    }
    soundText = dynamic_cast<mv::Text*>(mv::findNodeByPath(rootPanel, "btn_sound/sound_text"));
    if (commentButton) commentButton->setVisible(game->canOfferReview());
    initGhostRow(rootPanel);
}

void UI_Setting::updateUI() {
    const char* key = soundCaptionKey(soundType);
    if (soundText && key) soundText->setString(GameController::getInstance()->getTidForKey(key));
    updateGhostRow();
}

// ---- the ghost row: racing the best run on or off ----

void UI_Setting::initGhostRow(mv::Node* rootPanel) {
    auto* button = dynamic_cast<mv::Button*>(mv::findNodeByPath(rootPanel, "btn_ghost"));
    if (!button) return;
    button->addClickEventListener([this](mv::Ref*) { toggleGhost(); });
    ghostText = dynamic_cast<mv::Text*>(mv::findNodeByPath(rootPanel, "btn_ghost/ghost_text"));
}

void UI_Setting::updateGhostRow() {
    if (!ghostText) return;
    // The state is asked for on every call, so the caption cannot drift from what the ghost module
    // holds.
    ghostText->setString(
        GameController::getInstance()->getTidForKey(ghost::enabled() ? "Ghost: ON" : "Ghost: OFF"));
}

void UI_Setting::toggleGhost() {
    if (UIManage::getInstance()->getUI(GAME_UI_SETTING * 100) != this) return;
    mv::RefPtr<UI_Setting> keepAlive(this);
    ghost::setEnabled(!ghost::enabled());
    updateGhostRow();
    GameController::getInstance()->playSoundForClick();
}

void UI_Setting::clickEvent(mv::Ref* sender) {
    // A page on its way out takes no more presses.
    auto* manager = UIManage::getInstance();
    if (manager->getUI(GAME_UI_SETTING * 100) != this) return;
    auto* node = dynamic_cast<mv::Node*>(sender);
    if (!node) return;

    // Closing the page may release it in the middle of this handler; the reference keeps the
    // object alive until the handler returns.
    mv::RefPtr<UI_Setting> keepAlive(this);
    auto* game = GameController::getInstance();
    const std::string name = node->getName();
    if (name == "closeBtn") {
        manager->closeUI(GAME_UI_SETTING, 0);
    } else if (name == "btn_music") {
        // This page is closed before the songs open; the theme, report card, language, access and
        // MIDI branches open theirs without closing it.
        manager->closeUI(GAME_UI_SETTING, 0);
        manager->showUI(GAME_UI_SONGS, true);
    } else if (name == "btn_theme") {
        manager->showUI(GAME_UI_THEME, true);
    } else if (name == "btn_more") {
        AdviewAd::showInstl();
    } else if (name == "btn_profile") {
        manager->showUI(GAME_UI_REPORT_CARD, true);
    } else if (name == "btn_language") {
        manager->showUI(GAME_UI_LANGUAGE, true);
    } else if (name == "btn_access") {
        manager->showUI(GAME_UI_ACCESS, true);
    } else if (name == "btn_midi") {
        manager->showUI(GAME_UI_MIDI, true);
    } else if (name == "btn_sound") {
        // Steps on by one and wraps: from 3 (OFF), (3 + 1) % 4 gives 0, Piano.
        soundType = (soundType + 1) % kSoundTypeCount;
        game->setSoundType(soundType);
        // Already in the new style: the press that turns sound off is silent.
        game->playSoundForClick();
        updateUI();
    } else if (name == "btn_common") {
        game->comment();
        // Asked again after comment(), since the answer may have changed with it.
        if (commentButton) commentButton->setVisible(game->canOfferReview());
    }
}

void UI_Setting::arrangeForThumb(bool oneThumb) {
    // Any earlier placement is undone first, so leaving one-thumb mode needs nothing more and
    // entering it starts from the layout's own positions.
    thumbPlacement.restore();
    if (!oneThumb) return;
    mv::Node* rootPanel = mv::findNodeByPath(rootNode, "rootPanel");
    one_thumb::stackRows(thumbPlacement, rootPanel, one_thumb::rowsOf(rootPanel),
                         mv::findNodeByPath(rootPanel, "closeBtn"));
}
