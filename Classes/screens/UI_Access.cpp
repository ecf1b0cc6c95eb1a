/*
 * Shows the accessibility choices as rows whose captions are read afresh from access_options, the
 * one place their state is kept. A press enters clickEvent, which matches the button's node name,
 * directly or through the two row helpers, flips the stored value and then rewrites captions from
 * it. The rows are split into groups, each with its own lookup, refresh and click functions, and
 * updateUI refreshes them together. init must load the layout before initUI, because the lookups
 * start from rootNode.
 */
#include "screens/UI_Access.h"

#include <new>
#include <string>

#include "controller/AccessOptions.h"
#include "controller/GameController.h"
#include "engine/base/RefPtr.h"
#include "engine/layout/NodePath.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/UIManage.h"

namespace {

// Each name is used twice: as a path under rootPanel in initUI and as the node name compared on a
// press. A button renamed in the layout needs both changed, and its caption path too if it has
// one.
const char* const kButtonNames[] = {"closeBtn",  "btn_calm",  "btn_cues", "btn_left",
                                    "btn_thumb", "btn_large", "btn_safe", "btn_ticks"};

}  // namespace

UI_Access* UI_Access::create() {
    return createScreen(new (std::nothrow) UI_Access());
}

bool UI_Access::init() {
    if (!UI_Base::init("ui/AccessUI.csb")) return false;
    setName("access");
    initUI();
    return true;
}

// A button absent from the layout is skipped. If rootPanel itself is absent, the caption pointers
// stay null, which the update functions allow for.
void UI_Access::initUI() {
    mv::Node* rootPanel = mv::findNodeByPath(rootNode, "rootPanel");
    if (!rootPanel) return;
    for (const char* name : kButtonNames) {
        auto* button = dynamic_cast<mv::Button*>(mv::findNodeByPath(rootPanel, name));
        if (!button) continue;
        button->addClickEventListener([this](mv::Ref* sender) { clickEvent(sender); });
    }
    calmText = dynamic_cast<mv::Text*>(mv::findNodeByPath(rootPanel, "btn_calm/calm_text"));
    cuesText = dynamic_cast<mv::Text*>(mv::findNodeByPath(rootPanel, "btn_cues/cues_text"));
    initHandRows(rootPanel);
    initColourSoundRows(rootPanel);
}

void UI_Access::initHandRows(mv::Node* rootPanel) {
    leftText = dynamic_cast<mv::Text*>(mv::findNodeByPath(rootPanel, "btn_left/left_text"));
    thumbText = dynamic_cast<mv::Text*>(mv::findNodeByPath(rootPanel, "btn_thumb/thumb_text"));
    largeText = dynamic_cast<mv::Text*>(mv::findNodeByPath(rootPanel, "btn_large/large_text"));
}

void UI_Access::updateHandRows() {
    auto* game = GameController::getInstance();
    // Picks one of two text keys by the stored value and skips a caption that was not found.
    const auto say = [game](mv::Text* text, bool on, const char* onKey, const char* offKey) {
        if (text) text->setString(game->getTidForKey(on ? onKey : offKey));
    };
    say(leftText, access_options::leftHanded(), "Left-handed: ON", "Left-handed: OFF");
    say(thumbText, access_options::oneThumb(), "One thumb: ON", "One thumb: OFF");
    say(largeText, access_options::largeText(), "Large text: ON", "Large text: OFF");
}

// Returns false without touching anything for a name outside this group, which lets clickEvent go
// on to its next test: "btn_cues" falls through here and is matched there.
bool UI_Access::clickHandRow(const std::string& name) {
    if (name == "btn_left") {
        access_options::setLeftHanded(!access_options::leftHanded());
    } else if (name == "btn_thumb") {
        access_options::setOneThumb(!access_options::oneThumb());
    } else if (name == "btn_large") {
        access_options::setLargeText(!access_options::largeText());
    } else {
        return false;
    }
    GameController::getInstance()->playSoundForClick();
    updateHandRows();
    // The open screens take the new hands or text size at once, this page among them.
    UIManage::getInstance()->applyAccessOptions();
    return true;
}

void UI_Access::initColourSoundRows(mv::Node* rootPanel) {
    safeText = dynamic_cast<mv::Text*>(mv::findNodeByPath(rootPanel, "btn_safe/safe_text"));
    ticksText = dynamic_cast<mv::Text*>(mv::findNodeByPath(rootPanel, "btn_ticks/ticks_text"));
}

void UI_Access::updateColourSoundRows() {
    auto* game = GameController::getInstance();
    const char* key =
        access_options::colourSafe() ? "Colour-safe tiles: ON" : "Colour-safe tiles: OFF";
    if (safeText) safeText->setString(game->getTidForKey(key));
    key = access_options::cueTicks() ? "Warning ticks: ON" : "Warning ticks: OFF";
    if (ticksText) ticksText->setString(game->getTidForKey(key));
}

bool UI_Access::clickColourSoundRow(const std::string& name) {
    auto* game = GameController::getInstance();
    if (name == "btn_safe") {
        access_options::setColourSafe(!access_options::colourSafe());
        game->playSoundForClick();
    } else if (name == "btn_ticks") {
        // The new value is stored before it is read back below, so off to on plays the tick and on
        // to off plays the ordinary click.
        access_options::setCueTicks(!access_options::cueTicks());
        // Turned on, the row sounds the tick itself: the player hears what to listen for.
        if (access_options::cueTicks()) {
            game->playCueTick();
        } else {
            game->playSoundForClick();
        }
    } else {
        return false;
    }
    updateUI();
    return true;
}

void UI_Access::updateUI() {
    const char* key = access_options::calmMotion() ? "Calm motion: ON" : "Calm motion: OFF";
    auto* game = GameController::getInstance();
    if (calmText) calmText->setString(game->getTidForKey(key));
    key = access_options::colourCues() ? "Colour cues: ON" : "Colour cues: OFF";
    if (cuesText) cuesText->setString(game->getTidForKey(key));
    updateHandRows();
    updateColourSoundRows();
}

void UI_Access::clickEvent(mv::Ref* sender) {
    // A page on its way out takes no more presses.
    auto* manager = UIManage::getInstance();
    // Screens are looked up by id times 100, while closeUI takes the plain id.
    if (manager->getUI(GAME_UI_ACCESS * 100) != this) return;
    auto* node = dynamic_cast<mv::Node*>(sender);
    if (!node) return;

    // Holds a reference until the handler returns, so closing the page cannot destroy it while its
    // own code is still running.
    mv::RefPtr<UI_Access> keepAlive(this);
    auto* game = GameController::getInstance();
    const std::string name = node->getName();
    if (name == "closeBtn") {
        manager->closeUI(GAME_UI_ACCESS, 0);
    } else if (name == "btn_calm") {
        access_options::setCalmMotion(!access_options::calmMotion());
        game->playSoundForClick();
        updateUI();
    } else if (clickHandRow(name)) {
    } else if (name == "btn_cues") {
        access_options::setColourCues(!access_options::colourCues());
        game->playSoundForClick();
        updateUI();
    } else {
        // Last in the chain, so its result is not needed: a name that matches no row changes
        // nothing.
        clickColourSoundRow(name);
    }
}

// The earlier placement is undone before anything else, so repeated calls start from the same
// layout instead of stacking rows that were already moved. With one-thumb off, that undoing is the
// whole job.
void UI_Access::arrangeForThumb(bool oneThumb) {
    thumbPlacement.restore();
    if (!oneThumb) return;
    mv::Node* rootPanel = mv::findNodeByPath(rootNode, "rootPanel");
    one_thumb::stackRows(thumbPlacement, rootPanel, one_thumb::rowsOf(rootPanel),
                         mv::findNodeByPath(rootPanel, "closeBtn"));
}
