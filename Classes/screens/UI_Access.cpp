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

const char* const kButtonNames[] = {"closeBtn", "btn_calm", "btn_cues"};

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
}

void UI_Access::updateUI() {
    const char* key = access_options::calmMotion() ? "Calm motion: ON" : "Calm motion: OFF";
    auto* game = GameController::getInstance();
    if (calmText) calmText->setString(game->getTidForKey(key));
    key = access_options::colourCues() ? "Colour cues: ON" : "Colour cues: OFF";
    if (cuesText) cuesText->setString(game->getTidForKey(key));
}

void UI_Access::clickEvent(mv::Ref* sender) {
    // A page on its way out takes no more presses.
    auto* manager = UIManage::getInstance();
    if (manager->getUI(GAME_UI_ACCESS * 100) != this) return;
    auto* node = dynamic_cast<mv::Node*>(sender);
    if (!node) return;

    mv::RefPtr<UI_Access> keepAlive(this);
    auto* game = GameController::getInstance();
    const std::string name = node->getName();
    if (name == "closeBtn") {
        manager->closeUI(GAME_UI_ACCESS, 0);
    } else if (name == "btn_calm") {
        access_options::setCalmMotion(!access_options::calmMotion());
        game->playSoundForClick();
        updateUI();
    } else if (name == "btn_cues") {
        access_options::setColourCues(!access_options::colourCues());
        game->playSoundForClick();
        updateUI();
    }
}
