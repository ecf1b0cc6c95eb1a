// What a wrong tile (a light one tapped during play) does in every mode: most end the game, with
// a continue offered (the scrolling modes and Relay) or without (the other tap-advance modes);
// Heartbeat and Candlelight count it their own way and play on.

#include "board_env.h"

#include "modes/ImplementContext_Heart.h"

namespace board_test {
namespace {

// A tile on screen that may not be tapped and has not been tapped in error yet, or null.
BlockSprite* lightTileOnScreen(const KeyfallContext* board) {
    const mv::Size window = mv::Director::getInstance()->getVisibleSize();
    const mv::Size& s = board->getTileSize();
    for (BlockSprite* t : board->getBlocks()) {
        if (t->canTap() || t->isTapedError()) continue;
        const mv::Vec2 centre = board->getBlockLayer()->convertToWorldSpace(
            t->getPosition() + mv::Vec2(s.width / 2, s.height / 2));
        if (centre.y > 0.f && centre.y < window.height) return t;
    }
    return nullptr;
}

TEST_F(BoardTest, AWrongTileEndsTheGameAsItsModeSays) {
    const struct {
        const char* id;
        GAME_RESULT result;  // GAME_RESULT_NONE: the game goes on
    } cases[] = {
        {"classic_5", GAME_RESULT_END},
        {"limit_3", GAME_RESULT_END},
        {"racing", GAME_RESULT_END},
        {"relay_4", GAME_RESULT_FAIL},
        {"arcade", GAME_RESULT_FAIL},
        {"rush", GAME_RESULT_FAIL},
        {"variable_speed_2", GAME_RESULT_FAIL},
        {"flash", GAME_RESULT_FAIL},
        {"bomb", GAME_RESULT_FAIL},
        {"bilayer", GAME_RESULT_FAIL},
        {"shaky_2", GAME_RESULT_FAIL},
        {"shift", GAME_RESULT_FAIL},
        {"color_2", GAME_RESULT_FAIL},
        {"overthrow", GAME_RESULT_FAIL},
        {"reverse", GAME_RESULT_FAIL},
        {"twins_2", GAME_RESULT_FAIL},
        {"many_key_6", GAME_RESULT_FAIL},
        {"cloudy", GAME_RESULT_FAIL},
        {"variation", GAME_RESULT_FAIL},
        {"heartbeat", GAME_RESULT_NONE},
        {"candlelight", GAME_RESULT_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        KeyfallContext* board = play(c.id);
        ASSERT_NE(board, nullptr);
        tapCurrent(board);
        frames(1);
        ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);
        BlockSprite* light = lightTileOnScreen(board);
        ASSERT_NE(light, nullptr);
        const int taps = board->getTapCount();
        board->tap(light);
        EXPECT_TRUE(light->isTapedError());
        EXPECT_EQ(board->getTapCount(), taps);
        if (c.result == GAME_RESULT_NONE) {
            EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
        } else {
            EXPECT_EQ(board->getGameState(), GAME_STATE_OVER);
            EXPECT_EQ(board->getGameResult(), c.result);
        }
        if (auto* heart = dynamic_cast<ImplementContext_Heart*>(board)) {
            EXPECT_EQ(heart->getHearts(),
                      ImplementContext_Heart::kStartHearts + 1 - ImplementContext_Heart::kLoss);
        }
    }
}

}  // namespace
}  // namespace board_test
