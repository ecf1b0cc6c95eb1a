// Playing with the keyboard through the real window: synthetic key and window events go into
// SDL's event queue and come out through the front end, as a player's keys would.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "KeyboardPlay.h"
#include "board/BlockSprite.h"
#include "board/BoardFactory.h"
#include "board/KeyfallContext.h"
#include "board/MoveContext.h"
#include "board/PlayLayer.h"
#include "board/UI_Game.h"
#include "controller/AppDelegate.h"
#include "controller/GameController.h"
#include "controller/common_function.h"
#include "engine/backends/sdl/WindowFrontEnd.h"
#include "engine/platform/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/PageView.h"
#include "framework/UIManage.h"
#include "screens/MainLayer.h"
#include "screens/SCENE_Main.h"
#include "screens/UI_Language.h"
#include "tests/support/GameTestEnv.h"

namespace {

using game_test::kFrame;

// A scrolling board of any grid (the lanes of five and six columns).
class GridBoard : public MoveContext {
public:
    static GridBoard* create(const std::string& id) { return createBoard<GridBoard>(id); }
    bool init(const std::string& id) override {
        if (!MoveContext::init(id)) return false;
        if (nextGrid > 0) setGrid(nextGrid, nextGrid);
        return true;
    }
    static int nextGrid;

protected:
    GridBoard() = default;
    friend class KeyfallContext;
};
int GridBoard::nextGrid = 4;

const SDL_Scancode kLanes4[] = {SDL_SCANCODE_D, SDL_SCANCODE_F, SDL_SCANCODE_J, SDL_SCANCODE_K};
const SDL_Scancode kLanes5[] = {SDL_SCANCODE_D, SDL_SCANCODE_F, SDL_SCANCODE_SPACE, SDL_SCANCODE_J,
                                SDL_SCANCODE_K};
const SDL_Scancode kLanes6[] = {SDL_SCANCODE_S, SDL_SCANCODE_D, SDL_SCANCODE_F,
                                SDL_SCANCODE_J, SDL_SCANCODE_K, SDL_SCANCODE_L};

SDL_Scancode laneKey(int columns, int lane) {
    switch (columns) {
        case 5:
            return kLanes5[lane];
        case 6:
            return kLanes6[lane];
        default:
            return kLanes4[lane];
    }
}

class KeyboardWindowTest : public game_test::GameTestEnv {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setUpEnv("mvkeys");
        useSearchPaths({std::string(MIRAVEL_FIXTURES_DIR) + "/board", MIRAVEL_RESOURCES_DIR});
        mv::sdl::WindowConfig config;
        config.size = {405, 720};
        config.hidden = true;
        config.vsync = false;
        ASSERT_TRUE(window_.open(config)) << "no OpenGL ES 2.0 window";
        mv::Director::getInstance()->setDesignResolution(mv::Size(1242.f, 2208.f));
        gc_ = bootController();
        common_function::instance()->setRandomSeed(7);  // the same dark columns every run
        window_.setKeyHandlers(desktop::gameKeyHandlers());
        window_.setApplication(&app_);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    void TearDown() override {
        window_.setApplication(nullptr);
        mv::Director::getInstance()->reset();
        mv::Director::getInstance()->startAnimation();
        UIManage::getInstance()->cleanAllUI();
        window_.close();
        tearDownEnv();
    }

    static void pushKey(SDL_Scancode key, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.scancode = key;
        e.key.keysym.sym = SDL_GetKeyFromScancode(key);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    void pushWindowEvent(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    // One key pressed and let go, handled at once (between frames, as it arrives).
    void press(SDL_Scancode key) {
        pushKey(key, true);
        pushKey(key, false);
        window_.pumpEvents();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) window_.stepFrame(kFrame);
    }

    // A mode's board on the screen at once (no fade), ready.
    KeyfallContext* play(const std::string& gameId) {
        mv::Director::getInstance()->reset();
        UIManage::getInstance()->cleanAllUI();
        gc_->setGame(gameId);
        mv::Director::getInstance()->runWithScene(PlayLayer::createScene());
        PlayLayer* layer = gc_->getCurrentPlayLayer();
        return layer ? dynamic_cast<KeyfallContext*>(layer->getContext()) : nullptr;
    }
    // The fixture's game of a mode with no board of its own plays on a scrolling grid board.
    GridBoard* gridBoard(int grid) {
        GridBoard::nextGrid = grid;
        BoardFactory::add("Mystery", &createBoardOf<GridBoard>);
        return dynamic_cast<GridBoard*>(play("mystery_1"));
    }

    // The tile a key must clear next: the current row's dark tile on a tap-advance board, the
    // lowest dark tile still to tap on a scrolling one.
    static BlockSprite* nextDark(const KeyfallContext* board) {
        for (int k = 0; k < board->getRowCount(); ++k) {
            for (BlockSprite* t : board->tilesOfRow(board->nextIndex(board->getBottomRow(), k))) {
                if (t->canTap() && !t->isTaped()) return t;
            }
        }
        return nullptr;
    }
    // The screen column a tile shows in, from the left.
    static int screenLane(const KeyfallContext* board, const BlockSprite* tile) {
        const mv::Size s = board->getTileSize();
        const mv::Vec2 c = board->getBlockLayer()->convertToWorldSpace(
            tile->getPosition() + mv::Vec2(s.width / 2, s.height / 2));
        return static_cast<int>(c.x / s.width);
    }
    bool hasScreen(int key) const { return UIManage::getInstance()->getUI(key) != nullptr; }

    mv::sdl::WindowFrontEnd window_;
    AppDelegate app_;
    GameController* gc_ = nullptr;
};

// Each lane key taps the tile of its column, on the tap-advance board and on a scrolling one
// of four columns; the start tile's key starts the game. (Five and six columns: Many keys.)
TEST_F(KeyboardWindowTest, EachLaneKeyTapsItsColumn) {
    for (bool scrolling : {false, true}) {
        SCOPED_TRACE(scrolling ? "scrolling" : "tap-advance");
        KeyfallContext* board = scrolling ? gridBoard(4) : play("limit_3");
        ASSERT_NE(board, nullptr);
        std::set<int> lanesUsed;
        // The scrolling board stands still between the keys, so only the three dark tiles on
        // screen are there; the tap-advance board moves on and recycles its rows.
        for (int taps = 0; taps < (scrolling ? 3 : 15) && lanesUsed.size() < 4u; ++taps) {
            BlockSprite* target = nextDark(board);
            ASSERT_NE(target, nullptr);
            const int lane = screenLane(board, target);
            press(laneKey(4, lane));
            ASSERT_TRUE(target->isTaped()) << "tap " << taps << " lane " << lane;
            EXPECT_EQ(board->getTapCount(), taps + 1);
            EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
            lanesUsed.insert(lane);
            if (!scrolling) frames(10);  // the row move, and the recycling behind it
        }
        if (!scrolling) {
            EXPECT_EQ(lanesUsed.size(), 4u);
        }
        // Keys of the larger boards' lanes do nothing here.
        const int before = board->getTapCount();
        press(SDL_SCANCODE_SPACE);
        press(SDL_SCANCODE_L);
        EXPECT_EQ(board->getTapCount(), before);
    }
}

// The Many keys boards of five and six columns, as shipped, played by their lane keys while they
// scroll.
TEST_F(KeyboardWindowTest, TheManyKeysBoardsArePlayedByTheirLaneKeys) {
    useSearchPaths({MIRAVEL_RESOURCES_DIR});
    gc_ = bootController();
    for (int grid : {5, 6}) {
        SCOPED_TRACE(grid);
        KeyfallContext* board = play("many_key_" + std::to_string(grid));
        ASSERT_NE(board, nullptr);
        ASSERT_EQ(board->getGridSize().width, grid);
        std::set<int> lanesUsed;
        for (int taps = 0; taps < 60 && lanesUsed.size() < static_cast<size_t>(grid); ++taps) {
            BlockSprite* target = nextDark(board);
            ASSERT_NE(target, nullptr);
            // A key plays what is on screen: wait for the tile to scroll in.
            while (board->getBlockLayer()->convertToWorldSpace(target->getPosition()).y >= 2208.f)
                frames(1);
            const int lane = screenLane(board, target);
            press(laneKey(grid, lane));
            ASSERT_TRUE(target->isTaped()) << "tap " << taps;
            ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);
            lanesUsed.insert(lane);
            frames(4);
        }
        EXPECT_EQ(lanesUsed.size(), static_cast<size_t>(grid));
    }
}

// A lane whose tile is light is a wrong tap, on the tile the player sees in that lane.
TEST_F(KeyboardWindowTest, ALaneWithoutADarkTileIsAWrongTap) {
    KeyfallContext* board = play("limit_3");
    ASSERT_NE(board, nullptr);
    BlockSprite* start = nextDark(board);
    press(laneKey(4, screenLane(board, start)));
    ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    BlockSprite* dark = nextDark(board);
    BlockSprite* light = nullptr;
    for (BlockSprite* t : board->tilesOfRow(board->getCurrentRow())) {
        if (t != dark) light = t;
    }
    press(laneKey(4, screenLane(board, light)));
    EXPECT_TRUE(light->isTapedError());
    EXPECT_EQ(board->getGameState(), GAME_STATE_OVER);  // Limit ends on a wrong tap

    // On a scrolling board a lane with no dark tile on screen taps the lowest tile it shows.
    GridBoard* scrolling = gridBoard(4);
    press(laneKey(4, screenLane(scrolling, nextDark(scrolling))));
    std::set<int> darkLanes;
    for (int row = 1; row <= 4; ++row) {
        for (BlockSprite* t : scrolling->tilesOfRow(row)) {
            if (t->canTap() && !t->isTaped()) darkLanes.insert(screenLane(scrolling, t));
        }
    }
    int empty = 0;
    while (darkLanes.count(empty)) ++empty;
    ASSERT_LT(empty, 4);
    press(laneKey(4, empty));
    BlockSprite* lowest = nullptr;
    for (BlockSprite* t : scrolling->tilesOfRow(scrolling->getBottomRow())) {
        if (screenLane(scrolling, t) == empty) lowest = t;
    }
    ASSERT_NE(lowest, nullptr);
    EXPECT_TRUE(lowest->isTapedError());
}

// Keys are fingers: two keys in one frame are two taps, a held key (with its repeats) one.
TEST_F(KeyboardWindowTest, TwoKeysAreTwoFingersAndAHeldKeyIsOneTap) {
    GridBoard* board = gridBoard(4);
    press(laneKey(4, screenLane(board, nextDark(board))));
    ASSERT_EQ(board->getTapCount(), 1);

    // The next two dark tiles are in different columns: both keys go down in one frame.
    BlockSprite* first = nextDark(board);
    const int firstLane = screenLane(board, first);
    BlockSprite* second = nullptr;
    for (int k = 0; k < board->getRowCount() && !second; ++k) {
        for (BlockSprite* t : board->tilesOfRow(board->nextIndex(first->getY(), k + 1))) {
            if (t->canTap() && !t->isTaped()) second = t;
        }
    }
    ASSERT_NE(second, nullptr);
    const int secondLane = screenLane(board, second);
    ASSERT_NE(firstLane, secondLane);
    pushKey(laneKey(4, firstLane), true);
    pushKey(laneKey(4, secondLane), true);
    window_.pumpEvents();
    EXPECT_EQ(board->getTapCount(), 3);
    EXPECT_TRUE(first->isTaped());
    EXPECT_TRUE(second->isTaped());
    pushKey(laneKey(4, firstLane), false);
    pushKey(laneKey(4, secondLane), false);
    window_.pumpEvents();
    frames(1);

    // Held down, with the keyboard's repeats, across frames: still one tap.
    BlockSprite* next = nextDark(board);
    const SDL_Scancode key = laneKey(4, screenLane(board, next));
    pushKey(key, true);
    window_.pumpEvents();
    for (int i = 0; i < 5; ++i) {
        pushKey(key, true, /*repeat=*/true);
        window_.pumpEvents();
        frames(1);
    }
    EXPECT_EQ(board->getTapCount(), 4);
    pushKey(key, false);
    window_.pumpEvents();
    EXPECT_EQ(board->getTapCount(), 4);
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
}

// On a board turned upside down the lanes keep their screen columns.
TEST_F(KeyboardWindowTest, OnATurnedBoardTheLanesKeepTheirScreenColumns) {
    GridBoard* board = gridBoard(4);
    board->setRotation(180.f);
    BlockSprite* start = nextDark(board);
    const int lane = screenLane(board, start);
    ASSERT_EQ(lane, 4 - start->getX());  // the board's columns now run from right to left
    if (lane != start->getX() - 1) {
        press(laneKey(4, start->getX() - 1));  // the key of its board column: a light tile
        EXPECT_EQ(board->getGameState(), GAME_STATE_READY);
    }
    press(laneKey(4, lane));
    EXPECT_TRUE(start->isTaped());
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
}

// Losing the focus stops the frame loop like a phone's background, and a game in play waits in
// its pause dialog: with the focus back the board still stands, until the player goes on and
// the 3-2-1 count has run. Minimising does the same.
TEST_F(KeyboardWindowTest, AGameThatLosesTheFocusWaitsInItsPauseDialog) {
    GridBoard* board = gridBoard(4);
    press(laneKey(4, screenLane(board, nextDark(board))));
    frames(2);
    const float y = board->getBlockLayer()->getPositionY();
    ASSERT_LT(y, 0.f);
    const float timer = board->getTimer();

    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    frames(30);
    EXPECT_FALSE(mv::Director::getInstance()->isAnimating());
    EXPECT_EQ(board->getBlockLayer()->getPositionY(), y);
    const int taps = board->getTapCount();
    press(laneKey(4, screenLane(board, nextDark(board))));  // nobody is looking: no taps
    EXPECT_EQ(board->getTapCount(), taps);

    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    frames(30);
    EXPECT_TRUE(mv::Director::getInstance()->isAnimating());
    EXPECT_TRUE(board->isHeld());
    EXPECT_NE(UIManage::getInstance()->getUI(GAME_UI_PAUSE * 100), nullptr);
    EXPECT_EQ(board->getBlockLayer()->getPositionY(), y);
    EXPECT_EQ(board->getTimer(), timer);
    press(laneKey(4, screenLane(board, nextDark(board))));  // the lane keys wait too
    EXPECT_EQ(board->getTapCount(), taps);

    // Enter goes on: the count runs on a board that still stands, then play goes on.
    press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(UIManage::getInstance()->getUI(GAME_UI_PAUSE * 100), nullptr);
    frames(static_cast<int>(3 * UI_Game::kCountStepSeconds * 60) - 10);
    EXPECT_TRUE(board->isHeld());
    EXPECT_EQ(board->getBlockLayer()->getPositionY(), y);
    frames(20);
    EXPECT_FALSE(board->isHeld());
    EXPECT_LT(board->getBlockLayer()->getPositionY(), y);

    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    frames(1);
    EXPECT_FALSE(mv::Director::getInstance()->isAnimating());
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    frames(1);
    EXPECT_TRUE(mv::Director::getInstance()->isAnimating());
    EXPECT_TRUE(board->isHeld());
    EXPECT_NE(UIManage::getInstance()->getUI(GAME_UI_PAUSE * 100), nullptr);
}

// Escape on a board in play opens the pause dialog (the clock stands), Escape again goes on
// after the count; Escape in the count pauses again. On a lost game's dialog Escape gives up.
TEST_F(KeyboardWindowTest, EscapePausesTheBoardAndGoesOnAfterTheCount) {
    GridBoard* board = gridBoard(4);
    press(laneKey(4, screenLane(board, nextDark(board))));
    frames(10);
    press(SDL_SCANCODE_ESCAPE);
    frames(1);
    ASSERT_TRUE(board->isHeld());
    const float timer = board->getTimer();
    const float y = board->getBlockLayer()->getPositionY();
    frames(120);
    EXPECT_EQ(board->getTimer(), timer);
    EXPECT_EQ(board->getBlockLayer()->getPositionY(), y);

    press(SDL_SCANCODE_ESCAPE);  // goes on
    EXPECT_EQ(UIManage::getInstance()->getUI(GAME_UI_PAUSE * 100), nullptr);
    frames(20);
    ASSERT_TRUE(board->getHud()->isCounting());
    press(SDL_SCANCODE_ESCAPE);  // pauses again in the count
    EXPECT_FALSE(board->getHud()->isCounting());
    EXPECT_NE(UIManage::getInstance()->getUI(GAME_UI_PAUSE * 100), nullptr);
    press(SDL_SCANCODE_ESCAPE);
    frames(static_cast<int>(3 * UI_Game::kCountStepSeconds * 60) + 5);
    EXPECT_FALSE(board->isHeld());
    EXPECT_GT(board->getTimer(), timer);
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);

    // A miss: the game-over dialog; Escape there gives up, and the result page follows.
    frames(600);
    ASSERT_NE(UIManage::getInstance()->getUI(GAME_UI_OVER_DIALOG * 100), nullptr);
    press(SDL_SCANCODE_ESCAPE);
    frames(60);
    EXPECT_EQ(GameController::getInstance()->getCurrentPlayLayer(), nullptr);
}

// Escape goes back from the screen on top as its close or back button would, and on the main
// page does nothing; Enter presses Start on the main page, a dialog's confirm button and the
// sign-in's button.
TEST_F(KeyboardWindowTest, EscapeAndEnterOnTheMainPageItsScreensAndADialog) {
    mv::Director::getInstance()->runWithScene(MainLayer::createScene());
    frames(30);
    auto* scene =
        dynamic_cast<SCENE_Main*>(UIManage::getInstance()->getUI(GAME_UI_SCENE_MAIN * 100));
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getPageView()->getCurrentPageIndex(), 0);
    const auto keys = [] {
        std::vector<int> out;
        for (const auto& entry : UIManage::getInstance()->getUIMap()) out.push_back(entry.first);
        return out;
    };
    const std::vector<int> mainKeys = keys();

    press(SDL_SCANCODE_ESCAPE);  // the main page: nothing to close, nothing asked
    frames(30);
    EXPECT_EQ(keys(), mainKeys);
    EXPECT_EQ(scene->getPageView()->getCurrentPageIndex(), 0);

    press(SDL_SCANCODE_RETURN);  // Start: on to the first page of modes
    frames(60);
    EXPECT_EQ(scene->getPageView()->getCurrentPageIndex(), 1);

    // Every screen with a way back closes with Escape, and the main page is left as it was.
    for (GAME_UI id : {GAME_UI_STAGE_SELECT, GAME_UI_SETTING, GAME_UI_TASK, GAME_UI_SONGS,
                       GAME_UI_THEME, GAME_UI_LANGUAGE, GAME_UI_REPORT_CARD, GAME_UI_REWARD}) {
        UIManage::getInstance()->showUI(id, true);
        frames(30);
        ASSERT_TRUE(hasScreen(id * 100)) << id;
        press(SDL_SCANCODE_ESCAPE);
        frames(60);
        EXPECT_FALSE(hasScreen(id * 100)) << id;
        EXPECT_EQ(keys(), mainKeys) << id;
    }

    std::string answered;
    for (SDL_Scancode key : {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_ESCAPE}) {
        answered.clear();
        UIManage::getInstance()->showDialog(
            DIALOG_TYPE_TOKEN, "tokens?", [&](mv::Ref*) { answered = "confirm"; },
            [&](mv::Ref*) { answered = "cancel"; });
        frames(30);
        ASSERT_TRUE(hasScreen(GAME_UI_DIALOG * 100 + DIALOG_TYPE_TOKEN));
        press(key);
        frames(60);
        EXPECT_FALSE(hasScreen(GAME_UI_DIALOG * 100 + DIALOG_TYPE_TOKEN)) << key;
        EXPECT_EQ(answered, key == SDL_SCANCODE_ESCAPE ? "" : "confirm") << key;
    }

    // Today's sign-in: Enter presses its button.
    UIManage::getInstance()->showUI(GAME_UI_DAY_SIGN, true);
    frames(30);
    ASSERT_EQ(gc_->isSign(GameController::today()), 0);
    press(SDL_SCANCODE_RETURN);
    frames(30);
    EXPECT_FALSE(hasScreen(GAME_UI_DAY_SIGN * 100));
    EXPECT_NE(gc_->isSign(GameController::today()), 0);
}

// The keys where a player reaches for them: Escape on a page of modes goes back to the main
// page (and there does nothing more), Escape while a reward's coins fly brings them home at once
// and closes the popup, Enter on the language card applies the ticked language.
TEST_F(KeyboardWindowTest, EscapeLeavesTheModesPagesAndCutsARewardShortEnterAppliesALanguage) {
    mv::Director::getInstance()->runWithScene(MainLayer::createScene());
    frames(30);
    auto* scene =
        dynamic_cast<SCENE_Main*>(UIManage::getInstance()->getUI(GAME_UI_SCENE_MAIN * 100));
    ASSERT_NE(scene, nullptr);
    for (int page : {1, 2}) {
        scene->getPageView()->scrollToPage(page);
        frames(60);
        ASSERT_EQ(scene->getPageView()->getCurrentPageIndex(), page);
        press(SDL_SCANCODE_ESCAPE);
        frames(60);
        EXPECT_EQ(scene->getPageView()->getCurrentPageIndex(), 0) << "from page " << page;
        EXPECT_TRUE(hasScreen(GAME_UI_MAIN * 100));
    }

    const int before = gc_->getToken();
    gc_->addToken(300);
    UIManage::getInstance()->showGetReward(true, 300);
    frames(20);  // the first coins are out, none is home yet
    ASSERT_TRUE(hasScreen(GAME_UI_REWARD_GET * 100));
    press(SDL_SCANCODE_ESCAPE);
    frames(40);
    EXPECT_FALSE(hasScreen(GAME_UI_REWARD_GET * 100));
    EXPECT_EQ(gc_->getToken(), before + 300);  // cutting the flight short loses nothing
    EXPECT_EQ(scene->getPageView()->getCurrentPageIndex(), 0);

    UIManage::getInstance()->showUI(GAME_UI_LANGUAGE, true);
    frames(30);
    auto* card = dynamic_cast<UI_Language*>(UIManage::getInstance()->getUI(GAME_UI_LANGUAGE * 100));
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->getTable(), nullptr);
    card->tableCellTouched(card->getTable(), card->getTable()->cellAtIndex(2));
    press(SDL_SCANCODE_RETURN);
    frames(60);
    EXPECT_EQ(gc_->getCurrentLanguage(), 2);
    EXPECT_FALSE(hasScreen(GAME_UI_LANGUAGE * 100));
}

// A Classic game from its start tile to the result page with nothing but the lane keys; Escape
// then leaves the result page for the main page.
TEST_F(KeyboardWindowTest, AClassicGamePlayedByKeyboardAloneReachesItsResultPage) {
    gc_->startGame("classic_5", false);
    frames(60);  // through the fade
    PlayLayer* layer = gc_->getCurrentPlayLayer();
    ASSERT_NE(layer, nullptr);
    auto* board = dynamic_cast<KeyfallContext*>(layer->getContext());
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->getGameState(), GAME_STATE_READY);

    for (int taps = 0; taps < 20 && board->getGameState() != GAME_STATE_OVER; ++taps) {
        BlockSprite* next = nextDark(board);
        ASSERT_NE(next, nullptr);
        press(laneKey(4, screenLane(board, next)));
        frames(12);
    }
    ASSERT_EQ(board->getGameState(), GAME_STATE_OVER);
    EXPECT_EQ(board->getTapCount(), 5);
    frames(180);  // the game-over delay, then the fade to the main scene
    ASSERT_TRUE(hasScreen(GAME_UI_RESULT * 100));
    EXPECT_EQ(gc_->getCurrentPlayLayer(), nullptr);

    press(SDL_SCANCODE_ESCAPE);  // the result page's back button
    frames(60);
    EXPECT_FALSE(hasScreen(GAME_UI_RESULT * 100));
    EXPECT_TRUE(hasScreen(GAME_UI_MAIN * 100));
}

// Enter on the result page plays the same game again, once the page has come in.
TEST_F(KeyboardWindowTest, EnterOnTheResultPagePlaysAgain) {
    gc_->startGame("classic_5", false);
    frames(60);
    auto* board = dynamic_cast<KeyfallContext*>(gc_->getCurrentPlayLayer()->getContext());
    ASSERT_NE(board, nullptr);
    for (int taps = 0; taps < 20 && board->getGameState() != GAME_STATE_OVER; ++taps) {
        press(laneKey(4, screenLane(board, nextDark(board))));
        frames(12);
    }
    frames(240);
    ASSERT_TRUE(hasScreen(GAME_UI_RESULT * 100));
    ASSERT_EQ(gc_->getCurrentPlayLayer(), nullptr);
    press(SDL_SCANCODE_RETURN);
    frames(60);
    ASSERT_NE(gc_->getCurrentPlayLayer(), nullptr);
    EXPECT_EQ(gc_->getGameId(), "classic_5");
    EXPECT_FALSE(hasScreen(GAME_UI_RESULT * 100));
}

}  // namespace
