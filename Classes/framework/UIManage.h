#pragma once
// The screen manager: builds screens by their GAME_UI id, attaches them to the running scene or
// to a given node, keeps the registry of live screens (key = id * 100 + instance index),
// refreshes them (data, then the language pass) and closes them. Screen classes register their
// factory by id; an id without a class yields no screen and says so in the log.

#include <functional>
#include <map>
#include <string>

#include "common/GameDefines.h"
#include "engine/base/Ref.h"

namespace mv {
class Node;
}
class UI_Base;

class UIManage : public mv::Ref {
public:
    using Factory = std::function<UI_Base*()>;
    using DialogCallback = std::function<void(mv::Ref* sender)>;

    static UIManage* getInstance();
    virtual bool init() { return true; }

    // The class behind an id: a function that returns a new autoreleased screen (or null). An
    // empty factory takes the class away. Returns the factory it replaces.
    static Factory registerScreen(GAME_UI id, Factory factory);
    static bool hasScreenClass(GAME_UI id);

    UI_Base* createUIWithoutMap(GAME_UI id, int index);
    UI_Base* createUI(GAME_UI id, int index);
    UI_Base* showUI(GAME_UI id, bool keepOthers);
    UI_Base* showUIToParent(GAME_UI id, mv::Node* parent, bool keepOthers);
    void hidenUI(GAME_UI id, bool visible);
    void closeUI(GAME_UI id, int index);
    void removeUI(GAME_UI id, int index);
    void updateUI(GAME_UI id, int index);
    void cleanAllUI();
    void updateLanguage();
    // Every open screen takes the accessibility choices of hands and text as they are now.
    void applyAccessOptions();
    void showGetReward(bool showBox, int tokens);
    void showDialog(DIALOG_TYPE type, const std::string& text, DialogCallback confirm,
                    DialogCallback cancel);

    // The registered screen under a key, or null.
    UI_Base* getUI(int key) const;
    const std::map<int, UI_Base*>& getUIMap() const { return uiMap; }
    // A screen that dies while registered takes its entries with it, so the registry never
    // points at a screen that is gone.
    void forgetScreen(const UI_Base* screen);

private:
    UIManage() = default;
    UI_Base* showUIOn(GAME_UI id, mv::Node* parent, bool keepOthers, bool animateOthersOut);

    std::map<int, UI_Base*> uiMap;
};

// What the manager needs of the message dialog and of the reward popup; UI_Dialog and
// UI_RewardGet implement these beside UI_Base.
class UIDialogControl {
public:
    virtual ~UIDialogControl() = default;
    virtual void setConfirmCallback(UIManage::DialogCallback callback) = 0;
    virtual void setCancelCallback(UIManage::DialogCallback callback) = 0;
    virtual void setType(DIALOG_TYPE type, const std::string& text) = 0;
};

class UIRewardGetControl {
public:
    virtual ~UIRewardGetControl() = default;
    virtual void setShowBox(bool show) = 0;
    virtual void setToken(int tokens) = 0;
};

// Lets a screen class join the manager from its own source file:
//   static UIScreenRegistrar reg(GAME_UI_SETTING, [] { return UI_Setting::create(); });
// The object file must be linked in (the game library is linked whole for this).
struct UIScreenRegistrar {
    UIScreenRegistrar(GAME_UI id, UIManage::Factory factory) {
        UIManage::registerScreen(id, std::move(factory));
    }
};
