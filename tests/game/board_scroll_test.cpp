// The scrolling board (Arcade and Rush stand on it unchanged): speed and movement per frame,
// misses, recycling, the continue with its slow restart, and a finished game staying finished.

#include "board_env.h"

#include <cmath>

#include "board/MoveContext.h"
#include "board/UI_Game.h"
#include "modes/ImplementContext_Arcade.h"
#include "modes/ImplementContext_Rush.h"

namespace board_test {
namespace {

// A scrolling board that lives through its misses (it only counts them) and can be given rows
// of light tiles only, or a timed event that ends the game.
class ProbeBoard : public MoveContext {
public:
    static ProbeBoard* create(const std::string& gameId) { return createBoard<ProbeBoard>(gameId); }
    using KeyfallContext::resetRow;
    void resetRow(TileList& row) override {
        if (!lightRows) return MoveContext::resetRow(row);
        for (BlockSprite* t : row) t->reset(false, mv::Color4F(1.f, 1.f, 1.f, 1.f));
    }
    void drag() override { ++drags; }
    void doingForTime() override {
        if (endOnTime) gameOver(GAME_RESULT_FAIL);
    }
    void setTimeInterval(float seconds) { timeInterval = seconds; }
    bool init(const std::string& id) override {
        if (!MoveContext::init(id)) return false;
        if (nextGrid > 0) setGrid(nextGrid, nextGrid);
        return true;
    }
    static int nextGrid;  // columns and rows of the next probe; 0 keeps 4 x 4

    bool lightRows = false;
    bool endOnTime = false;
    int drags = 0;

protected:
    ProbeBoard() = default;
    friend class KeyfallContext;
};

int ProbeBoard::nextGrid = 0;

class ScrollTest : public BoardTest {
protected:
    MoveContext* playScrolling(const std::string& id) {
        return dynamic_cast<MoveContext*>(play(id));
    }

    // A probe board on the screen, ready; lightRows before the layout.
    ProbeBoard* probe(bool lightRows = false, int grid = 0) {
        ProbeBoard::nextGrid = grid;
        mv::Director::getInstance()->reset();
        UIManage::getInstance()->cleanAllUI();
        gc_->setGame("arcade");
        mv::Scene* scene = mv::Scene::create();
        ProbeBoard* board = ProbeBoard::create("arcade");
        board->lightRows = lightRows;
        scene->addChild(board);
        mv::Director::getInstance()->runWithScene(scene);
        board->readyGame();
        return board;
    }

    // Fails the game and waits out the game-over delay, so the dialog offers the continue.
    void failAndWaitForDialog(MoveContext* board) {
        board->gameOver(GAME_RESULT_FAIL);
        runFor(1.4f);
        ASSERT_TRUE(board->isContinueOffered());
    }
};

TEST_F(ScrollTest, SpeedGrowsEachFrameAndTheLayerMovesByTheSumOfTheSpeeds) {
    const struct {
        const char* id;
        float start, after1000;
        const char* startText;
    } cases[] = {{"arcade", 27.f, 35.f, "0"}, {"rush", 42.f, 50.f, "4.20/s"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        MoveContext* board = playScrolling(c.id);
        ASSERT_NE(board, nullptr);
        frames(20);  // the ready board stands still
        EXPECT_FLOAT_EQ(board->getSpeed(), c.start);
        EXPECT_FLOAT_EQ(board->getBlockLayer()->getPositionY(), 0.f);
        EXPECT_EQ(board->getScoreStr(), c.startText);

        double sum = 0.0;
        for (int i = 0; i < 1000; ++i) {
            tapNextToLeave(board);
            frames(1);
            ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING) << "frame " << i;
            sum += board->getSpeed();
        }
        // One frame either way: the speed is a float sum.
        EXPECT_NEAR(board->getSpeed(), c.after1000, 0.009f);
        EXPECT_NEAR(board->getBlockLayer()->getPositionY(), -sum, 1.0);
        EXPECT_FLOAT_EQ(board->getBlockLayer()->getPositionX(), 0.f);
        // Every row that went by came back at the top as a fresh row.
        EXPECT_NEAR(board->getRowsPassed(), sum / board->getTileSize().height, 2.0);
    }
}

TEST_F(ScrollTest, RushScoresItsSpeedPerSecondAndALightTapFailsBothModes) {
    for (const char* id : {"arcade", "rush"}) {
        SCOPED_TRACE(id);
        MoveContext* board = playScrolling(id);
        ASSERT_NE(board, nullptr);
        playFrames(board, 100);
        ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);
        // A light tile of the row that leaves next.
        BlockSprite* light = nullptr;
        for (BlockSprite* t : board->getBlocks()) {
            const float y = centreOf(board, t).y;
            if (!t->canTap() && y > board->getTileSize().height &&
                y < 2 * board->getTileSize().height)
                light = t;
        }
        ASSERT_NE(light, nullptr);
        const float speed = board->getSpeed();
        const int taps = board->getTapCount();
        tapAt(centreOf(board, light));
        EXPECT_EQ(board->getGameState(), GAME_STATE_OVER);
        EXPECT_EQ(board->getGameResult(), GAME_RESULT_FAIL);
        EXPECT_TRUE(light->isTapedError());
        if (std::string(id) == "rush") {
            EXPECT_FLOAT_EQ(board->getScore(), speed / 10.f);
            char text[32];
            snprintf(text, sizeof text, "%.2f/s", speed / 10.f);
            EXPECT_EQ(board->getScoreStr(), text);
        } else {
            EXPECT_FLOAT_EQ(board->getScore(), static_cast<float>(taps));
        }
    }
}

TEST_F(ScrollTest, AnUntappedTileFailsOnceWhollyBelowTheEdgeBlinksAndTheBoardSlidesBack) {
    MoveContext* board = playScrolling("arcade");
    ASSERT_NE(board, nullptr);
    const float th = board->getTileSize().height;
    const int firstRow = board->nextIndex(board->getCurrentRow(), 1);
    tapCurrent(board);  // the start tile only
    BlockSprite* missed = darkTile(board, firstRow);
    ASSERT_NE(missed, nullptr);

    int belowAt = -1, overAt = -1;
    float failY =
        0.f;  // where the layer stood when the miss was seen (the slide starts that frame)
    for (int frame = 0; frame < 400 && overAt < 0; ++frame) {
        failY = board->getBlockLayer()->getPositionY();
        frames(1);
        if (belowAt < 0 && board->boardY(missed) < -th) belowAt = frame;
        if (board->getGameState() == GAME_STATE_OVER) overAt = frame;
    }
    ASSERT_GE(belowAt, 0);
    ASSERT_GE(overAt, 0);
    EXPECT_LE(std::abs(overAt - belowAt), 1);
    EXPECT_EQ(board->getGameResult(), GAME_RESULT_FAIL);
    EXPECT_TRUE(missed->isCheckDrag());
    const float speed = board->getSpeed();

    // The board slides back up one row in 0.1 s and stays there; the tile blinks after 0.2 s.
    frames(6);
    EXPECT_NEAR(board->getBlockLayer()->getPositionY(), failY + th, 0.5f);
    EXPECT_FLOAT_EQ(board->getSpeed(), speed);
    bool blinked = false;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        blinked = blinked || !missed->isVisible();
    }
    EXPECT_TRUE(blinked);
    EXPECT_NEAR(board->getBlockLayer()->getPositionY(), failY + th, 0.5f);
}

TEST_F(ScrollTest, AMissedRowIsReportedOnceAndThenRecycled) {
    ProbeBoard* board = probe();
    const int firstRow = board->nextIndex(board->getCurrentRow(), 1);
    tapCurrent(board);
    BlockSprite* missed = darkTile(board, firstRow);
    ASSERT_NE(missed, nullptr);
    int rowsBefore = -1;
    for (int i = 0; i < 200 && board->getBottomRow() != board->nextIndex(firstRow, 1); ++i) {
        frames(1);
        if (board->drags == 1 && rowsBefore < 0) rowsBefore = board->getRowsPassed();
    }
    // The probe survives its misses, so later rows are missed too; the first one only once.
    EXPECT_EQ(board->drags, 1);
    EXPECT_EQ(board->getBottomRow(), board->nextIndex(firstRow, 1));
    EXPECT_EQ(board->getRowsPassed(), rowsBefore + 1);
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
}

TEST_F(ScrollTest, AFastBoardRecyclesEveryRowThatLeftInOneFrame) {
    const struct {
        float tilesPerFrame;
        int recycled;
    } cases[] = {{0.5f, 0}, {2.5f, 2}, {20.f, 7}};  // never more than the board's rows
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tilesPerFrame);
        ProbeBoard* board = probe(/*lightRows=*/true);
        tapCurrent(board);
        board->setSpeed(c.tilesPerFrame * board->getTileSize().height);
        frames(1);
        EXPECT_EQ(board->getRowsPassed(), c.recycled);
        EXPECT_EQ(board->getBottomRow(), board->nextIndex(1, c.recycled));
    }
}

TEST_F(ScrollTest, LargerGridsScrollMissAndRecycleThroughTheSameCode) {
    for (int grid : {5, 6}) {
        SCOPED_TRACE(grid);
        ProbeBoard* board = probe(false, grid);
        ASSERT_EQ(board->getRowCount(), grid + 3);
        ASSERT_EQ(board->getBlocks().size(), static_cast<size_t>(grid * (grid + 3)));
        EXPECT_FLOAT_EQ(board->getTileSize().height * grid,
                        mv::Director::getInstance()->getVisibleSize().height);
        playFrames(board, 300);
        EXPECT_EQ(board->drags, 0);
        EXPECT_GT(board->getRowsPassed(), 2 * board->getRowCount());
        for (int row = 1; row <= board->getRowCount(); ++row) {
            int dark = 0;
            for (const BlockSprite* t : board->tilesOfRow(row)) dark += t->canTap();
            EXPECT_LE(dark, 1) << "row " << row;
            EXPECT_EQ(board->tilesOfRow(row).size(), static_cast<size_t>(grid));
        }
        frames(240);  // no more taps: a dark tile from above the screen comes down and is missed
        EXPECT_GE(board->drags, 1);
    }
}

TEST_F(ScrollTest, AContinueRestartsAt27AndClimbsBackIn300Frames) {
    const struct {
        float failSpeed;
        float after300;
    } cases[] = {
        {57.f, 57.f},
        // Below the start speed: one step down, then the normal acceleration.
        {20.f, 27.f - 7.f / 300 + 299 * MoveContext::kAcceleration},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failSpeed);
        MoveContext* board = playScrolling("arcade");
        ASSERT_NE(board, nullptr);
        playFrames(board, 5);
        board->setSpeed(c.failSpeed);
        failAndWaitForDialog(board);
        gc_->continueGame(1);
        ASSERT_EQ(board->getGameState(), GAME_STATE_READY);
        EXPECT_FLOAT_EQ(board->getSpeed(), 27.f);
        frames(30);  // nothing moves before the start tile is tapped
        EXPECT_FLOAT_EQ(board->getSpeed(), 27.f);
        playFrames(board, 300);
        ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);
        EXPECT_NEAR(board->getSpeed(), c.after300, 0.01f);
        const float climbed = board->getSpeed();
        frames(1);
        EXPECT_NEAR(board->getSpeed(), climbed + MoveContext::kAcceleration, 1e-4f);
    }
}

TEST_F(ScrollTest, AContinueIsTakenOnlyFromTheGameOverDialog) {
    MoveContext* board = playScrolling("arcade");
    ASSERT_NE(board, nullptr);
    playFrames(board, 30);
    board->setSpeed(50.f);
    board->continueGame();  // during play
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    EXPECT_FLOAT_EQ(board->getSpeed(), 50.f);

    board->gameOver(GAME_RESULT_FAIL);
    runFor(0.5f);
    board->continueGame();  // during the game-over delay
    EXPECT_EQ(board->getGameState(), GAME_STATE_OVER);
    EXPECT_FLOAT_EQ(board->getSpeed(), 50.f);

    runFor(1.0f);
    ASSERT_TRUE(board->isContinueOffered());
    board->continueGame();
    ASSERT_EQ(board->getGameState(), GAME_STATE_READY);
    const int row = board->getCurrentRow();
    board->continueGame();  // a repeated one
    EXPECT_EQ(board->getGameState(), GAME_STATE_READY);
    EXPECT_EQ(board->getCurrentRow(), row);
    EXPECT_FLOAT_EQ(board->getResumeSpeed(), 50.f);
}

TEST_F(ScrollTest, TheRestartTileIsAlwaysFoundNearestTheMiddleOfItsBand) {
    // Layer offsets in tile heights, including ones where float rounding after a long game puts
    // no tile origin inside the band exactly.
    const float offsets[] = {-0.5f, -1.5f, -12345.5f, -0.49999f};
    for (float offset : offsets) {
        SCOPED_TRACE(offset);
        MoveContext* board = playScrolling("arcade");
        ASSERT_NE(board, nullptr);
        const float th = board->getTileSize().height;
        playFrames(board, 3);
        failAndWaitForDialog(board);
        board->getBlockLayer()->setPositionY(offset * th);
        board->continueGame();
        ASSERT_EQ(board->getGameState(), GAME_STATE_READY);
        BlockSprite* start = darkTile(board, board->getCurrentRow());
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->getX(), 3);
        // No column-3 tile lies nearer the middle of the band (one tile height up).
        const float distance = std::fabs(worldOrigin(board, start).y - th);
        for (const BlockSprite* t : board->getBlocks()) {
            if (t->getX() == 3) {
                EXPECT_GE(std::fabs(worldOrigin(board, t).y - th), distance - 1e-3f);
            }
        }
    }
}

TEST_F(ScrollTest, AGameThatEndsInTheTimerStepNeverMovesOnOrResumes) {
    ProbeBoard* board = probe();
    board->endOnTime = true;
    board->setTimeInterval(0.5f);
    tapCurrent(board);
    ASSERT_TRUE(runUntilOver(board, 1.f));
    const float y = board->getBlockLayer()->getPositionY();
    const float speed = board->getSpeed();
    // The frame that ended the game moved nothing more, and a pause ending later does not
    // bring it back.
    board->resumePlay();
    EXPECT_EQ(board->getGameState(), GAME_STATE_OVER);
    board->update(kFrame);
    EXPECT_FLOAT_EQ(board->getBlockLayer()->getPositionY(), y);
    EXPECT_FLOAT_EQ(board->getSpeed(), speed);
    EXPECT_EQ(board->drags, 0);
}

TEST_F(ScrollTest, AnAngleCountsAsUpsideDownWhateverItsForm) {
    const struct {
        float degrees;
        bool upsideDown;
    } cases[] = {{180.f, true}, {179.9999f, true}, {-180.f, true}, {540.f, true}, {-540.f, true},
                 {0.f, false},  {360.f, false},    {90.f, false},  {179.f, false}};
    for (const auto& c : cases)
        EXPECT_EQ(KeyfallContext::isUpsideDown(c.degrees), c.upsideDown) << c.degrees;
}

TEST_F(ScrollTest, APauseStopsTheBoardAndOnlyItsEndResumesIt) {
    ProbeBoard* board = probe();
    tapCurrent(board);
    frames(3);
    board->pausePlay();
    ASSERT_EQ(board->getGameState(), GAME_STATE_PAUSE);
    const float y = board->getBlockLayer()->getPositionY();
    frames(10);
    EXPECT_FLOAT_EQ(board->getBlockLayer()->getPositionY(), y);
    board->resumePlay();
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    frames(1);
    EXPECT_LT(board->getBlockLayer()->getPositionY(), y);
}

}  // namespace
}  // namespace board_test
