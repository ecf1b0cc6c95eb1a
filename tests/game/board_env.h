#pragma once
// Boots the real controller on the board fixtures (searched before the shipped Resources) and a
// fresh writable directory, with a recording renderer and sound device, and puts games on the
// screen without the scene fade, so a test starts touching at once.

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
#include "engine/platform/Clock.h"
#include "engine/platform/DeviceLanguage.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "framework/UIManage.h"
#include "tests/support/GameTestEnv.h"

namespace board_test {

using game_test::kFrame;
using game_test::kMorning;

class BoardTest : public game_test::GameTestEnv {
protected:
    void SetUp() override {
        setUpEnv("mvboard");
        useSearchPaths({std::string(MIRAVEL_FIXTURES_DIR) + "/board", MIRAVEL_RESOURCES_DIR});
        attachScreen();
        gc_ = bootController();
    }

    void TearDown() override {
        detachScreen();
        tearDownEnv();
    }

    // The game on screen at once (no fade), its board made ready; null without a board.
    KeyfallContext* play(const std::string& gameId) {
        mv::Director* director = mv::Director::getInstance();
        director->reset();
        UIManage::getInstance()->cleanAllUI();
        gc_->setGame(gameId);
        director->runWithScene(PlayLayer::createScene());
        PlayLayer* layer = gc_->getCurrentPlayLayer();
        return layer ? dynamic_cast<KeyfallContext*>(layer->getContext()) : nullptr;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) mv::Director::getInstance()->tick(kFrame);
    }
    // Runs frames until `seconds` of frame time have passed.
    void runFor(float seconds) { frames(static_cast<int>(seconds / kFrame + 0.5f)); }

    // Runs frames until the game is over, at most `seconds` of them; true when it ended.
    bool runUntilOver(const GameContext* board, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) {
            if (board->getGameState() == GAME_STATE_OVER) return true;
            frames(1);
        }
        return board->getGameState() == GAME_STATE_OVER;
    }

    // Fingers that go down together in one event, then up together.
    void touch(const std::vector<mv::Vec2>& points) {
        mv::TouchInput input;
        input.phase = mv::TouchPhase::Began;
        for (size_t i = 0; i < points.size(); ++i) {
            input.points.push_back({static_cast<int>(i), points[i].x, points[i].y});
        }
        mv::Director* director = mv::Director::getInstance();
        director->handleTouchInput(input);
        input.phase = mv::TouchPhase::Ended;
        director->handleTouchInput(input);
    }
    void tapAt(const mv::Vec2& p) { touch({p}); }

    static mv::Vec2 centreOf(const KeyfallContext* board, const BlockSprite* tile) {
        const mv::Size& s = board->getTileSize();
        return board->getBlockLayer()->convertToWorldSpace(tile->getPosition() +
                                                           mv::Vec2(s.width / 2, s.height / 2));
    }
    static mv::Vec2 worldOrigin(const KeyfallContext* board, const BlockSprite* tile) {
        return board->getBlockLayer()->convertToWorldSpace(tile->getPosition());
    }
    // The dark, not yet cleared tile of a row (null when the row has none).
    static BlockSprite* darkTile(const KeyfallContext* board, int row) {
        KeyfallContext::TileList tiles;
        board->blocksWithRow(row, tiles);
        for (BlockSprite* t : tiles) {
            if (t->canTap() && !t->isTaped()) return t;
        }
        return nullptr;
    }
    static BlockSprite* tileAt(const KeyfallContext* board, int row, int column) {
        for (BlockSprite* t : board->getBlocks()) {
            if (t->getY() == row && t->getX() == column) return t;
        }
        return nullptr;
    }
    // Taps the dark tile of the current row at its centre.
    void tapCurrent(KeyfallContext* board) {
        BlockSprite* tile = darkTile(board, board->getCurrentRow());
        ASSERT_NE(tile, nullptr);
        tapAt(centreOf(board, tile));
    }

    // Taps the dark tile that leaves the screen next: of those still to be tapped whose centre
    // is on the screen, the lowest in the board's own coordinates (at the bottom of the screen
    // on an upright board, at the top on a turned one). False when there is none.
    bool tapNextToLeave(const KeyfallContext* board) {
        const float height = mv::Director::getInstance()->getVisibleSize().height;
        const BlockSprite* best = nullptr;
        float bestY = 0.f;
        for (const BlockSprite* t : board->getBlocks()) {
            if (!t->canTap() || t->isTaped() || t->isCheckDrag()) continue;
            const float screenY = centreOf(board, t).y;
            if (screenY < 0.f || screenY > height) continue;
            const mv::AffineTransform toBoard = board->getBlockLayer()->getNodeToParentTransform();
            const float y = toBoard.apply(t->getPosition()).y;
            if (!best || y < bestY) {
                best = t;
                bestY = y;
            }
        }
        if (!best) return false;
        tapAt(centreOf(board, best));
        return true;
    }
    // Fails the game, waits out the game-over delay and takes the continue its dialog offers;
    // the board then waits for its start tile.
    void failAndContinue(KeyfallContext* board) {
        board->gameOver(GAME_RESULT_FAIL);
        runFor(1.4f);
        ASSERT_TRUE(board->isContinueOffered());
        gc_->continueGame(1);
        ASSERT_EQ(board->getGameState(), GAME_STATE_READY);
    }
    // n frames of play with the tile that leaves next tapped before each frame.
    void playFrames(const KeyfallContext* board, int n) {
        for (int i = 0; i < n; ++i) {
            tapNextToLeave(board);
            frames(1);
        }
    }

    // The last tile of the current row that may not be tapped, or null.
    static BlockSprite* lightTileOfCurrentRow(const KeyfallContext* board) {
        BlockSprite* light = nullptr;
        for (BlockSprite* t : board->tilesOfRow(board->getCurrentRow())) {
            if (!t->canTap()) light = t;
        }
        return light;
    }

    // A point on the screen that is a wrong tap: inside a tile that may not be tapped (and was
    // not tapped in error yet) and out of reach of every dark tile's generous hit area; `tile`
    // gets the tile under it, `colouredOnly` asks for a coloured one. False when there is none.
    static bool wrongTapPoint(const KeyfallContext* board, mv::Vec2* point,
                              BlockSprite** tile = nullptr, bool colouredOnly = false) {
        const mv::Size s = board->getTileSize();
        const float height = mv::Director::getInstance()->getVisibleSize().height;
        const auto reachesDark = [&](const mv::Vec2& p) {
            for (const BlockSprite* d : board->getBlocks()) {
                if (!d->canTap() || d->isTaped()) continue;
                const mv::Vec2 o = worldOrigin(board, d) - mv::Vec2(s.width / 2, s.height / 2);
                if (mv::Rect(o, s * 2.f).containsPoint(p)) return true;
            }
            return false;
        };
        const mv::Color4F white(1, 1, 1, 1), clear(0, 0, 0, 0);
        for (BlockSprite* t : board->getBlocks()) {
            if (t->canTap() || t->isTapedError()) continue;
            if (colouredOnly && (t->getBlockColor() == white || t->getBlockColor() == clear))
                continue;
            const mv::Vec2 o = worldOrigin(board, t);
            for (float fx : {0.05f, 0.5f, 0.95f}) {
                for (float fy : {0.05f, 0.5f, 0.95f}) {
                    const mv::Vec2 p = o + mv::Vec2(fx * s.width, fy * s.height);
                    if (p.y < 10.f || p.y > height - 10.f || reachesDark(p)) continue;
                    *point = p;
                    if (tile) *tile = t;
                    return true;
                }
            }
        }
        return false;
    }

    GameController* gc_ = nullptr;
};

}  // namespace board_test
