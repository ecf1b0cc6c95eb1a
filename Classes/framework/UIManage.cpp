/*
 * Keeps two maps: factories by screen id, and live screens by id and index. Showing a screen looks
 * it up, builds and registers it if absent, attaches it to a node if it has no parent, and then
 * starts its showUI. The live map holds plain pointers that own nothing, so methods take a RefPtr
 * while they call into a screen, and a dying screen removes itself through forgetScreen.
 */
#include "framework/UIManage.h"

#include <vector>

#include "controller/GameController.h"
#include "engine/base/BoolValue.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/event/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "framework/UI_Base.h"

namespace {

// Built on first use, so registrars that run during static initialisation in other source files
// find it ready whatever their order; it is never deleted.
std::map<int, UIManage::Factory>& screenClasses() {
    static auto* classes = new std::map<int, UIManage::Factory>();
    return *classes;
}

bool isFullPage(GAME_UI id) {
    // Depends on the enum's order: an id placed between these two counts as a full page.
    return id >= GAME_UI_SONGS && id <= GAME_UI_SETTING;
}

void announceFullPage(bool shown) {
    mv::NotificationCenter::getInstance()->postNotification(POST_SHOW_SCENE,
                                                            mv::BoolValue::create(shown));
}

// Screens go onto the scene that is (or is about to be) on screen, not onto a fade that is
// about to end.
mv::Node* sceneForScreens() {
    return mv::Director::getInstance()->getTargetScene();
}

}  // namespace

UIManage* UIManage::getInstance() {
    static UIManage* instance = [] {
        auto* m = new UIManage();
        m->init();
        return m;
    }();
    return instance;
}

UIManage::Factory UIManage::registerScreen(GAME_UI id, Factory factory) {
    auto& classes = screenClasses();
    auto it = classes.find(id);
    // Copied before the entry is replaced or erased, so the caller can register it again later.
    Factory previous = it == classes.end() ? Factory() : it->second;
    if (factory)
        classes[id] = std::move(factory);
    else if (it != classes.end())
        classes.erase(it);
    return previous;
}

bool UIManage::hasScreenClass(GAME_UI id) {
    return screenClasses().count(id) != 0;
}

UI_Base* UIManage::createUIWithoutMap(GAME_UI id, int index) {
    mv::log("创建ui:%d", static_cast<int>(id));
    auto it = screenClasses().find(id);
    if (it == screenClasses().end() || !it->second) {
        mv::log("ui %d has no screen class", static_cast<int>(id));
        return nullptr;
    }
    UI_Base* screen = it->second();
    if (!screen) mv::log("ui %d could not be built", static_cast<int>(id));
    return screen;
}

UI_Base* UIManage::createUI(GAME_UI id, int index) {
    UI_Base* screen = createUIWithoutMap(id, index);
    if (!screen) return nullptr;
    // Id 7 with index 2 gives 702. The index must stay below 100, or it runs into the next id's
    // keys: 7 with 100 would equal 8 with 0.
    const int key = id * 100 + index;
    screen->setTag(key);
    screen->setType(id);
    // Registered before updateUI, which finds the screen through this map. emplace leaves an
    // existing entry in place, so callers here look the key up first.
    uiMap.emplace(key, screen);
    updateUI(id, index);
    return screen;
}

UI_Base* UIManage::showUI(GAME_UI id, bool keepOthers) {
    return showUIOn(id, nullptr, keepOthers, false);
}

UI_Base* UIManage::showUIToParent(GAME_UI id, mv::Node* parent, bool keepOthers) {
    return showUIOn(id, parent, keepOthers, true);
}

UI_Base* UIManage::showUIOn(GAME_UI id, mv::Node* parent, bool keepOthers, bool animateOthersOut) {
    if (!keepOthers) {
        std::map<int, UI_Base*> others;
        // Swapped out first because a screen destroyed in the loop calls forgetScreen, which would
        // otherwise erase from the map being walked. The requested screen, if open, is closed too
        // and built anew below.
        others.swap(uiMap);
        for (auto& entry : others) {
            if (animateOthersOut)
                entry.second->closeUI();
            else
                entry.second->removeUI();
        }
    }
    const int key = id * 100;
    UI_Base* screen = getUI(key);
    if (!screen) {
        createUI(id, 0);
        // Read from the registry again, so a screen that left it during its first update counts as
        // absent.
        screen = getUI(key);
    }
    if (!screen) return nullptr;
    mv::RefPtr<UI_Base> keep(screen);
    if (!screen->getParent()) {
        mv::Node* target = parent ? parent : sceneForScreens();
        if (target)
            target->addChild(screen);
        else
            mv::log("ui %d: no scene to show it on", static_cast<int>(id));
    }
    // Full pages announce false when shown; closeUI announces true.
    if (isFullPage(id)) announceFullPage(false);
    screen->showUI();
    return screen;
}

// Passes `visible` straight on, so true shows the screen. Reaches index 0 only.
void UIManage::hidenUI(GAME_UI id, bool visible) {
    if (UI_Base* screen = getUI(id * 100)) screen->setVisible(visible);
}

void UIManage::closeUI(GAME_UI id, int index) {
    // removeUI by itself posts no notification, so a full page that should announce its end goes
    // through closeUI.
    removeUI(id, index);
    if (isFullPage(id)) announceFullPage(true);
}

void UIManage::removeUI(GAME_UI id, int index) {
    const int key = id * 100 + index;
    auto it = uiMap.find(key);
    if (it == uiMap.end()) return;
    UI_Base* screen = it->second;
    // Erased before closing, so a request for the same key during the closing animation builds a
    // new screen instead of finding the one that is leaving.
    uiMap.erase(it);
    if (screen->getParent()) {
        // In front of anything opened in the same frame while it animates out.
        screen->setLocalZOrder(1000);
        screen->closeUI();
    }
}

void UIManage::updateUI(GAME_UI id, int index) {
    UI_Base* screen = getUI(id * 100 + index);
    if (!screen) return;
    mv::RefPtr<UI_Base> keep(screen);
    screen->updateUI();
    GameController::getInstance()->updateLanguage(screen);
}

void UIManage::cleanAllUI() {
    // Drops the entries only; the nodes stay attached where they are.
    uiMap.clear();
}

void UIManage::updateLanguage() {
    cleanAllUI();
    GameController::getInstance()->toScene(SCENE_TYPE_MAIN);
}

void UIManage::applyAccessOptions() {
    // A copy that holds references, so a screen may close or unregister while the choices are
    // applied.
    std::vector<mv::RefPtr<UI_Base>> open;
    for (auto& entry : uiMap) open.emplace_back(entry.second);
    for (auto& screen : open) screen->applyAccessOptions();
}

void UIManage::showGetReward(bool showBox, int tokens) {
    const int key = GAME_UI_REWARD_GET * 100;
    if (!getUI(key)) createUI(GAME_UI_REWARD_GET, 0);
    UI_Base* screen = getUI(key);
    if (!screen) return;
    mv::RefPtr<UI_Base> keep(screen);
    if (!screen->getParent()) {
        if (mv::Node* scene = sceneForScreens()) scene->addChild(screen);
    }
    // The control interface stands beside UI_Base, not below it, hence the dynamic cast. Values
    // are set before showUI and the refresh, so both run with them in place.
    if (auto* popup = dynamic_cast<UIRewardGetControl*>(screen)) {
        popup->setShowBox(showBox);
        popup->setToken(tokens);
    }
    screen->showUI();
    updateUI(GAME_UI_REWARD_GET, 0);
}

void UIManage::showDialog(DIALOG_TYPE type, const std::string& text, DialogCallback confirm,
                          DialogCallback cancel) {
    // The dialog type serves as the index, so dialogs of different types can be open together,
    // while one of the same type is used again with the new callbacks and text.
    const int key = GAME_UI_DIALOG * 100 + type;
    if (!getUI(key)) createUI(GAME_UI_DIALOG, type);
    UI_Base* screen = getUI(key);
    if (!screen) return;
    mv::RefPtr<UI_Base> keep(screen);
    if (!screen->getParent()) {
        if (mv::Node* scene = sceneForScreens()) scene->addChild(screen);
    }
    if (auto* dialog = dynamic_cast<UIDialogControl*>(screen)) {
        dialog->setConfirmCallback(std::move(confirm));
        dialog->setCancelCallback(std::move(cancel));
        dialog->setType(type, text);
    }
    screen->showUI();
    updateUI(GAME_UI_DIALOG, type);
}

UI_Base* UIManage::getUI(int key) const {
    auto it = uiMap.find(key);
    return it == uiMap.end() ? nullptr : it->second;
}

void UIManage::forgetScreen(const UI_Base* screen) {
    // Searches by pointer through the whole map. UI_Base's destructor calls this, so `screen` is
    // only compared and none of its methods are called.
    for (auto it = uiMap.begin(); it != uiMap.end();) {
        if (it->second == screen)
            it = uiMap.erase(it);
        else
            ++it;
    }
}
