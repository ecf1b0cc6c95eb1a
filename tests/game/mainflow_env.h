#pragma once
// Boots the real controller on the shipped Resources and a fresh writable directory, with a
// recording renderer and sound device, and puts the main scene on screen without the fade.
// Touches go in as the driver sends them: at the centre of a node found by its name path.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/BlockSprite.h"
#include "board/KeyfallContext.h"
#include "board/PlayLayer.h"
#include "controller/GameController.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/event/TouchInput.h"
#include "engine/layout/NodePath.h"
#include "engine/platform/Clock.h"
#include "engine/platform/DeviceLanguage.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "framework/UIManage.h"
#include "framework/UI_Base.h"
#include "screens/MainLayer.h"
#include "tests/support/GameTestEnv.h"

namespace mainflow_test {

using game_test::kFrame;
using game_test::kMorning;

class MainFlowTest : public game_test::GameTestEnv {
protected:
    void SetUp() override {
        setUpEnv("mvmainflow");
        useSearchPaths({MIRAVEL_RESOURCES_DIR});
        attachScreen();
        gc_ = bootController();
        mv::takeLogLines();
    }

    void TearDown() override {
        // What the game logged explains most failures of a whole flow.
        if (HasFailure()) {
            std::vector<std::string> lines = mv::takeLogLines();
            const size_t from = lines.size() > 40 ? lines.size() - 40 : 0;
            for (size_t i = from; i < lines.size(); ++i) {
                fprintf(stderr, "log: %.160s\n", lines[i].c_str());
            }
        }
        detachScreen();
        tearDownEnv();
    }

    // The main scene on screen at once, as toScene builds it (registry cleared first).
    void showMain() {
        mv::Director* director = mv::Director::getInstance();
        director->reset();
        UIManage::getInstance()->cleanAllUI();
        director->runWithScene(MainLayer::createScene());
        frames(1);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) mv::Director::getInstance()->tick(kFrame);
    }
    void runFor(float seconds) { frames(static_cast<int>(seconds / kFrame + 0.5f)); }

    static mv::Node* node(const std::string& path) { return mv::findNodeByPath(nullptr, path); }
    static mv::Vec2 centre(const mv::Node* n) {
        const mv::Size& s = n->getContentSize();
        return n->convertToWorldSpace(mv::Vec2(s.width / 2, s.height / 2));
    }
    static std::string textOf(const std::string& path) {
        std::string out;
        if (mv::Node* n = node(path)) mv::readNodeText(n, out);
        return out;
    }

    void touchPhase(mv::TouchPhase phase, const mv::Vec2& p, int id = 0) {
        mv::TouchInput input;
        input.phase = phase;
        input.points.push_back({id, p.x, p.y});
        mv::Director::getInstance()->handleTouchInput(input);
    }
    void tapAt(const mv::Vec2& p) {
        touchPhase(mv::TouchPhase::Began, p);
        touchPhase(mv::TouchPhase::Ended, p);
    }
    // A tap at the centre of the node found by path; fails the test when there is none.
    void tapNode(const std::string& path) {
        mv::Node* n = node(path);
        ASSERT_NE(n, nullptr) << path;
        tapAt(centre(n));
    }

    std::vector<int> screenKeys() const {
        std::vector<int> keys;
        for (const auto& entry : UIManage::getInstance()->getUIMap()) keys.push_back(entry.first);
        return keys;
    }
    bool registered(int key) const { return UIManage::getInstance()->getUI(key) != nullptr; }

    std::vector<std::string> soundsStarted() {
        std::vector<std::string> paths;
        for (const mv::SoundStart& s : audio_->takeStarts()) paths.push_back(s.path);
        return paths;
    }

    // ---- the board of a running game ----
    KeyfallContext* board() const {
        PlayLayer* layer = gc_->getCurrentPlayLayer();
        return layer ? dynamic_cast<KeyfallContext*>(layer->getContext()) : nullptr;
    }
    // A tile of the board's current row that must (dark) or must not be tapped.
    static BlockSprite* rowTile(const KeyfallContext* b, bool dark) {
        KeyfallContext::TileList tiles;
        b->blocksWithRow(b->getCurrentRow(), tiles);
        for (BlockSprite* t : tiles) {
            if (dark ? (t->canTap() && !t->isTaped()) : !t->canTap()) return t;
        }
        return nullptr;
    }
    void tapTile(bool dark) {
        KeyfallContext* b = board();
        ASSERT_NE(b, nullptr);
        BlockSprite* tile = rowTile(b, dark);
        ASSERT_NE(tile, nullptr) << "row " << b->getCurrentRow() << " state " << b->getGameState();
        const mv::Size& s = b->getTileSize();
        tapAt(b->getBlockLayer()->convertToWorldSpace(tile->getPosition() +
                                                      mv::Vec2(s.width / 2, s.height / 2)));
        runFor(0.2f);  // the board has moved on a row
    }
    // Starts a game as the controller does (through the fade) and waits until it is ready.
    void startGame(const std::string& id) {
        gc_->startGame(id, false);
        runFor(1.0f);
    }

    GameController* gc_ = nullptr;
};

}  // namespace mainflow_test
