/*
 * Sends the back and confirm keys to the topmost visible screen that UIManage has registered. A
 * live press first goes through the replay: during playback it is handed to liveKey and goes no
 * further here, otherwise it is noted and then carried out by the same function that playback
 * uses.
 */
#include "framework/ScreenKeys.h"

#include <set>

#include "controller/GameReplay.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "framework/UIManage.h"
#include "framework/UI_Base.h"

namespace screen_keys {
namespace {

// Walks the tree in draw order; the last registered screen on screen is the one on top.
void findTop(mv::Node* node, const std::set<const UI_Base*>& registered, UI_Base*& top) {
    // A hidden node rules out its whole subtree.
    if (!node->isVisible()) return;
    auto* screen = dynamic_cast<UI_Base*>(node);
    if (screen && registered.count(screen)) top = screen;
    for (mv::Node* child : node->getChildren()) findTop(child, registered, top);
}

UI_Base* topScreen() {
    mv::Scene* scene = mv::Director::getInstance()->getRunningScene();
    // No screen counts as top during a scene transition, so both keys return false.
    if (!scene || mv::Director::getInstance()->isInTransition()) return nullptr;
    std::set<const UI_Base*> registered;
    for (const auto& entry : UIManage::getInstance()->getUIMap()) {
        if (entry.second) registered.insert(entry.second);
    }
    UI_Base* top = nullptr;
    findTop(scene, registered, top);
    return top;
}

}  // namespace

bool replayBack() {
    UI_Base* top = topScreen();
    return top && top->pressBackKey();
}

bool replayConfirm() {
    UI_Base* top = topScreen();
    return top && top->confirm();
}

bool pressBack() {
    if (replay::playing()) return replay::liveKey(replay::Key::Back);
    // Noted before the press, whether or not a button answers it.
    replay::noteKey(replay::Key::Back);
    return replayBack();
}

bool pressConfirm() {
    if (replay::playing()) return replay::liveKey(replay::Key::Confirm);
    replay::noteKey(replay::Key::Confirm);
    return replayConfirm();
}

}  // namespace screen_keys
