// Practice's part of the controller: a looped part of the song, and the best of each song and
// variant kept in the record.

#include "controller_env.h"

using namespace controller_test;
using mv::json::getMember;

namespace {

class PracticeControllerTest : public ControllerTest {
protected:
    // The song "three": steps 1 (C4 + E4), 2 (G4 + B4, its main note "null"), 3 (D4).
    GameController* bootOnThree() {
        GameController* gc = boot();
        while (gc->getMusicId() != "three") gc->setMusic();
        return gc;
    }
    std::vector<std::string> tap(GameController* gc) {
        soundsStarted();
        gc->playPianoSount();
        return soundsStarted();
    }
};

using Paths = std::vector<std::string>;

const Paths kStep2 = {"audio:sounds/Piano_mp3/G4.ogg", "audio:sounds/Piano_mp3/B4.ogg"};
const Paths kStep3 = {"audio:sounds/Piano_mp3/D4.ogg"};

}  // namespace

TEST_F(PracticeControllerTest, ALoopedPartPlaysRoundAndNeverMovesOnToTheNextSong) {
    GameController* gc = bootOnThree();
    ASSERT_TRUE(gc->setStepLoop(2, 3));
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(tap(gc), kStep2) << round;
        EXPECT_EQ(tap(gc), kStep3) << round;
    }
    EXPECT_EQ(gc->getMusicId(), "three");
    // A part of one step repeats it.
    ASSERT_TRUE(gc->setStepLoop(3, 3));
    EXPECT_EQ(tap(gc), kStep3);
    EXPECT_EQ(tap(gc), kStep3);
    // A song chosen anew plays from its first step with no part.
    gc->setMusic();
    EXPECT_FALSE(gc->hasStepLoop());
    EXPECT_EQ(gc->getNoteIndex(), 1);
}

TEST_F(PracticeControllerTest, APartOutsideTheSongChangesNothing) {
    GameController* gc = bootOnThree();
    ASSERT_TRUE(gc->setStepLoop(1, 2));
    const struct { int first, last; } bad[] = {{0, 2}, {3, 2}, {2, 4}, {-1, -1}, {4, 4}};
    for (const auto& b : bad) {
        EXPECT_FALSE(gc->setStepLoop(b.first, b.last)) << b.first << ".." << b.last;
        EXPECT_EQ(gc->getLoopFirst(), 1);
        EXPECT_EQ(gc->getLoopLast(), 2);
        EXPECT_EQ(gc->getNoteIndex(), 1);
    }
    EXPECT_EQ(gc->stepNoteName(1), "C4");
    EXPECT_EQ(gc->stepNoteName(2), "");  // its main note is "null"
    EXPECT_EQ(gc->stepNoteName(9), "");
}

// The best of a song and variant: fewer wrong taps first, then less time; only a song played
// through counts, and each song and variant keeps its own.
TEST_F(PracticeControllerTest, TheBestOfEachSongAndVariantIsKept) {
    GameController* gc = bootOnThree();
    const struct Case {
        const char* what;
        const char* song;
        const char* game;
        int wrong;
        double seconds;
        bool whole;
        bool newBest;
        int keptWrong;  // what the record then holds for three/practice
        double keptSeconds;
    } cases[] = {
        {"the first run", "three", "practice", 3, 60.0, true, true, 3, 60.0},
        {"slower, as many wrong taps", "three", "practice", 3, 70.0, true, false, 3, 60.0},
        {"faster, as many wrong taps", "three", "practice", 3, 50.0, true, true, 3, 50.0},
        {"slower, fewer wrong taps", "three", "practice", 1, 90.0, true, true, 1, 90.0},
        {"faster, more wrong taps", "three", "practice", 2, 10.0, true, false, 1, 90.0},
        {"a looped part", "three", "practice", 0, 5.0, false, false, 1, 90.0},
        {"another song", "two", "practice", 5, 99.0, true, true, 1, 90.0},
    };
    for (const Case& c : cases) {
        GameController::PracticeRun run;
        run.songId = c.song;
        run.gameId = c.game;
        run.steps = 3;
        run.wrongTaps = c.wrong;
        run.seconds = c.seconds;
        run.wholeSong = c.whole;
        gc->notePracticeRun(run);
        gc->recordGameEnd("practice", static_cast<float>(c.seconds), 3);
        EXPECT_EQ(gc->isNewPracticeBest(), c.newBest) << c.what;
        EXPECT_EQ(gc->getLastPracticeRun().wrongTaps, c.wrong) << c.what;
        const mv::json::Document disk = recordOnDisk();
        const auto& kept = getMember(getMember(disk, "practice_bests"), "three/practice");
        EXPECT_EQ(mv::json::getInt(kept, "wrong_taps"), c.keptWrong) << c.what;
        EXPECT_DOUBLE_EQ(mv::json::getDouble(kept, "seconds"), c.keptSeconds) << c.what;
    }
    GameController::PracticeRun other;
    ASSERT_TRUE(gc->getPracticeBest("two", "practice", other));
    EXPECT_EQ(other.wrongTaps, 5);
    EXPECT_FALSE(gc->getPracticeBest("three", "practice_50", other));

    // A run noted for another game than the one that ended is not this game's.
    GameController::PracticeRun stray;
    stray.songId = "three";
    stray.gameId = "practice_50";
    stray.wholeSong = true;
    stray.steps = 3;
    gc->notePracticeRun(stray);
    gc->recordGameEnd("practice", 1.f, 3);
    EXPECT_FALSE(gc->isNewPracticeBest());
    EXPECT_FALSE(gc->getPracticeBest("three", "practice_50", other));
}

// Kept bests outlive a restart; an entry of the wrong type reads as no best, and the others stay
// as they were.
TEST_F(PracticeControllerTest, BestsOutliveARestartAndADamagedEntryIsNoBest) {
    GameController* gc = bootOnThree();
    GameController::PracticeRun run;
    run.songId = "three";
    run.gameId = "practice";
    run.steps = 3;
    run.wrongTaps = 2;
    run.seconds = 12.5;
    run.wholeSong = true;
    gc->notePracticeRun(run);
    gc->recordGameEnd("practice", 12.5f, 3);

    mv::json::Document disk = recordOnDisk();
    auto& alloc = disk.GetAllocator();
    mv::json::Value* bests = mv::json::findMember(disk, "practice_bests");
    ASSERT_NE(bests, nullptr);
    bests->AddMember("two/practice", mv::json::Value("oops", alloc), alloc);
    writeFile(recordPath(), mv::json::toCompactString(disk));

    gc = boot();
    GameController::PracticeRun kept;
    ASSERT_TRUE(gc->getPracticeBest("three", "practice", kept));
    EXPECT_EQ(kept.wrongTaps, 2);
    EXPECT_DOUBLE_EQ(kept.seconds, 12.5);
    EXPECT_EQ(kept.steps, 3);
    EXPECT_FALSE(gc->getPracticeBest("two", "practice", kept));
}
