#pragma once
// The reward screens on the real controller and the shipped Resources: the main scene on
// screen without its fade, and short ways to open a screen as its button does, to read the
// reward popup and to set the sign-in calendar of a day.

#include <string>

#include "collection/UI_RewardGet.h"
#include "engine/platform/SettingsStore.h"
#include "mainflow_env.h"

namespace collection_test {

class CollectionTest : public mainflow_test::MainFlowTest {
protected:
    void SetUp() override {
        MainFlowTest::SetUp();
        mv::Clock::set(game_test::kMorning);
        showMain();
    }

    UI_Base* open(GAME_UI id) {
        UI_Base* screen = UIManage::getInstance()->showUI(id, true);
        runFor(0.5f);  // its "show" animation
        return screen;
    }
    static UI_RewardGet* popup() {
        return dynamic_cast<UI_RewardGet*>(
            UIManage::getInstance()->getUI(GAME_UI_REWARD_GET * 100));
    }
    // Runs frames until the reward popup has gone (at most `seconds`).
    void waitForPopupToClose(float seconds = 8.f) {
        for (float t = 0; t < seconds && popup(); t += game_test::kFrame) frames(1);
        runFor(0.5f);  // its close animation
    }
    static void setSignOf(long long day, int dayNumber) {
        GameController::getInstance()->setSignMark(day, dayNumber);
    }
    bool shown(const std::string& path) const {
        mv::Node* n = node(path);
        return n && mv::isShownOnScreen(n);
    }
};

}  // namespace collection_test
