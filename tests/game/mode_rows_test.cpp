// The modes that change what a row holds: Variation lays a row out again under the player's
// finger, Bomb puts bombs in place of dark tiles, Bilayer covers a dark tile with glass that
// needs two taps, and Many keys plays a larger grid.

#include "board_env.h"

#include <set>

#include "board/TileColors.h"
#include "board/UI_Game.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "modes/ImplementContext_Bilayer.h"
#include "modes/ImplementContext_Bomb.h"
#include "modes/ImplementContext_Many_key.h"
#include "modes/ImplementContext_Variation.h"

namespace board_test {
namespace {

class RowsTest : public BoardTest {
protected:
    // The lowest tile that must still be tapped whose centre is on the screen (the one
    // tapNextToLeave taps), or null.
    BlockSprite* nextToLeave(const KeyfallContext* board) {
        const float height = mv::Director::getInstance()->getVisibleSize().height;
        BlockSprite* best = nullptr;
        for (BlockSprite* t : board->getBlocks()) {
            if (!t->canTap() || t->isTaped() || t->isCheckDrag()) continue;
            const float y = centreOf(board, t).y;
            if (y < 0.f || y > height) continue;
            if (!best || y < centreOf(board, best).y) best = t;
        }
        return best;
    }
    // n frames of play in which a dark tile is tapped only once it is low on the screen, so the
    // rows above still wait for their taps.
    void playLazily(const KeyfallContext* board, int n) {
        for (int i = 0; i < n; ++i) {
            BlockSprite* next = nextToLeave(board);
            if (next && centreOf(board, next).y < board->getTileSize().height)
                tapAt(centreOf(board, next));
            frames(1);
        }
    }
    static int darkColumn(const KeyfallContext* board, int row) {
        for (const BlockSprite* t : board->tilesOfRow(row)) {
            if (t->canTap()) return t->getX();
        }
        return 0;
    }
    int notesSince() {
        int notes = 0;
        for (const mv::SoundStart& s : audio_->takeStarts()) {
            if (s.path.find("Piano_mp3/") != std::string::npos) ++notes;
        }
        return notes;
    }
    // Fails the game and waits out the game-over delay, so the dialog offers the continue.
    void failAndWaitForDialog(KeyfallContext* board) {
        board->gameOver(GAME_RESULT_FAIL);
        runFor(1.4f);
        ASSERT_TRUE(board->isContinueOffered());
    }
};

// ---- Variation ----

TEST_F(RowsTest, VariationMovesTheRowAboveToAnotherColumnOnTheFirstTapAfterEightSeconds) {
    auto* board = dynamic_cast<ImplementContext_Variation*>(play("variation"));
    ASSERT_NE(board, nullptr);
    const std::string tip = gc_->getTidForKey("tip_variatipn");
    mv::Text* hint = board->getHud()->getHintText();
    tapCurrent(board);
    int hintAt = -1, dueAt = -1;
    for (int f = 1; f <= 600 && dueAt < 0; ++f) {
        playLazily(board, 1);
        if (hintAt < 0 && hint->getString() == tip) hintAt = f;
        if (board->isVariationPending()) dueAt = f;
    }
    EXPECT_NEAR(hintAt, 390, 1);
    ASSERT_NEAR(dueAt, 480, 1);
    // Due, it waits for the next correct tap, however long that takes.
    playLazily(board, 5);
    ASSERT_TRUE(board->isVariationPending());

    BlockSprite* tapped = nextToLeave(board);
    ASSERT_NE(tapped, nullptr);
    const int above = board->nextIndex(tapped->getY(), 1);
    const int before = darkColumn(board, above);
    ASSERT_NE(before, 0);
    tapAt(centreOf(board, tapped));
    EXPECT_TRUE(tapped->isTaped());
    EXPECT_FALSE(board->isVariationPending());
    const int after = darkColumn(board, above);
    EXPECT_NE(after, 0);
    EXPECT_NE(after, before);
    EXPECT_NE(after, tapped->getX());
    BlockSprite* moved = tileAt(board, above, after);
    EXPECT_FALSE(moved->isTaped());
    EXPECT_FLOAT_EQ(moved->getPositionX(), (after - 1) * board->getTileSize().width);
}

TEST_F(RowsTest, EveryVariationJumpsEvenWhenTheRowAboveWasTappedAlready) {
    auto* board = dynamic_cast<ImplementContext_Variation*>(play("variation"));
    ASSERT_NE(board, nullptr);
    tapCurrent(board);
    for (int i = 0; i < 60; ++i) {
        SCOPED_TRACE(i);
        // Until a dark tile waits on the screen with the next row's dark tile above it, also
        // on the screen.
        const float height = mv::Director::getInstance()->getVisibleSize().height;
        BlockSprite* tapped = nullptr;
        BlockSprite* aboveTile = nullptr;
        for (int f = 0; f < 300 && !aboveTile; ++f) {
            playLazily(board, 1);
            ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);
            tapped = nextToLeave(board);
            if (!tapped) continue;
            const int row = board->nextIndex(tapped->getY(), 1);
            BlockSprite* candidate = tileAt(board, row, darkColumn(board, row));
            if (candidate && !candidate->isTaped() && centreOf(board, candidate).y < height)
                aboveTile = candidate;
        }
        ASSERT_NE(aboveTile, nullptr);
        const int above = aboveTile->getY();
        // Every other round the player has already cleared the row above.
        const bool aboveCleared = i % 2 == 1;
        if (aboveCleared) {
            // High in the tile: its centre may lie on the edge of the lower tile's hit area.
            const mv::Size& size = board->getTileSize();
            tapAt(worldOrigin(board, aboveTile) + mv::Vec2(size.width / 2, size.height * 0.8f));
            ASSERT_TRUE(aboveTile->isTaped());
        }
        const int before = aboveTile->getX();
        const int higher = darkColumn(board, board->nextIndex(above, 1));
        const int taps = board->getTapCount();
        board->doingForTime();
        tapAt(centreOf(board, tapped));
        ASSERT_EQ(board->getTapCount(), taps + 1);
        const int after = darkColumn(board, above);
        EXPECT_NE(after, before);
        // Like any new row, never in the column of the dark tile below or above it.
        EXPECT_NE(after, tapped->getX());
        EXPECT_NE(after, higher);
        // Cleared or not, the row waits for its new dark tile.
        EXPECT_FALSE(tileAt(board, above, after)->isTaped());
        EXPECT_FALSE(aboveTile->canTap());
    }
}

// ---- Bomb ----

TEST_F(RowsTest, BombRowsPassWithoutPenaltyAndRowOneNeverHoldsABomb) {
    auto* board = dynamic_cast<ImplementContext_Bomb*>(play("bomb"));
    ASSERT_NE(board, nullptr);
    tapCurrent(board);
    int rows = 0, bombRows = 0;
    for (int f = 0; f < 1500; ++f) {
        const int bottom = board->getBottomRow();
        bool bombBelow = false;
        for (const BlockSprite* t : board->tilesOfRow(bottom))
            bombBelow = bombBelow || ImplementContext_Bomb::isBomb(t);
        playFrames(board, 1);
        ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING) << "frame " << f;
        if (board->getBottomRow() != bottom) {
            ++rows;
            bombRows += bombBelow;
        }
        for (const BlockSprite* t : board->getBlocks()) {
            if (!ImplementContext_Bomb::isBomb(t)) continue;
            ASSERT_NE(t->getY(), 1);
            ASSERT_FALSE(t->canTap());
            ASSERT_FALSE(board->needsTap(t));
            ASSERT_TRUE(t->getImage()->isVisible());
            ASSERT_EQ(t->getImage()->getName(), ImplementContext_Bomb::kBombName);
            ASSERT_FALSE(tile_colors::isWhite(t->getBlockColor()));
        }
    }
    // About one row in five (never row 1 of the seven): a bomb that went by untouched.
    EXPECT_GT(rows, 60);
    EXPECT_GE(bombRows, 4);
    EXPECT_LE(bombRows, rows * 2 / 5);
    for (const BlockSprite* t : board->getBlocks()) EXPECT_FALSE(t->isCheckDrag());
}

TEST_F(RowsTest, TappingABombFailsTheGame) {
    auto* board = dynamic_cast<ImplementContext_Bomb*>(play("bomb"));
    ASSERT_NE(board, nullptr);
    tapCurrent(board);
    // The bombs are the only coloured tiles that may not be tapped.
    BlockSprite* bomb = nullptr;
    mv::Vec2 point;
    for (int f = 0; f < 3000 && !bomb; ++f) {
        playFrames(board, 1);
        ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);
        if (!wrongTapPoint(board, &point, &bomb, /*colouredOnly=*/true)) bomb = nullptr;
    }
    ASSERT_NE(bomb, nullptr);
    ASSERT_TRUE(ImplementContext_Bomb::isBomb(bomb));
    const int taps = board->getTapCount();
    audio_->takeStarts();
    tapAt(point);
    EXPECT_EQ(board->getGameState(), GAME_STATE_OVER);
    EXPECT_EQ(board->getGameResult(), GAME_RESULT_FAIL);
    EXPECT_TRUE(bomb->isTapedError());
    EXPECT_EQ(bomb->getBlockColor(), BlockSprite::kErrorColor);
    EXPECT_EQ(board->getTapCount(), taps);
    EXPECT_EQ(notesSince(), 0);
}

// ---- Bilayer ----

class GlassTest : public RowsTest {
protected:
    // Plays until a glass tile not yet tapped is the next to leave, on the screen; null if none
    // came.
    BlockSprite* playUntilGlassIsNext(KeyfallContext* board, int maxFrames) {
        for (int f = 0; f < maxFrames; ++f) {
            BlockSprite* next = nextToLeave(board);
            if (next && next->getTapsRequired() == ImplementContext_Bilayer::kGlassTaps &&
                next->getTapsReceived() == 0)
                return next;
            playLazily(board, 1);
            if (board->getGameState() != GAME_STATE_PLAYING) return nullptr;
        }
        return nullptr;
    }
};

TEST_F(GlassTest, GlassNeedsTwoTapsAndTheFirstShattersIt) {
    auto* board = dynamic_cast<ImplementContext_Bilayer*>(play("bilayer"));
    ASSERT_NE(board, nullptr);
    EXPECT_FLOAT_EQ(board->getTimeInterval(), 8.f);
    tapCurrent(board);
    BlockSprite* glass = playUntilGlassIsNext(board, 900);
    ASSERT_NE(glass, nullptr);
    EXPECT_EQ(glass->getImageFrameName(), ImplementContext_Bilayer::kGlassFrame);
    EXPECT_TRUE(glass->getImage()->isVisible());
    EXPECT_EQ(glass->getImage()->getName(), ImplementContext_Bilayer::kGlassName);

    // The first tap counts and plays a note, the pane breaks and the tile waits for more.
    const int taps = board->getTapCount();
    audio_->takeStarts();
    tapAt(centreOf(board, glass));
    EXPECT_EQ(board->getTapCount(), taps + 1);
    EXPECT_GT(notesSince(), 0);
    EXPECT_FALSE(glass->isTaped());
    EXPECT_EQ(glass->getTapsReceived(), 1);
    auto* splinters = dynamic_cast<mv::ParticleSystem*>(
        glass->getChildByName(ImplementContext_Bilayer::kSplintersName));
    ASSERT_NE(splinters, nullptr);
    EXPECT_TRUE(splinters->isAutoRemoveOnFinish());
    EXPECT_EQ(splinters->getPosition(),
              mv::Vec2(board->getTileSize().width / 2, board->getTileSize().height / 2));
    frames(1);
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    runFor(0.15f);
    EXPECT_FALSE(glass->getImage()->isVisible());  // the pane has faded away

    // The second clears it, with a note and no more splinters.
    tapAt(centreOf(board, glass));
    EXPECT_TRUE(glass->isTaped());
    EXPECT_EQ(board->getTapCount(), taps + 2);
    EXPECT_GT(notesSince(), 0);
    int splinterNodes = 0;
    for (const mv::Node* child : glass->getChildren())
        splinterNodes += child->getName() == ImplementContext_Bilayer::kSplintersName;
    EXPECT_LE(splinterNodes, 1);
    playFrames(board, 60);
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
}

TEST_F(GlassTest, OneGlassTilePerIntervalOnTheFirstRowLaidOutAfterIt) {
    auto* board = dynamic_cast<ImplementContext_Bilayer*>(play("bilayer"));
    ASSERT_NE(board, nullptr);
    tapCurrent(board);
    std::set<int> glassRows;  // rowsPassed when a glass tile was laid out
    int glassTiles = 0;
    for (int f = 0; f < 25 * 60; ++f) {
        const bool due = board->isGlassPending();
        const int passed = board->getRowsPassed();
        playFrames(board, 1);
        ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING) << "frame " << f;
        if (board->getRowsPassed() == passed) continue;
        // A row was laid out at the top this frame.
        int glass = 0;
        for (const BlockSprite* t : board->getBlocks()) {
            glass += t->getTapsRequired() == ImplementContext_Bilayer::kGlassTaps &&
                     t->getTapsReceived() == 0 &&
                     board->boardY(t) > mv::Director::getInstance()->getVisibleSize().height;
        }
        if (due) {
            EXPECT_FALSE(board->isGlassPending());
            glassRows.insert(passed);
        }
        glassTiles = std::max(glassTiles, glass);
    }
    // 25 s: three intervals, one glass tile each, never two waiting above the screen at once.
    EXPECT_EQ(glassRows.size(), 3u);
    EXPECT_EQ(glassTiles, 1);
}

TEST_F(GlassTest, AGlassTileWithOneTapIsStillMissed) {
    auto* board = dynamic_cast<ImplementContext_Bilayer*>(play("bilayer"));
    ASSERT_NE(board, nullptr);
    tapCurrent(board);
    BlockSprite* glass = playUntilGlassIsNext(board, 900);
    ASSERT_NE(glass, nullptr);
    tapAt(centreOf(board, glass));
    ASSERT_EQ(glass->getTapsReceived(), 1);
    ASSERT_TRUE(runUntilOver(board, 3.f));
    EXPECT_EQ(board->getGameResult(), GAME_RESULT_FAIL);
    EXPECT_TRUE(glass->isCheckDrag());
    EXPECT_EQ(glass->getBlockColor(), BlockSprite::kErrorColor);
}

// ---- Many keys ----

TEST_F(RowsTest, ManyKeysPlaysItsLargerGridsThroughTheBoard) {
    const struct {
        const char* id;
        int keys;
        size_t tiles;
    } cases[] = {
        {"many_key_5", 5, 40}, {"many_key_6", 6, 54}, {"many_key_3", 3, 18}, {"many_key_8", 8, 88}};
    const mv::Size window = mv::Director::getInstance()->getVisibleSize();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        KeyfallContext* board = play(c.id);
        ASSERT_NE(dynamic_cast<ImplementContext_Many_key*>(board), nullptr);
        ASSERT_EQ(board->getGridSize(), mv::Size(c.keys, c.keys));
        ASSERT_EQ(board->getBlocks().size(), c.tiles);
        EXPECT_EQ(board->getRowCount(), c.keys + 3);
        EXPECT_FLOAT_EQ(board->getTileSize().width, window.width / c.keys);
        EXPECT_FLOAT_EQ(board->getTileSize().height, window.height / c.keys);
        for (const BlockSprite* t : board->getBlocks()) {
            EXPECT_EQ(t->getBlockSize(), board->getTileSize());
            EXPECT_FLOAT_EQ(t->getPositionX(), (t->getX() - 1) * board->getTileSize().width);
        }

        // A touch just inside the grown hit area of the start tile starts the game.
        BlockSprite* start = darkTile(board, board->getCurrentRow());
        ASSERT_NE(start, nullptr);
        tapAt(worldOrigin(board, start) - mv::Vec2(board->getTileSize().width * 0.45f, 0.f));
        ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);

        playFrames(board, 400);
        ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);
        EXPECT_GT(dynamic_cast<MoveContext*>(board)->getRowsPassed(), 2 * board->getRowCount());
        for (int row = 1; row <= board->getRowCount(); ++row) {
            int dark = 0;
            for (const BlockSprite* t : board->tilesOfRow(row)) dark += t->canTap();
            EXPECT_LE(dark, 1) << "row " << row;
        }

        // A continue puts its start tile in column 3 on the second row of the screen.
        failAndWaitForDialog(board);
        gc_->continueGame(1);
        ASSERT_EQ(board->getGameState(), GAME_STATE_READY);
        BlockSprite* restart = darkTile(board, board->getCurrentRow());
        ASSERT_NE(restart, nullptr);
        EXPECT_EQ(restart->getX(), 3);
        EXPECT_NEAR(worldOrigin(board, restart).y, board->getTileSize().height,
                    board->getTileSize().height / 2);
        tapCurrent(board);
        playFrames(board, 120);
        EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);

        // A light tile fails it.
        BlockSprite* light = nullptr;
        mv::Vec2 point;
        ASSERT_TRUE(wrongTapPoint(board, &point, &light));
        tapAt(point);
        EXPECT_EQ(board->getGameResult(), GAME_RESULT_FAIL);
        EXPECT_TRUE(light->isTapedError());
    }
}

TEST_F(RowsTest, ManyKeysWithAValueOutsideThreeToEightPlaysTheStandardBoardAndSaysSoOnce) {
    for (const char* id :
         {"many_key_0", "many_key_2", "many_key_9", "many_key_minus", "many_key_text"}) {
        SCOPED_TRACE(id);
        mv::takeLogLines();
        KeyfallContext* board = play(id);
        ASSERT_NE(dynamic_cast<ImplementContext_Many_key*>(board), nullptr);
        EXPECT_EQ(board->getGridSize(), mv::Size(4, 4));
        EXPECT_EQ(board->getBlocks().size(), 28u);
        tapCurrent(board);
        playFrames(board, 200);
        EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
        EXPECT_GT(dynamic_cast<MoveContext*>(board)->getRowsPassed(), 5);
        int said = 0;
        for (const std::string& line : mv::takeLogLines())
            said += line.find("Many_key") != std::string::npos;
        EXPECT_EQ(said, 1);
    }
}

}  // namespace
}  // namespace board_test
