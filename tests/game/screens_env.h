/*
 * Screens built here record the calls that reach them, so a test can check how the manager drives
 * them without real game pages. SetUp puts the layout paths, the language data and a running scene
 * in place before it fetches the manager. A test then registers factories through use, acts
 * through ui, and reads the outcome from registered, keys and shows. The first factory replaced
 * under an id stays in saved_ until TearDown registers it again, ahead of the base environment's
 * own teardown.
 */
#pragma once
// The real controller (through the board tests' environment) with the layout fixtures searched
// first, and small screen classes that count what the manager does to them. Each test puts
// the screen classes it needs under real screen ids and gives the ids back afterwards.

#include <map>
#include <string>
#include <vector>

#include "board_env.h"
#include "engine/base/BoolValue.h"
#include "engine/event/NotificationCenter.h"
#include "engine/layout/Timeline.h"
#include "framework/UIManage.h"
#include "framework/UI_Base.h"

namespace screens_test {

class CountingScreen : public UI_Base {
public:
    // init takes no argument and reads file_, so the name has to be stored before createScreen
    // gets the object.
    static CountingScreen* create(const std::string& layout) {
        auto* s = new CountingScreen();
        s->file_ = layout;
        return createScreen(s);
    }
    bool init() override {
        if (!UI_Base::init(file_)) return false;
        initUI();
        return true;
    }
    void initUI() override { ++inits; }
    void updateUI() override { ++updates; }
    void idelUI() override {
        ++idles;
        // Unlike the two counters above, this one passes on to the base, so counting does not
        // replace the normal idle step.
        UI_Base::idelUI();
    }
    int inits = 0, updates = 0, idles = 0;

protected:
    std::string file_;
};

class DialogScreen : public CountingScreen, public UIDialogControl {
public:
    static DialogScreen* create() {
        auto* s = new DialogScreen();
        s->file_ = "screen_bare.csb";
        return createScreen(s);
    }
    void setConfirmCallback(UIManage::DialogCallback cb) override { confirm = std::move(cb); }
    void setCancelCallback(UIManage::DialogCallback cb) override { cancel = std::move(cb); }
    void setType(DIALOG_TYPE type, const std::string& text) override {
        dialogType = type;
        content = text;
    }
    UIManage::DialogCallback confirm, cancel;
    DIALOG_TYPE dialogType = DIALOG_TYPE_TOKEN;
    std::string content;
};

class RewardScreen : public CountingScreen, public UIRewardGetControl {
public:
    static RewardScreen* create() {
        auto* s = new RewardScreen();
        s->file_ = "screen_bare.csb";
        return createScreen(s);
    }
    void setShowBox(bool show) override { calls.push_back(show ? "box:on" : "box:off"); }
    void setToken(int tokens) override { calls.push_back("token:" + std::to_string(tokens)); }
    std::vector<std::string> calls;
};

class ScreensTest : public board_test::BoardTest {
protected:
    void SetUp() override {
        board_test::BoardTest::SetUp();
        mv::FileUtils& files = mv::FileUtils::getInstance();
        std::vector<std::string> paths = files.getSearchPaths();
        paths.insert(paths.begin(), std::string(MIRAVEL_FIXTURES_DIR) + "/layouts");
        files.setSearchPaths(paths);
        gc_->readLanguageData();
        scene = mv::Scene::create();
        mv::Director::getInstance()->runWithScene(scene);
        // The lambda holds this, so TearDown must remove the observer under the same target before
        // the fixture goes away.
        mv::NotificationCenter::getInstance()->addObserver(
            this, POST_SHOW_SCENE, [this](mv::Ref* o) {
                auto* b = dynamic_cast<mv::BoolValue*>(o);
                // A missing payload, or one of another type, is recorded as show:false too.
                shows.push_back(b && b->getValue() ? "show:true" : "show:false");
            });
        ui = UIManage::getInstance();
    }
    void TearDown() override {
        mv::NotificationCenter::getInstance()->removeAllObservers(this);
        for (auto& [id, factory] : saved_)
            UIManage::registerScreen(static_cast<GAME_UI>(id), factory);
        saved_.clear();
        board_test::BoardTest::TearDown();
    }
    // Puts a class under an id for this test.
    void use(GAME_UI id, UIManage::Factory factory) {
        UIManage::Factory previous = UIManage::registerScreen(id, std::move(factory));
        // Only the first replacement is kept: with A and then B registered over the original,
        // saved_ still holds the original and not A.
        if (!saved_.count(id)) saved_[id] = previous;
    }
    void useCounting(GAME_UI id, const std::string& layout) {
        // layout is captured by value because the factory runs later, when the caller's string may
        // be gone.
        use(id, [layout] { return static_cast<UI_Base*>(CountingScreen::create(layout)); });
    }
    template <typename T = CountingScreen>
    T* registered(int key) {
        // The key is the registry's number, such as 1500 for GAME_UI_SETTING; a screen of another
        // class gives null.
        return dynamic_cast<T*>(ui->getUI(key));
    }
    std::vector<int> keys() const {
        std::vector<int> out;
        for (auto& e : UIManage::getInstance()->getUIMap()) out.push_back(e.first);
        return out;
    }

    mv::Scene* scene = nullptr;
    UIManage* ui = nullptr;
    std::vector<std::string> shows;

private:
    std::map<int, UIManage::Factory> saved_;
};

}  // namespace screens_test
