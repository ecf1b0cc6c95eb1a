// A tap on the board and the note it starts, counted on the game thread: no allocation and no
// call into the file system, from the touch arriving to the note queued for the mixer. The game
// runs as on the desktop: the shipped songs and notes, preloaded, and a device that runs the
// mixer and keeps no list of starts (as the sound card's does not).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CountingHooks.h"
#include "board/BlockSprite.h"
#include "board/KeyfallContext.h"
#include "board/MidiKeys.h"
#include "board/PlayLayer.h"
#include "common/GameDefines.h"
#include "controller/GameController.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/backends/headless/HeadlessRenderer.h"
#include "engine/base/Log.h"
#include "engine/event/MidiInput.h"
#include "engine/event/TouchInput.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Layer.h"
#include "framework/UIManage.h"
#include "modes/ImplementContext_Relay.h"

namespace {

constexpr int kBlock = 128;
constexpr float kFrame = 1.0f / 60.0f;

// Runs the mixer when pulled, like the sound card's callback, and keeps no record of starts.
class CardLikeDevice : public mv::HeadlessAudioDevice {
public:
    CardLikeDevice() : HeadlessAudioDevice(/*renders=*/true) {}
    bool wantsStarts() const override { return false; }
};

bool anySound(const std::vector<float>& block) {
    for (float s : block) {
        if (std::fabs(s) > 1e-6f) return true;
    }
    return false;
}

class TapPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "mvtap-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        mv::setLogEcho(false);
        mv::FileUtils& files = mv::FileUtils::getInstance();
        files.setWritablePath(dir_);
        files.setResourceRoot("");
        files.setSearchPaths({MIRAVEL_RESOURCES_DIR});
        auto owned = std::make_unique<CardLikeDevice>();
        device_ = owned.get();
        mv::AudioSystem::shared().setDevice(std::move(owned));
        director_ = mv::Director::getInstance();
        director_->reset();
        director_->setRenderBackend(&recorder_);

        GameController* gc = GameController::getInstance();
        gc->readLanguageData();
        gc->readReport();
        gc->initUser();
        gc->resetReport();
        gc->setMusic();
        gc->preLoadSounds();
        mv::AudioSystem::shared().waitUntilIdle();
        midi_keys::install();
    }

    void TearDown() override {
        midi_keys::releaseAll();
        mv::MidiInput::getInstance().reset();
        director_->reset();
        director_->setRenderBackend(nullptr);
        UIManage::getInstance()->cleanAllUI();
        mv::AudioSystem::shared().setDevice(nullptr);
        GameController::purgeInstance();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    KeyfallContext* freshGame(const std::string& game) {
        director_->reset();
        UIManage::getInstance()->cleanAllUI();
        GameController* gc = GameController::getInstance();
        gc->setGame(game);
        director_->runWithScene(PlayLayer::createScene());
        // The board's first frame: no finger reaches a board before it is on the screen.
        director_->tick(kFrame);
        return dynamic_cast<KeyfallContext*>(gc->getCurrentPlayLayer()->getContext());
    }

    static BlockSprite* nextTile(const KeyfallContext* board) {
        for (BlockSprite* tile : board->tilesOfRow(board->getCurrentRow())) {
            if (tile->canTap() && !tile->isTaped()) return tile;
        }
        return nullptr;
    }

    static mv::Vec2 centreOf(const KeyfallContext* board, const BlockSprite* tile) {
        const mv::Size& s = board->getTileSize();
        return board->getBlockLayer()->convertToWorldSpace(tile->getPosition() +
                                                           mv::Vec2(s.width / 2, s.height / 2));
    }

    void touch(mv::TouchPhase phase, mv::Vec2 at) {
        input_.phase = phase;
        input_.points.clear();
        input_.points.push_back({0, at.x, at.y});
        director_->handleTouchInput(input_);
    }

    std::string dir_;
    CardLikeDevice* device_ = nullptr;
    mv::Director* director_ = nullptr;
    mv::HeadlessRenderer recorder_;
    mv::TouchInput input_;
};

}  // namespace

// On the boards a tap moves (classic, limit, relay), every tap allocates nothing and touches no
// file on the game thread, and its note is in the very next block the mixer renders: every tap
// but the first few of the program's first game (which load what a first tap needs once: the
// notes' places, the hit effect's first pictures), the first tap of a later game (the one that
// starts it) included. Limit goes on across songs: it is played through the whole first song and
// on into the next, so the tap that plays the song's last step (after which the game moves on to
// the next song, in the list's order, drawn at random, or the player's own song imported from a
// MIDI file) is counted like any other. Relay goes on across two of its legs' ends: the tap that
// ends a leg shows the next leg's hint and starts its count and clock. A tap may come from a MIDI
// keyboard too: the key's note handed in as a keyboard's backend posts it and handed over to the
// board, the key sounded with the step's chords; its key up lifts the finger, and allocates
// nothing either.
TEST_F(TapPathTest, ATapAndItsNoteAllocateNothingAndTouchNoFile) {
    struct Case {
        const char* game;
        int warmUpTaps;
        int countedTaps;  // 0: the whole first song and a few taps of the next
        bool inOrder = true;
        // The player's own song (imported from a MIDI file) comes after the first song.
        bool ownSongNext = false;
        bool byMidiKey = false;
        int legEnds = 0;  // Relay: the legs the taps end
    };
    constexpr int kLeg = ImplementContext_Relay::kLegTarget;
    // clang-format off
    const Case cases[] = {
        {"limit_60", 8, 40},
        {"limit_60", 0, 10},
        {"classic_50", 8, 30},
        {"relay_10", 8, 40},
        {"relay_10", 8, 2 * kLeg - 8 + 5, true, false, false, /*legEnds=*/2},
        {"limit_60", 8, 0},
        {"limit_60", 8, 0, /*inOrder=*/false},
        {"limit_60", 8, 0, /*inOrder=*/true, /*ownSongNext=*/true},
        {"classic_50", 8, 30, true, false, /*byMidiKey=*/true},
        {"limit_60", 8, 0, true, false, /*byMidiKey=*/true},
        {"relay_10", 8, kLeg - 8 + 5, true, false, /*byMidiKey=*/true, /*legEnds=*/1},
    };
    // clang-format on
    constexpr int kTapsIntoTheNextSong = 5;
    std::vector<float> block(kBlock * 2);
    GameController* gc = GameController::getInstance();
    mv::MidiInput& midi = mv::MidiInput::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.game) + (c.countedTaps ? "" : ", a whole song") +
                     (c.inOrder ? "" : ", at random") + (c.byMidiKey ? ", by MIDI keys" : ""));
        gc->setPlayMode(c.inOrder);
        songs::OwnSong own;
        if (c.ownSongNext) {
            ASSERT_EQ(gc->importSong(std::string(MIRAVEL_FIXTURES_DIR) + "/midi/twinkle.mid", own),
                      songs::ImportProblem::None);
            // It follows the five shipped songs a new player has: the game starts on the last.
            gc->setPlayIndex(4);
        }
        KeyfallContext* board = freshGame(c.game);
        ASSERT_NE(board, nullptr);
        const auto* relay = dynamic_cast<const ImplementContext_Relay*>(board);
        int legEnds = 0;
        // The songs are read ahead while the first one plays; these taps come far faster than
        // a player's.
        gc->waitForSongs();
        const std::string firstSong = gc->getMusicId();
        const int steps = gc->songStepCount();
        ASSERT_GT(steps, c.warmUpTaps);
        const int taps =
            c.countedTaps ? c.warmUpTaps + c.countedTaps : steps + kTapsIntoTheNextSong;
        input_.points.reserve(4);
        const bool trace = std::getenv("MIRAVEL_TAP_TRACE") != nullptr;
        for (int i = 0; i < taps; ++i) {
            BlockSprite* tile = nextTile(board);
            // The board may still be bringing the next row in.
            for (int t = 0; !tile && t < 60; ++t) {
                director_->tick(kFrame);
                tile = nextTile(board);
            }
            ASSERT_NE(tile, nullptr) << "tap " << i;
            ASSERT_NE(board->getGameState(), GAME_STATE_OVER) << "tap " << i;
            const mv::Vec2 at = centreOf(board, tile);
            // The step's own note; the first tap (the start tile) takes any key.
            const auto stepKeys = gc->stepKeys(gc->getNoteIndex());
            const int key = stepKeys.empty() ? 60 : stepKeys.front();
            const int legTapsBefore = relay ? relay->getLegTaps() : 0;
            for (int b = 0; b < 4; ++b) device_->pull(block.data(), kBlock);

            const bool counted = i >= c.warmUpTaps;
            if (counted && trace) tap_test::setTrace(true);
            const tap_test::Counts before = tap_test::threadCounts();
            if (c.byMidiKey) {
                midi.post({true, key, 100});
                midi.deliver();
            } else {
                touch(mv::TouchPhase::Began, at);
            }
            const tap_test::Counts after = tap_test::threadCounts();
            tap_test::setTrace(false);
            device_->pull(block.data(), kBlock);
            if (counted) {
                EXPECT_EQ(after.allocations - before.allocations, 0u) << "tap " << i;
                EXPECT_EQ(after.fileCalls - before.fileCalls, 0u) << "tap " << i;
                EXPECT_TRUE(tile->isTaped()) << "tap " << i;
                EXPECT_TRUE(anySound(block)) << "tap " << i << ": no note in the next block";
                if (c.byMidiKey) {
                    EXPECT_EQ(midi_keys::lastPress(), midi_keys::Press::Tap) << "tap " << i;
                }
            }
            if (relay && relay->getLegTaps() < legTapsBefore) {
                EXPECT_TRUE(counted) << "tap " << i << " ended a leg";
                ++legEnds;
            }
            if (i + 1 == steps) {
                // The song's last step: the game has moved on to the next song.
                EXPECT_EQ(gc->getNoteIndex(), 1);
                EXPECT_EQ(gc->getPlayedMusicId(), firstSong);
                if (c.inOrder) {
                    EXPECT_NE(gc->getMusicId(), firstSong);
                }
                if (c.ownSongNext) {
                    EXPECT_EQ(gc->getMusicId(), own.id);
                }
            }
            if (c.byMidiKey) {
                if (counted && trace) tap_test::setTrace(true);
                const tap_test::Counts beforeUp = tap_test::threadCounts();
                midi.post({false, key, 0});
                midi.deliver();
                const tap_test::Counts afterUp = tap_test::threadCounts();
                tap_test::setTrace(false);
                if (counted) {
                    EXPECT_EQ(afterUp.allocations - beforeUp.allocations, 0u) << "key up " << i;
                    EXPECT_EQ(afterUp.fileCalls - beforeUp.fileCalls, 0u) << "key up " << i;
                }
            } else {
                touch(mv::TouchPhase::Ended, at);
            }
            director_->tick(kFrame);
        }
        EXPECT_EQ(legEnds, c.legEnds);
        if (!c.countedTaps) {
            EXPECT_EQ(gc->getNoteIndex(), kTapsIntoTheNextSong + 1);
            EXPECT_EQ(gc->getPlayedMusicId(), gc->getMusicId());
        }
    }
}
