#include "controller_env.h"

#include <functional>
#include <set>

#include "controller/AppDelegate.h"

using namespace controller_test;

namespace {

class SoundTest : public ControllerTest {
protected:
    // Plays good taps and returns what each one started.
    std::vector<std::vector<std::string>> taps(GameController* gc, int count) {
        soundsStarted();
        std::vector<std::vector<std::string>> out;
        for (int i = 0; i < count; ++i) {
            gc->playPianoSount();
            out.push_back(soundsStarted());
        }
        return out;
    }
};

using Paths = std::vector<std::string>;

}  // namespace

TEST_F(SoundTest, SongStepsPlayInIdOrderWithTheirChordsAndWrapToTheNextSong) {
    GameController* gc = boot();
    // Start-up moved from position 1 to 2; one more step in list order wraps through 3 to 1.
    ASSERT_EQ(gc->getMusicId(), "two");
    gc->setMusic();
    gc->setMusic();
    ASSERT_EQ(gc->getMusicId(), "three");
    auto played = taps(gc, 5);
    EXPECT_EQ(played[0], (Paths{"audio:sounds/Piano_mp3/C4.ogg", "audio:sounds/Piano_mp3/E4.ogg"}));
    // "Chord_2" is "null" but "Chord_3" and "Chord_5" still sound.
    EXPECT_EQ(played[1], (Paths{"audio:sounds/Piano_mp3/G4.ogg", "audio:sounds/Piano_mp3/B4.ogg"}));
    EXPECT_EQ(played[2], (Paths{"audio:sounds/Piano_mp3/D4.ogg"}));
    // The third step finished the song: the next tap is step 1 of the next one, whose second
    // step ends it in turn.
    EXPECT_EQ(played[3], (Paths{"audio:sounds/Piano_mp3/A4.ogg"}));
    EXPECT_EQ(played[4], (Paths{"audio:sounds/Piano_mp3/B4.ogg"}));
    EXPECT_EQ(gc->getMusicId(), "broken");
}

// A tap that plays a song's last step moves the game on to the next song and its place in the
// record at once, in memory; the disk gets it with the game's end, or when the game is left or
// the program goes to the background (where it may be ended without a word), never from the tap.
TEST_F(SoundTest, ThePlaceAGameMovesOnToIsSavedWithTheGameNotByTheTap) {
    struct Case {
        const char* how;
        std::function<void(GameController*)> end;
    } cases[] = {
        {"the game ends", [](GameController* gc) { gc->recordGameEnd("classic_25", 9.f, 3); }},
        {"the game is left", [](GameController* gc) { gc->leaveGame(false); }},
        {"the program goes to the background",
         [](GameController*) { AppDelegate().applicationDidEnterBackground(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        GameController::purgeInstance();
        GameController* gc = boot();
        gc->setGame("classic_25");
        gc->setPlayIndex(3);
        gc->setMusic();  // the list's third song is its last: the first comes next
        ASSERT_EQ(gc->getMusicId(), "three");
        ASSERT_EQ(mv::json::getInt(recordOnDisk(), "play_index"), 1);
        taps(gc, 3);  // "three" has three steps
        EXPECT_EQ(gc->getMusicId(), "two");
        EXPECT_EQ(gc->getPlayedMusicId(), "three");
        EXPECT_EQ(gc->getPlayIndex(), 2);
        EXPECT_EQ(mv::json::getInt(recordOnDisk(), "play_index"), 1);
        c.end(gc);
        EXPECT_EQ(mv::json::getInt(recordOnDisk(), "play_index"), 2);
        // A new game goes on from there.
        gc->setMusic();
        EXPECT_EQ(gc->getMusicId(), "broken");
    }
}

TEST_F(SoundTest, InOrderPlayCyclesThePlayablePositions) {
    GameController* gc = boot();
    std::vector<int> positions = {gc->getPlayIndex()};
    for (int i = 0; i < 4; ++i) {
        gc->setMusic();
        positions.push_back(gc->getPlayIndex());
    }
    EXPECT_EQ(positions, (std::vector<int>{2, 3, 1, 2, 3}));
    // With one playable song it stays at 1.
    gc->selectMusic("two");
    gc->selectMusic("broken");
    gc->setMusic();
    gc->setMusic();
    EXPECT_EQ(gc->getPlayIndex(), 1);
    EXPECT_EQ(gc->getMusicId(), "three");
}

TEST_F(SoundTest, TheCurrentSongIdIsTheSongWhoseNotesPlay) {
    GameController* gc = boot();
    // Without "two", playable position 2 is the catalogue's fourth song, not the one whose
    // catalogue index is 2.
    gc->selectMusic("two");
    gc->setPlayIndex(1);
    gc->setMusic();
    EXPECT_EQ(gc->getPlayIndex(), 2);
    EXPECT_EQ(gc->getMusicId(), "broken");
    // Its note file is missing: taps play nothing and the song never ends.
    EXPECT_EQ(taps(gc, 3), (std::vector<Paths>{{}, {}, {}}));
    EXPECT_EQ(gc->getMusicId(), "broken");
}

TEST_F(SoundTest, RandomPlayDrawsEveryPositionAndNothingElse) {
    GameController* gc = boot();
    gc->setPlayMode(false);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        gc->setMusic();
        seen.insert(gc->getPlayIndex());
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
}

TEST_F(SoundTest, EachSoundTypePlaysItsOwnFilesAndOffSilencesEverything) {
    GameController* gc = boot();
    struct Case {
        SOUND_TYPE type;
        Paths tap, error;
    } cases[] = {
        {SOUND_TYPE_DEFAULT, {"effect:sounds/touch.m4a"}, {"effect:sounds/error.m4a"}},
        {SOUND_TYPE_TYPEWRITER,
         {"effect:sounds/typewriter.wav"},
         {"effect:sounds/error_typewriter.m4a"}},
        {SOUND_TYPE_OFF, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        gc->setSoundType(c.type);
        soundsStarted();
        gc->playPianoSount();
        EXPECT_EQ(soundsStarted(), c.tap);
        gc->playSoundForClick();
        EXPECT_EQ(soundsStarted(), c.tap);  // clicks sound like taps outside the piano
        gc->playSountForError();
        EXPECT_EQ(soundsStarted(), c.error);
        gc->playSoundEffect("reward.wav", false);
        gc->playSoundEffect("sounds/Piano_mp3/C4.ogg", true);
        EXPECT_EQ(soundsStarted().size(), c.type == SOUND_TYPE_OFF ? 0u : 2u);
    }
    gc->setSoundType(SOUND_TYPE_PIANO);
    soundsStarted();
    gc->playSountForError();
    EXPECT_EQ(soundsStarted(), Paths{"effect:sounds/error_piano.m4a"});
    std::set<std::string> clicks;
    for (int i = 0; i < 100; ++i) {
        gc->playSoundForClick();
        for (const std::string& p : soundsStarted()) clicks.insert(p);
    }
    std::set<std::string> alto;
    for (int n = 1; n <= 7; ++n)
        alto.insert("audio:sounds/Piano_mp3/Alto_" + std::to_string(n) + ".ogg");
    EXPECT_EQ(clicks, alto);
}

TEST_F(SoundTest, SongLookUps) {
    GameController* gc = boot();
    EXPECT_EQ(gc->getMusicCount(), 4);
    mv::json::Document song;
    EXPECT_TRUE(gc->getMusicData(3, song));
    EXPECT_EQ(mv::json::getString(song, "id"), "priced");
    EXPECT_FALSE(gc->getMusicData(9, song));
    EXPECT_FALSE(gc->getMusicData(std::string("nope"), song));
    EXPECT_EQ(mv::json::getString(song, "id"), "priced");  // unchanged by a failed look-up
    mv::json::Document list(rapidjson::kArrayType);
    gc->getCanUseMusic(list);
    ASSERT_EQ(list.Size(), 3u);
    EXPECT_EQ(mv::json::getString(list[2], "id"), "broken");
}
