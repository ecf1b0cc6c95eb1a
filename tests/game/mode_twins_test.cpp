// Twins on the real controller: two dark tiles a row, one in each half, placed free or mirrored
// by the catalogue "value"; a row done only with both tapped; the continue on a column-1 pair.

#include "board_env.h"

#include <set>
#include <utility>

#include "modes/ImplementContext_Shuangjiao.h"

namespace board_test {
namespace {

class TwinsTest : public BoardTest {
protected:
    ImplementContext_Shuangjiao* start(const char* id) {
        auto* board = dynamic_cast<ImplementContext_Shuangjiao*>(play(id));
        EXPECT_NE(board, nullptr);
        return board;
    }
    // The columns of a row's dark tiles (tapped or not).
    static std::vector<int> darkColumns(const KeyfallContext* board, int row) {
        KeyfallContext::TileList tiles;
        board->blocksWithRow(row, tiles);
        std::vector<int> out;
        for (const BlockSprite* t : tiles) {
            if (t->canTap()) out.push_back(t->getX());
        }
        return out;
    }
};

TEST_F(TwinsTest, EveryRowHoldsAPairOneInEachHalfAsTheValueSays) {
    const struct {
        const char* id;
        std::set<std::pair<int, int>> pairs;
    } cases[] = {
        {"twins_2", {{1, 3}, {2, 4}}},
        {"twins_1", {{1, 3}, {2, 4}, {1, 4}, {2, 3}}},
        {"twins_0", {{1, 3}, {2, 4}, {1, 4}, {2, 3}}},  // a damaged value plays as free halves
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        mv::takeLogLines();
        ImplementContext_Shuangjiao* board = start(c.id);
        ASSERT_NE(board, nullptr);
        // The very first row already carries a pair.
        EXPECT_EQ(darkColumns(board, board->getCurrentRow()).size(), 2u);
        std::set<std::pair<int, int>> seen;
        tapCurrent(board);
        for (int frame = 0; frame < 900; ++frame) {
            if (frame % 10 == 0) {
                for (int row = 1; row <= board->getRowCount(); ++row) {
                    const std::vector<int> columns = darkColumns(board, row);
                    if (columns.empty()) continue;  // row 1, light until it is first recycled
                    ASSERT_EQ(columns.size(), 2u) << "row " << row;
                    EXPECT_TRUE(c.pairs.count({columns[0], columns[1]}))
                        << columns[0] << "," << columns[1];
                    seen.insert({columns[0], columns[1]});
                }
            }
            tapNextToLeave(board);
            frames(1);
            ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING) << "frame " << frame;
        }
        EXPECT_EQ(seen, c.pairs);
        EXPECT_EQ(board->getScore(), static_cast<float>(board->getTapCount()));
        int said = 0;
        for (const std::string& line : mv::takeLogLines())
            said += line.find("Twins: game") != std::string::npos;
        EXPECT_EQ(said, std::string(c.id) == "twins_0" ? 1 : 0);
    }
}

TEST_F(TwinsTest, ARowIsDoneOnlyWithBothTilesAndAnUntappedTwinFails) {
    ImplementContext_Shuangjiao* board = start("twins_1");
    ASSERT_NE(board, nullptr);
    KeyfallContext::TileList startRow;
    board->blocksWithRow(board->getCurrentRow(), startRow);
    // Either tile of the pair starts the game; the row is still pending after it.
    tapCurrent(board);
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    EXPECT_FALSE(board->canPass(startRow));
    tapCurrent(board);
    EXPECT_TRUE(board->canPass(startRow));
    EXPECT_EQ(board->getTapCount(), 2);

    // Only the left tile of the next row: the right one leaves untapped and fails the game.
    const int next = board->nextIndex(board->getCurrentRow(), 1);
    BlockSprite* left = darkTile(board, next);
    ASSERT_NE(left, nullptr);
    tapAt(centreOf(board, left));
    ASSERT_TRUE(left->isTaped());
    BlockSprite* right = darkTile(board, next);
    ASSERT_NE(right, nullptr);
    EXPECT_GT(right->getX(), 2);
    ASSERT_TRUE(runUntilOver(board, 5.f));
    EXPECT_EQ(board->getGameResult(), GAME_RESULT_FAIL);
    EXPECT_TRUE(right->isCheckDrag());

    // And a light tile fails it too.
    board = start("twins_2");
    ASSERT_NE(board, nullptr);
    tapCurrent(board);
    mv::Vec2 point;
    BlockSprite* light = nullptr;
    ASSERT_TRUE(wrongTapPoint(board, &point, &light));
    tapAt(point);
    EXPECT_TRUE(light->isTapedError());
    EXPECT_EQ(board->getGameResult(), GAME_RESULT_FAIL);
}

TEST_F(TwinsTest, AContinueRestartsOnAColumn1And3PairAndClimbsBackFrom27) {
    ImplementContext_Shuangjiao* board = start("twins_1");
    ASSERT_NE(board, nullptr);
    tapCurrent(board);
    playFrames(board, 120);
    ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    board->setSpeed(57.f);
    ASSERT_NO_FATAL_FAILURE(failAndContinue(board));

    EXPECT_EQ(darkColumns(board, board->getCurrentRow()), (std::vector<int>{1, 3}));
    BlockSprite* restart = darkTile(board, board->getCurrentRow());
    ASSERT_NE(restart, nullptr);
    const float th = board->getTileSize().height;
    const float startY = worldOrigin(board, restart).y;
    EXPECT_NEAR(startY, th, 0.5f * th);
    for (const BlockSprite* t : board->getBlocks()) {
        if (worldOrigin(board, t).y < startY - 1.f) {
            EXPECT_FALSE(t->canTap()) << "row " << t->getY();
        }
    }
    // The rows above hold fresh pairs.
    for (int row = 1; row <= board->getRowCount(); ++row) {
        KeyfallContext::TileList tiles;
        board->blocksWithRow(row, tiles);
        if (worldOrigin(board, tiles.front()).y <= startY + 1.f) continue;
        EXPECT_EQ(darkColumns(board, row).size(), 2u) << "row " << row;
    }
    EXPECT_FLOAT_EQ(board->getSpeed(), 27.f);

    runFor(1.0f);  // the dialog closes; nothing moves before the start tile
    EXPECT_FLOAT_EQ(board->getSpeed(), 27.f);
    tapAt(centreOf(board, restart));
    ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    tapCurrent(board);  // its twin
    playFrames(board, 300);
    ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    EXPECT_NEAR(board->getSpeed(), 57.f, 0.01f);
}

}  // namespace
}  // namespace board_test
