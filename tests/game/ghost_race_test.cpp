// The ghost of the best run: where the run stood at a moment of play, how a finished run
// compares with it and what the result page says of that, and the run's progress as the replay
// file keeps it (files written before it was kept, and a damaged list, still play back).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/GameGhost.h"
#include "controller/GameReplay.h"
#include "mainflow_env.h"

namespace {

using mainflow_test::MainFlowTest;

// A run whose start tap came at 0 ms, two taps at 100 ms (the second one the start tap of its
// next level, as Racing's is: no time of play passes between them) and one at 250 ms.
ghost::Run levelledRun() {
    ghost::Run run;
    run.present = true;
    run.progress = {0, 50, 100, 100, 250};
    run.starts = {0, 3};
    return run;
}

TEST(GhostRun, CountsTheTapsMadeBeforeTheMomentAndWaitsWithItsStartTaps) {
    const ghost::Run run = levelledRun();
    struct Case {
        double seconds;
        bool waiting;
        int taps;
    } cases[] = {
        {0.0, true, 0},     // both wait for the start tile
        {0.0, false, 0},    // the start tap is made; the run's own comes after the first frame
        {0.017, false, 1},  //
        {0.050, false, 1},  // a tap noted at 50 ms came after the frame that reached 50 ms
        {0.051, false, 2},  //
        {0.100, true, 3},   // the level's last tap counts, the next level's start waits
        {0.100, false, 2},  // in play again: both come with the next frame
        {0.117, false, 4},  //
        {9.0, false, 5},    // past the end the run stays where it stopped
        {9.0, true, 5},     //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << (c.waiting ? " waiting" : " in play"));
        EXPECT_EQ(ghost::tapsAt(run, c.seconds, c.waiting), c.taps);
    }
    // A best run kept before progress was: no taps at any moment.
    EXPECT_EQ(ghost::tapsAt(ghost::Run(), 3.0, false), 0);
}

class GhostDelta : public MainFlowTest {};

TEST_F(GhostDelta, ClassicComparesTimesAndEveryOtherRunItsTiles) {
    ghost::Run classic = levelledRun();
    classic.score = 12.34;
    classic.tapCount = 5;
    ghost::Run noTimeline = classic;
    noTimeline.progress.clear();
    noTimeline.starts.clear();
    ghost::Run tiles;
    tiles.present = true;
    tiles.score = 37;
    tiles.tapCount = 37;
    ghost::Run rush = tiles;
    rush.score = 5.0;  // Rush's score is its speed; the race is in tiles all the same
    rush.tapCount = 33;
    const std::string minus = "\xE2\x88\x92";  // U+2212, never a hyphen
    struct Case {
        const char* name;
        const ghost::Run& best;
        const char* type;
        double score;
        int taps;
        double endSeconds;
        std::string line;
    } cases[] = {
        {"faster", classic, "Classic", 11.92, 5, 11.92, "+0.42 s ahead of your best"},
        {"slower", classic, "Classic", 14.84, 5, 14.84, minus + "2.50 s behind your best"},
        {"the same time as shown", classic, "Classic", 12.3398, 5, 12.3398, "Level with your best"},
        {"failed, a tile short of where the best was", classic, "Classic", 0, 3, 0.2,
         minus + "1 tile behind your best"},
        {"failed, best kept without progress", noTimeline, "Classic", 0, 2, 0.2, ""},
        {"more tiles", tiles, "Arcade", 40, 40, 20, "+3 tiles ahead of your best"},
        {"one tile more", tiles, "Limit", 38, 38, 15, "+1 tile ahead of your best"},
        {"as many tiles", tiles, "Relay", 37, 37, 20, "Level with your best"},
        {"faster but fewer tiles", rush, "Rush", 6.0, 30, 40, minus + "3 tiles behind your best"},
        {"no best run", ghost::Run(), "Arcade", 40, 40, 20, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ghost::Delta d = ghost::compare(c.best, c.type, c.score, c.taps, c.endSeconds);
        EXPECT_EQ(ghost::deltaLine(d), c.line);
    }
}

TEST_F(GhostDelta, TheResultPageSaysItInThePlayersLanguage) {
    ghost::Delta behind;
    behind.kind = ghost::Delta::Kind::Seconds;
    behind.value = -42;
    gc_->changeLanguage(1);
    EXPECT_EQ(ghost::deltaLine(behind),
              "落后最佳 \xE2\x88\x92"
              "0.42 秒");
    gc_->changeLanguage(2);
    ghost::Delta ahead;
    ahead.kind = ghost::Delta::Kind::Tiles;
    ahead.value = 3;
    EXPECT_EQ(ghost::deltaLine(ahead), "ベストより +3 タイル リード");
}

// ---- the progress in the replay file ----

replay::Replay smallReplay() {
    replay::Replay r;
    r.gameId = "racing";
    r.gameType = "Racing";
    r.randomState = "1 2 3";
    r.result.result = GAME_RESULT_END;
    r.result.score = 3;
    r.result.tapCount = 3;
    r.result.frames = 90;
    r.progress = {0, 400, 400};
    r.starts = {0, 2};
    return r;
}

TEST(ReplayProgress, IsKeptWithTheReplayAndReadBack) {
    replay::Replay back;
    std::string error;
    ASSERT_TRUE(replay::fromJson(replay::toJson(smallReplay()), back, error)) << error;
    EXPECT_EQ(back.progress, (std::vector<int>{0, 400, 400}));
    EXPECT_EQ(back.starts, (std::vector<int>{0, 2}));
}

TEST(ReplayProgress, AFileWithoutItOrWithADamagedOneStillPlaysBackWithoutAGhost) {
    const std::string good = replay::toJson(smallReplay());
    auto withProgress = [&good](const std::string& progress, const std::string& starts) {
        std::string text = good;
        const size_t from = text.find(",\"progress\":");
        text.erase(from, text.size() - 1 - from);  // up to the closing brace
        std::string extra;
        if (!progress.empty()) extra += ",\"progress\":" + progress;
        if (!starts.empty()) extra += ",\"starts\":" + starts;
        return text.insert(text.size() - 1, extra);
    };
    struct Case {
        const char* name;
        std::string text;
        std::vector<int> progress;
    } cases[] = {
        {"written before progress was kept", withProgress("", ""), {}},
        {"no starts", withProgress("[0,5]", ""), {0, 5}},
        {"going back in time", withProgress("[0,50,40]", "[0]"), {}},
        {"a negative moment", withProgress("[-1,5]", "[0]"), {}},
        {"no list", withProgress("7", "[0]"), {}},
        {"not a number", withProgress("[0,\"x\"]", "[0]"), {}},
        {"a start that is no tap", withProgress("[0,5]", "[0,2]"), {}},
        {"the same start twice", withProgress("[0,5]", "[0,0]"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        replay::Replay r;
        std::string error;
        ASSERT_TRUE(replay::fromJson(c.text, r, error)) << error;
        EXPECT_EQ(r.progress, c.progress);
        EXPECT_EQ(r.touches.size(), 0u);
        EXPECT_EQ(r.result.tapCount, 3);
        if (c.progress.empty()) {
            EXPECT_TRUE(r.starts.empty());
        }
    }
}

}  // namespace
