// Shaky: a shake after 3 s of play, then every 6 to 8 s, play paused during it, the board back
// exactly at rest afterwards; with "value" 2 the waiting dark tiles move to other columns.

#include "board_env.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "board/UI_Game.h"
#include "engine/ui/Text.h"
#include "modes/ImplementContext_Zhendong.h"

namespace board_test {
namespace {

// Plays Shaky boards one frame at a time and turns what it sees into lists of frame numbers, one
// entry for each change of game state, hint opacity or shake flag. The gaps between those entries
// are then checked against times converted at 60 frames a second. Every test gets its board from
// playShaky and taps the start tile before it waits for a shake. While play runs the tests keep
// tapping the tile that leaves next, so that a missed tile does not end the game first.
class ShakyTest : public BoardTest {
protected:
    // The cast gives null when the catalogue entry builds another kind of board, so callers assert
    // on the result before using it.
    ImplementContext_Zhendong* playShaky(const std::string& id) {
        return dynamic_cast<ImplementContext_Zhendong*>(play(id));
    }

    // The waiting dark tile of every row that has one: row id -> column.
    static std::map<int, int> waitingColumns(const KeyfallContext* board) {
        // A row without a waiting dark tile gets no entry, so the size of the map is the number of
        // rows still waiting.
        std::map<int, int> columns;
        for (int row = 1; row <= board->getRowCount(); ++row) {
            if (const BlockSprite* t = darkTile(board, row)) columns[row] = t->getX();
        }
        return columns;
    }
};

TEST_F(ShakyTest, ShakesAfterThreeSecondsThenEverySixToEightAndComesBackExactlyToRest) {
    // Seconds become whole frames at 60 a second: 0.18 s is 10.8, so 11; 0.11 s is 6.6, so 7; 0.13
    // s is 7.8, so 8.
    const struct {
        const char* id;
        int pauseFrames;  // play stops for the shake (0.18 s, 0.11 s)
        int shakeFrames;  // the board moves (0.18 s, 0.13 s)
    } cases[] = {{"shaky_1", 11, 11}, {"shaky_2", 7, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ImplementContext_Zhendong* board = playShaky(c.id);
        ASSERT_NE(board, nullptr);
        mv::Text* hint = board->getHud()->getHintText();
        const std::string tip = gc_->getTidForKey("tip_shaky");
        tapCurrent(board);

        std::vector<int> hints, pauses, resumes, rests;
        std::vector<float> intervals;
        float highest = 0.f;
        // Starts from the present opacity, so that only a later change from 0 counts as a hint
        // appearing.
        uint8_t hintOpacity = hint->getOpacity();
        for (int frame = 1; frame <= 1500; ++frame) {
            // State and shake flag are read on both sides of the step; each event below is a
            // difference between the two readings.
            const int before = board->getGameState();
            const bool wasShaking = board->isShaking();
            if (before == GAME_STATE_PLAYING) tapNextToLeave(board);
            frames(1);
            const int state = board->getGameState();
            ASSERT_NE(state, GAME_STATE_OVER) << "frame " << frame;
            if (hint->getOpacity() > 0 && hintOpacity == 0) {
                hints.push_back(frame);
                EXPECT_EQ(hint->getString(), tip);
            }
            hintOpacity = hint->getOpacity();
            if (before == GAME_STATE_PLAYING && state == GAME_STATE_PAUSE) {
                pauses.push_back(frame);
                // Read as the pause begins, this is the wait that follows the shake, not the one
                // that led to it.
                intervals.push_back(board->getTimeInterval());
            }
            // Paused on both sides of the step, so the frames where the pause starts or ends are
            // left out.
            if (before == GAME_STATE_PAUSE && state == GAME_STATE_PAUSE) {
                const int taps = board->getTapCount();
                tapNextToLeave(board);  // a finger during the shake counts for nothing
                EXPECT_EQ(board->getTapCount(), taps);
            }
            if (before == GAME_STATE_PAUSE && state == GAME_STATE_PLAYING) resumes.push_back(frame);
            if (board->isShaking()) highest = std::max(highest, std::fabs(board->getPositionY()));
            // Kept apart from the resume: on shaky_2 play resumes after 7 frames while the board
            // moves for 8.
            if (wasShaking && !board->isShaking()) {
                rests.push_back(frame);
                // Exactly where it was, not a rounding away.
                EXPECT_EQ(board->getPositionY(), 0.f);
                EXPECT_EQ(board->getPositionX(), 0.f);
            }
        }
        // Even with the longest waits on shaky_1, pauses fall near frames 180, 671 and 1162, so
        // 1500 frames hold three.
        ASSERT_GE(pauses.size(), 3u);
        // A shake cut off by the end of the loop would break this. Waits are whole seconds, so on
        // shaky_1 a fourth pause comes near 1473 or 1533, never just before 1500.
        ASSERT_EQ(resumes.size(), pauses.size());
        ASSERT_EQ(rests.size(), pauses.size());
        ASSERT_GE(hints.size(), pauses.size());  // the next shake may be announced already
        EXPECT_NEAR(pauses[0], 180, 1);          // after 3 s of play
        for (size_t k = 0; k < pauses.size(); ++k) {
            SCOPED_TRACE(k);
            // The sub-frame moves carry their leftover time: the shake lasts its total.
            EXPECT_NEAR(resumes[k] - pauses[k], c.pauseFrames, 1);
            EXPECT_NEAR(rests[k] - pauses[k], c.shakeFrames, 1);
            EXPECT_NEAR(pauses[k] - hints[k], 90, 1);  // the hint 1.5 s before
            EXPECT_TRUE(intervals[k] == 6.f || intervals[k] == 7.f || intervals[k] == 8.f)
                << intervals[k];
            if (k + 1 < pauses.size()) {
                // Counted from the resume, because the wait runs only during play: an interval of
                // 7 gives 420 frames.
                EXPECT_NEAR(pauses[k + 1] - resumes[k], intervals[k] * 60.f, 1.f);
            }
        }
        EXPECT_LE(highest, 130.f);
        // The lower bound proves that the board visibly moved; without it a shake of no height
        // would pass.
        EXPECT_GT(highest, 60.f);
    }
}

TEST_F(ShakyTest, TheShuffleMovesEveryWaitingDarkTileToAnotherColumn) {
    const struct {
        const char* id;
        bool moves;
    } cases[] = {{"shaky_1", false}, {"shaky_2", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ImplementContext_Zhendong* board = playShaky(c.id);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->movesTiles(), c.moves);
        std::vector<mv::Color4F> theme;
        for (int slot = 1; slot <= 5; ++slot)
            theme.push_back(gc_->getColor(gc_->selectedColor(), slot));
        tapCurrent(board);
        int shakes = 0;
        // The second shake starts by about frame 671 at the latest, so 1200 is only a stop for a
        // board that never shakes.
        for (int frame = 0; frame < 1200 && shakes < 2; ++frame) {
            if (board->getGameState() == GAME_STATE_PLAYING) tapNextToLeave(board);
            const bool playing = board->getGameState() == GAME_STATE_PLAYING;
            // Taken after the tap and before the step, so that the tap's own effect is not
            // mistaken for the shuffle's.
            const std::map<int, int> before = waitingColumns(board);
            std::vector<const BlockSprite*> tappedBefore;
            for (const BlockSprite* t : board->getBlocks()) {
                if (t->isTaped()) tappedBefore.push_back(t);
            }
            frames(1);
            if (!playing || board->getGameState() != GAME_STATE_PAUSE) continue;
            // The shake has begun: with "value" 2 the tiles have moved when play resumes.
            ++shakes;
            // One frame more than the longest pause of 11.
            for (int i = 0; i < 12 && board->getGameState() == GAME_STATE_PAUSE; ++i) frames(1);
            ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);
            const std::map<int, int> after = waitingColumns(board);
            ASSERT_FALSE(before.empty());
            // Equal sizes, together with the lookup of each earlier row below, mean that exactly
            // the same rows are waiting.
            EXPECT_EQ(after.size(), before.size());
            for (const auto& [row, column] : before) {
                SCOPED_TRACE(row);
                ASSERT_EQ(after.count(row), 1u);
                if (!c.moves) {
                    EXPECT_EQ(after.at(row), column);
                    continue;
                }
                EXPECT_NE(after.at(row), column);
                int dark = 0;
                // Each true adds 1, so a total of 1 shows that the old column no longer holds a
                // tappable tile.
                for (const BlockSprite* t : board->tilesOfRow(row)) dark += t->canTap();
                EXPECT_EQ(dark, 1);
                const mv::Color4F colour = tileAt(board, row, after.at(row))->getBlockColor();
                EXPECT_NE(std::find(theme.begin(), theme.end(), colour), theme.end());
            }
            // A row whose dark tile was already tapped is left alone.
            for (const BlockSprite* t : tappedBefore) EXPECT_TRUE(t->isTaped());
        }
        // The checks above run only inside a shake; this fails if they were never reached.
        EXPECT_EQ(shakes, 2);
    }
}

TEST_F(ShakyTest, AGameThatEndsDuringAShakeStaysEndedAndTheBoardStillComesToRest) {
    for (const char* id : {"shaky_1", "shaky_2"}) {
        SCOPED_TRACE(id);
        ImplementContext_Zhendong* board = playShaky(id);
        ASSERT_NE(board, nullptr);
        tapCurrent(board);
        for (int i = 0; i < 300 && board->getGameState() != GAME_STATE_PAUSE; ++i)
            playFrames(board, 1);
        ASSERT_EQ(board->getGameState(), GAME_STATE_PAUSE);
        board->gameOver(GAME_RESULT_FAIL);
        // Longer than the 11 frames of the longest pause, so the point where play would resume has
        // gone by.
        frames(20);
        EXPECT_EQ(board->getGameState(), GAME_STATE_OVER);
        EXPECT_FALSE(board->isShaking());
        EXPECT_EQ(board->getPositionY(), 0.f);
    }
}

// A damaged catalogue: any value but 2 shakes without moving tiles, said once in the log.
TEST_F(ShakyTest, AValueOutsideTheCatalogueShakesOnlyAndIsLoggedOnce) {
    // Called for its effect: lines logged before this game must stay out of the count below.
    mv::takeLogLines();
    ImplementContext_Zhendong* board = playShaky("shaky_damaged");
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(board->movesTiles());
    tapCurrent(board);
    int pauses = 0;
    // The second pause comes by about frame 671 and a third cannot start before 900, as 180 frames
    // and two waits of at least 360 come first. The run therefore ends in play, at rest.
    for (int frame = 0; frame < 900; ++frame) {
        const bool playing = board->getGameState() == GAME_STATE_PLAYING;
        if (playing) tapNextToLeave(board);
        frames(1);
        pauses += playing && board->getGameState() == GAME_STATE_PAUSE;
    }
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    EXPECT_GE(pauses, 2);
    EXPECT_EQ(board->getPositionY(), 0.f);
    int said = 0;
    // With at least two shakes behind it, a count of 1 shows that the line is not repeated for
    // each shake.
    for (const std::string& line : mv::takeLogLines())
        said += line.find("Shaky: value 0") != std::string::npos;
    EXPECT_EQ(said, 1);
}

}  // namespace
}  // namespace board_test
