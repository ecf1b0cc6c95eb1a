// A MIDI keyboard's keys on the board, below any device: notes handed to the engine's MIDI input
// as a keyboard's backend hands them in, delivered to the key mapper on the game thread, pressed
// onto the board through the touch path, and checked on the board. The song is the keys
// fixture's scale (C4 D4 E4 ..., C4 with the chord E3 G3, E4 with C3).

#include <algorithm>

#include "board/MidiKeys.h"
#include "board/TapMoveContext.h"
#include "board_env.h"
#include "controller/MidiOptions.h"
#include "engine/event/MidiInput.h"

namespace board_test {
namespace {

constexpr int C3 = 48, E3 = 52, G3 = 55, C4 = 60, D4 = 62, E4 = 64, F4 = 65, A4s = 70;

struct Key {
    bool on;
    int note;
    int velocity;
};
Key on(int note, int velocity = 100) {
    return {true, note, velocity};
}
Key off(int note) {
    return {false, note, 0};
}

class MidiKeysTest : public BoardTest {
protected:
    void SetUp() override {
        setUpEnv("mvmidikeys");
        useSearchPaths({std::string(MIRAVEL_FIXTURES_DIR) + "/keys",
                        std::string(MIRAVEL_FIXTURES_DIR) + "/board", MIRAVEL_RESOURCES_DIR});
        attachScreen();
        gc_ = bootController();
        midi_keys::install();
    }
    void TearDown() override {
        midi_keys::releaseAll();
        mv::MidiInput::getInstance().reset();
        BoardTest::TearDown();
    }

    // Keys posted together (as a backend posts what arrived in one read), then delivered.
    static void keys(const std::vector<Key>& played) {
        mv::MidiInput& input = mv::MidiInput::getInstance();
        for (const Key& k : played) input.post({k.on, k.note, k.velocity});
        input.deliver();
    }
    // Keys played one after another, each delivered on its own.
    static void oneByOne(const std::vector<Key>& played) {
        for (const Key& k : played) keys({k});
    }

    static int errorTiles(const KeyfallContext* board) {
        const auto& tiles = board->getBlocks();
        return static_cast<int>(std::count_if(tiles.begin(), tiles.end(),
                                              [](BlockSprite* t) { return t->isTapedError(); }));
    }
    // The gain each sound of a piano key started at since the last call, by file name.
    std::vector<std::pair<std::string, float>> notesStarted() {
        std::vector<std::pair<std::string, float>> out;
        for (const mv::SoundStart& s : audio_->takeStarts()) {
            const size_t slash = s.path.find_last_of('/');
            out.push_back({s.path.substr(slash + 1), s.gain});
        }
        return out;
    }
};

// Each case: keys played on a fresh Classic board (the tap-advance board; its first tap is the
// start tile), then what the board shows.
struct Case {
    const char* what;
    std::vector<Key> played;
    bool together;  // posted at once (two hands striking together)
    int taps;
    int errors;
    int state;
    bool anyKey = false;
};

TEST_F(MidiKeysTest, KeysPressTheBoardAsTheStepsNotesSay) {
    const Case cases[] = {
        {"the step's note taps the start tile and starts the game",
         {on(C4)},
         false,
         1,
         0,
         GAME_STATE_PLAYING},
        {"the song's notes in turn tap in turn",
         {on(C4), off(C4), on(D4), off(D4), on(E4)},
         false,
         3,
         0,
         GAME_STATE_PLAYING},
        {"a wrong note is a wrong tap and ends Classic",
         {on(C4), off(C4), on(A4s)},
         false,
         1,
         1,
         GAME_STATE_OVER},
        {"a note of the step after next is wrong too",
         {on(C4), off(C4), on(E4)},
         false,
         1,
         1,
         GAME_STATE_OVER},
        {"a chord struck around its main note taps once and is no mistake",
         {on(E3), on(C4), on(G3)},
         false,
         1,
         0,
         GAME_STATE_PLAYING},
        {"a chord struck together taps once",
         {on(G3), on(C4), on(E3)},
         true,
         1,
         0,
         GAME_STATE_PLAYING},
        {"a key coming up is no tap", {off(C4)}, false, 0, 0, GAME_STATE_READY},
        {"a key down at velocity 0 is a key coming up", {on(C4, 0)}, false, 0, 0, GAME_STATE_READY},
        {"two keys at once, this step's and the next's, tap twice",
         {on(C4), on(D4)},
         true,
         2,
         0,
         GAME_STATE_PLAYING},
        {"two keys at once, right and wrong: the tap, then the wrong tap",
         {on(C4), off(C4), on(D4), on(F4)},
         true,
         2,
         1,
         GAME_STATE_OVER},
        {"the same key again without its key up is judged again: now it is wrong",
         {on(C4), on(D4), on(D4)},
         false,
         2,
         1,
         GAME_STATE_OVER},
        {"any key taps in the easier way",
         {on(A4s), on(C3), on(100)},
         false,
         3,
         0,
         GAME_STATE_PLAYING,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        midi_options::setAnyKey(c.anyKey);
        KeyfallContext* board = play("classic_5");
        ASSERT_NE(board, nullptr);
        ASSERT_EQ(gc_->getNoteIndex(), 1);
        const GameController::StepKeys step = gc_->stepKeys(1);
        ASSERT_EQ(std::vector<int>(step.begin(), step.end()), (std::vector<int>{C4, E3, G3}));
        if (c.together) {
            keys(c.played);
        } else {
            oneByOne(c.played);
        }
        EXPECT_EQ(board->getTapCount(), c.taps);
        EXPECT_EQ(errorTiles(board), c.errors);
        EXPECT_EQ(board->getGameState(), c.state);
        if (c.errors > 0 && c.state == GAME_STATE_OVER) {
            EXPECT_EQ(board->getEndReason(), KeyfallContext::EndReason::WrongTile);
        }
        midi_keys::releaseAll();
    }
}

TEST_F(MidiKeysTest, AHeldKeyIsOneFingerUntilItComesUp) {
    KeyfallContext* board = play("classic_5");
    ASSERT_NE(board, nullptr);
    std::vector<mv::TouchInput> seen;
    mv::Director::getInstance()->setTouchObserver(
        [&](const mv::TouchInput& input) { seen.push_back(input); });
    keys({on(C4)});
    keys({on(D4)});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].phase, mv::TouchPhase::Began);
    EXPECT_NE(seen[0].points[0].id, seen[1].points[0].id);
    keys({off(D4)});
    keys({off(C4)});
    ASSERT_EQ(seen.size(), 4u);
    // Each comes up where it went down, with its own finger.
    EXPECT_EQ(seen[2].phase, mv::TouchPhase::Ended);
    EXPECT_EQ(seen[2].points[0].id, seen[1].points[0].id);
    EXPECT_EQ(seen[2].points[0].x, seen[1].points[0].x);
    EXPECT_EQ(seen[3].points[0].id, seen[0].points[0].id);
    // Turning the keyboard off with a key held lifts it.
    struct Quiet : mv::MidiBackend {
        bool start(const std::string&) override { return true; }
        void stop() override {}
    };
    mv::MidiInput::getInstance().setBackend(std::make_unique<Quiet>());
    keys({on(E4)});
    mv::MidiInput::getInstance().listen(true, "");
    ASSERT_TRUE(mv::MidiInput::getInstance().isListening());
    mv::MidiInput::getInstance().listen(false);
    mv::MidiInput::getInstance().deliver();
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[5].phase, mv::TouchPhase::Ended);
    mv::Director::getInstance()->setTouchObserver(nullptr);
    EXPECT_EQ(board->getTapCount(), 3);
}

TEST_F(MidiKeysTest, TheKeySoundsLouderForAHarderPressWithTheStepsChords) {
    KeyfallContext* board = play("classic_5");
    ASSERT_NE(board, nullptr);
    notesStarted();
    keys({on(C4, 30)});
    const auto soft = notesStarted();
    keys({on(D4, 120)});
    const auto hard = notesStarted();
    // The key and its step's chord, all at the key's volume.
    ASSERT_EQ(soft.size(), 3u);
    EXPECT_EQ(soft[0].first, "C4.ogg");
    EXPECT_EQ(soft[1].first, "E3.ogg");
    EXPECT_EQ(soft[2].first, "G3.ogg");
    EXPECT_FLOAT_EQ(soft[1].second, soft[0].second);
    ASSERT_EQ(hard.size(), 1u);
    EXPECT_EQ(hard[0].first, "D4.ogg");
    EXPECT_LT(soft[0].second, hard[0].second);
    EXPECT_GT(soft[0].second, 0.f);
    EXPECT_LE(hard[0].second, 1.f);
    // A wrong key sounds itself, and the board's error with it.
    keys({on(A4s, 80)});
    const auto wrong = notesStarted();
    EXPECT_NE(std::find_if(wrong.begin(), wrong.end(),
                           [](const auto& s) { return s.first == "A#4.ogg"; }),
              wrong.end());
    EXPECT_GE(wrong.size(), 2u);
    EXPECT_EQ(board->getGameState(), GAME_STATE_OVER);
}

TEST_F(MidiKeysTest, InAnyOtherSoundStyleTheKeyStillSoundsAndTheSongMovesOn) {
    gc_->setSoundType(SOUND_TYPE_TYPEWRITER);
    KeyfallContext* board = play("classic_5");
    ASSERT_NE(board, nullptr);
    notesStarted();
    oneByOne({on(C4), on(D4), on(E4)});
    EXPECT_EQ(board->getTapCount(), 3);
    EXPECT_EQ(gc_->getNoteIndex(), 4);
    const auto played = notesStarted();
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played[0].first, "C4.ogg");
    // Off is off.
    gc_->setSoundType(SOUND_TYPE_OFF);
    keys({on(F4)});
    EXPECT_EQ(board->getTapCount(), 4);
    EXPECT_TRUE(notesStarted().empty());
}

TEST_F(MidiKeysTest, AScrollingBoardTakesTheLowestDarkTileAndAWrongKeyMissesEveryDarkTile) {
    // Arcade scrolls: a key presses the dark tile that leaves next; a wrong key a light tile of
    // its row, out of reach of the enlarged targets of the row's dark tiles wherever they stand
    // (two of them, as Twins lays, leave only one side of one light tile free).
    const std::vector<std::vector<int>> darkColumns = {{1}, {2}, {3}, {4}, {1, 3}, {2, 4}, {1, 4}};
    for (const std::vector<int>& columns : darkColumns) {
        SCOPED_TRACE(::testing::PrintToString(columns));
        KeyfallContext* board = play("arcade");
        ASSERT_NE(board, nullptr);
        keys({on(C4)});
        ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);
        const BlockSprite* next = board->nextDarkTile();
        ASSERT_NE(next, nullptr);
        const int row = next->getY();
        const mv::Color4F black(0.f, 0.f, 0.f, 1.f), white(1.f, 1.f, 1.f, 1.f);
        for (BlockSprite* t : board->tilesOfRow(row)) {
            const bool dark = std::find(columns.begin(), columns.end(), t->getX()) != columns.end();
            t->reset(dark, dark ? black : white);
        }
        keys({on(A4s)});
        EXPECT_EQ(board->getTapCount(), 1);
        int wrongInRow = 0;
        for (BlockSprite* t : board->tilesOfRow(row)) wrongInRow += t->isTapedError() ? 1 : 0;
        EXPECT_EQ(wrongInRow, 1);
        EXPECT_EQ(board->getGameState(), GAME_STATE_OVER);
    }
    KeyfallContext* board = play("arcade");
    oneByOne({on(C4), on(D4), on(E4)});
    EXPECT_EQ(board->getTapCount(), 3);
    EXPECT_EQ(errorTiles(board), 0);
}

TEST_F(MidiKeysTest, KeysDoNothingAwayFromTheBoardOrOverAPausedOne) {
    // The main page: no board.
    keys({on(C4)});
    EXPECT_EQ(midi_keys::lastPress(), midi_keys::Press::None);
    KeyfallContext* board = play("classic_5");
    ASSERT_NE(board, nullptr);
    keys({on(C4), off(C4)});
    board->holdPlay();
    keys({on(D4)});
    EXPECT_EQ(midi_keys::lastPress(), midi_keys::Press::None);
    EXPECT_EQ(board->getTapCount(), 1);
    board->releasePlay();
    keys({off(D4), on(D4)});
    EXPECT_EQ(board->getTapCount(), 2);
}

}  // namespace
}  // namespace board_test
