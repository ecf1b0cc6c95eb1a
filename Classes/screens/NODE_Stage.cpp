/*
 * Shows one game mode as a tile and starts that mode when the tile is tapped. The mode type given
 * at creation is the key to the rest: updateUI looks up the mode's group of variants for the icon,
 * the badge and the count, and click selects the mode in GameController. Touches pass through
 * onTouchEvent, which compares the panel's place in the world when the finger goes down and when
 * it lifts, and calls click if the tile has hardly moved.
 */
#include "screens/NODE_Stage.h"

#include <cmath>
#include <new>

#include "controller/GameController.h"
#include "engine/base/Log.h"
#include "engine/event/TouchInput.h"
#include "engine/layout/NodePath.h"
#include "engine/platform/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "framework/TextFit.h"
#include "framework/UIManage.h"

namespace json = mv::json;

NODE_Stage* NODE_Stage::create(const std::string& modeType) {
    auto* tile = new (std::nothrow) NODE_Stage();
    // The mode type has to be in place before init runs, which uses it for the node's name and,
    // through initUI, to look up the group.
    if (tile) tile->modeType = modeType;
    return createScreen(tile);
}

bool NODE_Stage::init() {
    if (!UI_Base::init("ui/StageNode.csb")) return false;
    setName("stage_" + modeType);
    initUI();
    return true;
}

void NODE_Stage::initUI() {
    panel = dynamic_cast<mv::Panel*>(mv::findNodeByPath(rootNode, "Panel"));
    if (!panel) return;
    if (auto* text = dynamic_cast<mv::Text*>(mv::findDescendantByName(panel, "mode_text"))) {
        text->setString(modeType);
    }
    // The page behind must still see the touch, or the player could not swipe from a tile.
    panel->setTouchEnabled(true);
    panel->setSwallowTouches(false);
    panel->addTouchEventListener(
        [this](mv::Ref* sender, mv::TouchPhase phase) { onTouchEvent(sender, phase); });
    updateUI();
}

void NODE_Stage::updateUI() {
    if (!panel) return;
    auto* game = GameController::getInstance();
    json::Document group;
    group.SetArray();
    game->getGroupWithType(modeType, group);
    const json::Value& first = group.Size() > 0 ? group[0] : json::getMember(group, "");

    // An empty group or a single variant hides both the number and the round behind it; from two
    // variants on, the size of the group is shown.
    const bool several = group.Size() >= 2;
    mv::Node* count = mv::findDescendantByName(panel, "mode_num");
    mv::Node* round = mv::findDescendantByName(panel, "image_round");
    if (count) count->setVisible(several);
    if (round) round->setVisible(several);
    if (several) {
        if (auto* text = dynamic_cast<mv::Text*>(count)) {
            text->setString(std::to_string(group.Size()));
        }
    }

    if (auto* icon = dynamic_cast<mv::ImageView*>(mv::findDescendantByName(panel, "icon"))) {
        const std::string iconName = json::getString(first, "icon_image");
        if (!iconName.empty()) icon->loadTexture("res/images/" + iconName);
    }
    if (auto* sign = dynamic_cast<mv::ImageView*>(mv::findDescendantByName(panel, "sign_image"))) {
        const std::string signName = json::getString(first, "sign_image");
        if (signName.empty()) {
            sign->setVisible(false);
        } else {
            sign->loadTexture("res/images/" + signName);
            // "sign_hot.png" carries the word "sign_hot", in the player's language.
            const std::string word = signName.substr(0, signName.rfind('.'));
            if (auto* text = dynamic_cast<mv::Text*>(sign->getChildByName("sign_text"))) {
                // A file name without a dot is looked up whole: rfind then returns npos, and
                // substr keeps everything.
                text->setString(game->getTidForKey(word));
                text_fit::shrinkToWidth(text, kSignTextWidth, 20.f);
            }
        }
    }
}

float NODE_Stage::panelWorldX() const {
    // The panel's origin shifts with the page, so the difference between two readings is how far
    // the page has moved, wherever on the tile the finger rests.
    return panel ? panel->convertToWorldSpace(mv::Vec2()).x : 0.f;
}

void NODE_Stage::onTouchEvent(mv::Ref*, mv::TouchPhase phase) {
    switch (phase) {
        case mv::TouchPhase::Began:
            touchStartX = panelWorldX();
            // A new touch starts as a tap whatever the last swipe left behind.
            tapValid = true;
            break;
        case mv::TouchPhase::Moved:
            // Judged afresh on each move: a tile that goes 25 points away and comes back to 15
            // counts as a tap again.
            tapValid = std::fabs(touchStartX - panelWorldX()) <= kTapSlop;
            break;
        case mv::TouchPhase::Ended:
            // The place is read again, as the page may have moved since the last Moved. A shift of
            // exactly 20 points passes there but fails this strict comparison.
            if (std::fabs(touchStartX - panelWorldX()) < kTapSlop && tapValid) click();
            break;
        case mv::TouchPhase::Cancelled:
            break;
    }
}

void NODE_Stage::click() {
    // Two tiles tapped in the same moment: the first one's game (or ring) wins; the second tap
    // finds the scene change already on its way, or the ring open.
    if (mv::Director::getInstance()->isInTransition() ||
        UIManage::getInstance()->getUI(GAME_UI_STAGE_SELECT * 100) != nullptr) {
        return;
    }
    mv::log("click: %s", modeType.c_str());
    playAction("click");
    auto* game = GameController::getInstance();
    // The mode has to be set first: getCurrentGroup takes no mode and answers for the selected
    // one.
    game->setGameMode(modeType);
    json::Document group;
    group.SetArray();
    game->getCurrentGroup(group);
    // An empty group matches neither branch: the mode stays selected, but nothing opens and no
    // sound plays.
    if (group.Size() == 1) {
        game->startGame(json::getString(group[0], "id"), false);
        game->playSoundForClick();
    } else if (group.Size() > 1) {
        UIManage::getInstance()->showUI(GAME_UI_STAGE_SELECT, true);
        game->playSoundForClick();
    }
}
