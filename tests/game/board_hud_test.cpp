// The in-game screen as the board drives it.

#include "board_env.h"

#include <algorithm>

#include "board/UI_Game.h"
#include "controller/TextFill.h"
#include "engine/layout/NodePath.h"
#include "engine/scene/Label.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

namespace board_test {
namespace {

TEST(FillText, PutsTheValueInTheFirstPlaceholderThatFitsItAndLeavesTheRest) {
    struct Case {
        const char* text;
        TextValue value;
        const char* expected;
    };
    const Case cases[] = {
        // a text: "%s", "%@", or a number placeholder given the number as text
        {"Tap %s black tiles", "50", "Tap 50 black tiles"},
        {"%d tiles", "7", "7 tiles"},
        {"%@ wins", "you", "you wins"},
        {"no placeholder", "x", "no placeholder"},
        {"100%% of %s", "it", "100% of it"},
        {"%s and %s", "a", "a and %s"},
        {"%n%x%", "a", "%n%x%"},
        {"%s%s%s%s%n", "x", "x%s%s%s%n"},
        {"", "a", ""},
        // a whole number: "%d", "%i"
        {"Level %d", 3, "Level 3"},
        {"%d日目", 12, "12日目"},
        {"Today: %i coins", 1500LL, "Today: 1500 coins"},
        {"%s %d short", 32, "%s 32 short"},
        {"%.1f and %d", 5, "%.1f and 5"},
        {"%-05d|%99999999999d", -4, "-4|%99999999999d"},
        {"%d%%", 100, "100%"},
        {"%lld", 1, "%lld"},
        // a number with decimals: "%f" with the placeholder's decimals
        {"Time carried over: %.1fs", 3.5, "Time carried over: 3.5s"},
        {"%.2f and %.1f", 1.0, "1.00 and %.1f"},
        {"%f", 0.25, "0.250000"},
        {"%5.0f|", 7.0, "7|"},
        {"%.99f", 0.5, "0.500000000"},
        {"%.2147483648f", 1.0, "1.000000000"},
        {"100%% %s %d %.1f", 2.0, "100% %s %d 2.0"},
        {"no number", 1.0, "no number"},
        {"%", 1.0, "%"},
    };
    for (const Case& c : cases) EXPECT_EQ(fillText(c.text, c.value), c.expected) << c.text;
}

TEST_F(BoardTest, HudShowsTheGoalUntilPlayStarts) {
    KeyfallContext* board = play("classic_5");
    ASSERT_NE(board, nullptr);
    UI_Game* hud = board->getHud();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(UIManage::getInstance()->getUI(GAME_UI_GAME * 100), hud);
    EXPECT_EQ(hud->getParent(), board->getParent());  // beside the board, above it
    // Classic puts the variant's bare number into its goal text.
    EXPECT_EQ(hud->getDescriptionText()->getString(),
              fillText(gc_->getTidForKey("target_classic"), "5"));
    EXPECT_EQ(hud->getTitleText()->getString(),
              fillText(gc_->getTidForKey("title_classic"), gc_->getTidForKey("5")));
    EXPECT_EQ(hud->getModePanel(), nullptr);  // Classic has no panel of its own
    mv::Node* goal = hud->getDescriptionText()->getParent();
    const float goalY = goal->getPositionY();

    // Ready: the start label fades in over the start tile, the goal stays.
    runFor(0.6f);
    mv::Label* label = hud->getStartLabel();
    EXPECT_EQ(label->getOpacity(), 255);
    EXPECT_EQ(label->getString(), gc_->getTidForKey("Start"));
    BlockSprite* start = darkTile(board, board->getCurrentRow());
    EXPECT_EQ(label->getParent()->convertToWorldSpace(label->getPosition()),
              centreOf(board, start));
    EXPECT_EQ(goal->getOpacity(), 255);

    // Play: the goal card lies over the rows to tap next, so it is gone with the first tap;
    // the label fades out.
    tapCurrent(board);
    EXPECT_FALSE(goal->isVisible());
    runFor(0.6f);
    EXPECT_EQ(label->getOpacity(), 0);
    EXPECT_FALSE(goal->isVisible());
    EXPECT_FLOAT_EQ(goal->getPositionY(), goalY);
}

// The start word stays on its tile in every language, also at the top of its pulse and on the
// narrower tiles of a six-column board: the tiles beside it are light, and a white word
// running onto them would lose its ends.
TEST_F(BoardTest, TheStartLabelStaysOnTheStartTileInEveryLanguage) {
    for (int language : {0, 1, 2})
        for (const char* game : {"classic_5", "many_key_6"}) {
            gc_->changeLanguage(language);
            KeyfallContext* board = play(game);
            ASSERT_NE(board, nullptr);
            mv::Label* label = board->getHud()->getStartLabel();
            BlockSprite* start = darkTile(board, board->getCurrentRow());
            ASSERT_NE(start, nullptr);
            const float left = worldOrigin(board, start).x,
                        right = left + board->getTileSize().width;
            float widest = 0;
            for (int frame = 0; frame < 75; ++frame) {  // more than one pulse
                frames(1);
                const mv::Rect r = mv::nodeWorldRect(label);
                widest = std::max(widest, r.size.width);
                EXPECT_GE(r.getMinX(), left) << label->getString() << " at frame " << frame;
                EXPECT_LE(r.getMaxX(), right) << label->getString() << " at frame " << frame;
            }
            EXPECT_GT(widest, label->getContentSize().width * label->getScaleX()) << "it pulses";
        }
    gc_->changeLanguage(0);
}

// The goal card never covers the start tile, also where the board runs downwards and starts
// near the top: the white start word would vanish on the white card.
TEST_F(BoardTest, TheGoalCardLeavesTheStartTileInSight) {
    for (const char* game : {"classic_5", "overthrow", "racing", "many_key_6", "heartbeat"}) {
        KeyfallContext* board = play(game);
        ASSERT_NE(board, nullptr) << game;
        frames(2);
        BlockSprite* start = darkTile(board, board->getCurrentRow());
        ASSERT_NE(start, nullptr) << game;
        const mv::Rect tile = mv::nodeWorldRect(start);
        const mv::Rect card = mv::nodeWorldRect(board->getHud()->getDescriptionText()->getParent());
        EXPECT_TRUE(tile.getMaxY() <= card.getMinY() || tile.getMinY() >= card.getMaxY())
            << game << ": tile " << tile.getMinY() << ".." << tile.getMaxY() << ", card "
            << card.getMinY() << ".." << card.getMaxY();
        EXPECT_GE(card.getMinY(), 0.f) << game;
    }
}

TEST_F(BoardTest, ANewHintReplacesTheOneShowing) {
    KeyfallContext* board = play("limit_3");
    ASSERT_NE(board, nullptr);
    UI_Game* hud = board->getHud();
    mv::Text* hint = hud->getHintText();
    ASSERT_NE(hint, nullptr);
    hud->showHint("first");
    runFor(1.0f);
    EXPECT_EQ(hint->getOpacity(), 255);
    hud->showHint("second");
    EXPECT_EQ(hint->getString(), "second");
    runFor(1.5f);  // the first hint would be gone by now; the second one still shows
    EXPECT_EQ(hint->getOpacity(), 255);
    runFor(0.7f);
    EXPECT_EQ(hint->getOpacity(), 0);
}

TEST_F(BoardTest, HudShowsScoreAndProgressWhilePlaying) {
    KeyfallContext* board = play("classic_5");
    ASSERT_NE(board, nullptr);
    tapCurrent(board);
    frames(30);
    tapCurrent(board);
    frames(1);
    UI_Game* hud = board->getHud();
    char expected[32];
    snprintf(expected, sizeof expected, "%.2fs", board->getTimer());
    EXPECT_EQ(hud->getScoreText()->getString(), expected);
    EXPECT_FLOAT_EQ(hud->getProgressBar()->getPercent(), 40.f);
}

}  // namespace
}  // namespace board_test
