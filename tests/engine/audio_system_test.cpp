// The two players over one audio system on the headless device, rendering the mix offline.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/Decoder.h"
#include "engine/audio/EffectPlayer.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SampleCache.h"
#include "engine/audio/WavFile.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

// Runs the effect player and the audio engine over one shared audio system and reads the result
// from mixed blocks that the tests pull by hand. A play request passes from a player to the
// system, which decodes files in the background; waitUntilIdle() waits for that work and poll()
// then delivers the callbacks on the calling thread. Starts and stops show in the count of active
// voices once a block has been pulled, so the tests act, wait, pull and only then count. The later
// tests render straight to a WAV file or swap in a device that opens late or fails.
class AudioSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        mv::setLogEcho(false);
        // Throws away lines left by earlier tests, so each count starts from nothing.
        mv::takeLogLines();
        auto device = std::make_unique<mv::HeadlessAudioDevice>(true);
        // The raw pointer is taken before ownership moves to the system. A test that installs
        // another device must not use device_ or block() afterwards.
        device_ = device.get();
        system_.setDevice(std::move(device));
        // An empty string means the file does not exist. That separates a missing sound from one
        // like broken.ogg, which is found but fails to decode.
        system_.setPathResolver([](const std::string& path) {
            std::string file = std::string(MIRAVEL_FIXTURES_DIR) + "/audio/" + path;
            struct stat st;
            return stat(file.c_str(), &st) == 0 ? file : std::string();
        });
        // Reads frame_ anew at each call, so a test moves the clock just by assigning to it.
        system_.setFrameSource([this] { return frame_; });
    }
    void TearDown() override { mv::setLogEcho(true); }

    // One block, as the sound card's next callback would ask for it.
    std::vector<float> block(int frames = 256) {
        // Two samples per frame, left and right: 256 frames need 512 floats.
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        device_->pull(out.data(), frames);
        return out;
    }

    // Counting also takes the lines out of the log, so a second call sees only what was logged
    // since the first.
    static int linesMentioning(const std::string& what) {
        auto lines = mv::takeLogLines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const auto& l) {
            return l.find(what) != std::string::npos;
        }));
    }

    // Declared before the players, which are built from it, and therefore destroyed after them.
    mv::AudioSystem system_;
    mv::HeadlessAudioDevice* device_ = nullptr;
    mv::EffectPlayer effects_{system_};
    mv::AudioEngine engine_{system_};
    long frame_ = 0;
};

TEST_F(AudioSystemTest, APreloadedSoundReachesTheVeryNextBlock) {
    bool called = false, result = false;
    engine_.preload("tone_mono.ogg", [&](bool ok) { called = true, result = ok; });
    system_.waitUntilIdle();
    EXPECT_FALSE(called);  // callbacks belong to the game thread...
    system_.poll();
    EXPECT_TRUE(called);  // ...and arrive with its next poll
    EXPECT_TRUE(result);

    EXPECT_NE(engine_.play2d("tone_mono.ogg"), mv::kInvalidSoundId);
    block();
    EXPECT_EQ(system_.mixer().activeVoices(), 1);
}

TEST_F(AudioSystemTest, ANotYetDecodedSoundStartsOnceDecoded) {
    // An id is handed out before the file is decoded, which is what lets the next sound be stopped
    // while it is still waiting.
    mv::SoundId kept = effects_.playEffect("tone_mono.m4a");
    mv::SoundId stopped = effects_.playEffect("tone_mono.mp3");
    ASSERT_NE(kept, mv::kInvalidSoundId);
    effects_.stopEffect(stopped);  // stopped before its file was even decoded: never sounds
    system_.waitUntilIdle();
    block();
    EXPECT_EQ(system_.mixer().activeVoices(), 1);
}

TEST_F(AudioSystemTest, MissingAndBrokenFilesAreLoggedOnceAndPlayNothing) {
    for (int tap = 0; tap < 3; ++tap) {
        EXPECT_EQ(engine_.play2d("no_such_note.ogg"), mv::kInvalidSoundId);
    }
    EXPECT_EQ(linesMentioning("no_such_note.ogg"), 1);

    // Starts as true so that only a callback reporting failure can make the check below pass.
    bool ok = true;
    engine_.preload("broken.ogg", [&](bool r) { ok = r; });
    system_.waitUntilIdle();
    system_.poll();
    EXPECT_FALSE(ok);
    // The failed decode is remembered: these calls return the invalid id at once, where a file not
    // tried yet would get a real id and wait.
    for (int tap = 0; tap < 3; ++tap) {
        EXPECT_EQ(engine_.play2d("broken.ogg"), mv::kInvalidSoundId);
    }
    // If a repeated play had queued another decode, its log line could arrive after the count;
    // waiting makes sure it would be seen.
    system_.waitUntilIdle();
    EXPECT_EQ(linesMentioning("broken.ogg"), 1);
    block();
    EXPECT_EQ(system_.mixer().activeVoices(), 0);
}

// A tap must touch no file: a name is looked for once, and again only when the places it is
// looked for change or the sound is let go.
TEST_F(AudioSystemTest, ANoteIsLookedForOnceUntilItsPlacesChange) {
    int lookups = 0;
    system_.setPathResolver([&lookups](const std::string& path) {
        ++lookups;
        return path == "gone.ogg" ? std::string()
                                  : std::string(MIRAVEL_FIXTURES_DIR) + "/audio/" + path;
    });
    engine_.preload("tone_mono.ogg");
    system_.waitUntilIdle();
    system_.poll();
    for (int tap = 0; tap < 4; ++tap)
        EXPECT_NE(engine_.play2d("tone_mono.ogg"), mv::kInvalidSoundId);
    EXPECT_EQ(lookups, 1);

    mv::FileUtils& files = mv::FileUtils::getInstance();
    files.setSearchPaths(
        std::vector<std::string>(files.getSearchPaths()));  // same places, new turn
    engine_.play2d("tone_mono.ogg");
    engine_.play2d("tone_mono.ogg");
    EXPECT_EQ(lookups, 2);

    engine_.uncache("tone_mono.ogg");  // looks it up to let it go
    lookups = 0;
    engine_.play2d("tone_mono.ogg");
    EXPECT_EQ(lookups, 1);

    // A missing name is not kept as missing: it may be there on the next tap.
    lookups = 0;
    for (int tap = 0; tap < 2; ++tap) EXPECT_EQ(engine_.play2d("gone.ogg"), mv::kInvalidSoundId);
    EXPECT_EQ(lookups, 2);
    system_.waitUntilIdle();
}

TEST_F(AudioSystemTest, EveryStartIsRecordedWithPlayerPathAndFrame) {
    frame_ = 12;
    effects_.playEffect("tone_mono.wav");
    engine_.play2d("no_such_note.ogg");  // did not start, so not recorded
    frame_ = 13;
    engine_.play2d("tone_stereo.wav");
    engine_.play2d("tone_mono.ogg");
    // No wait comes before this, so a start is recorded when it is requested and not when the
    // sound is decoded.
    std::vector<mv::SoundStart> starts = device_->takeStarts();
    // An assertion, because the loop below indexes three entries.
    ASSERT_EQ(starts.size(), 3u);
    const mv::SoundStart expected[] = {{"effect", "tone_mono.wav", 12},
                                       {"audio", "tone_stereo.wav", 13},
                                       {"audio", "tone_mono.ogg", 13}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(starts[i].player, expected[i].player) << i;
        EXPECT_EQ(starts[i].path, expected[i].path) << i;
        EXPECT_EQ(starts[i].frame, expected[i].frame) << i;
    }
    // Taking the starts empties the list.
    EXPECT_TRUE(device_->takeStarts().empty());
    system_.waitUntilIdle();
}

TEST_F(AudioSystemTest, StopAllAndVolumeKeepToTheirOwnPlayer) {
    engine_.preload("tone_mono.wav");
    system_.waitUntilIdle();
    effects_.playEffect("tone_mono.wav", true);
    engine_.play2d("tone_mono.wav", true);
    // The three blocks in this test cover 768 frames, 16 ms at 48 kHz, far less than the 0.3 s
    // note. A drop in the count therefore comes from a stop and not from a note that ran out.
    block();
    EXPECT_EQ(system_.mixer().activeVoices(), 2);
    effects_.setEffectsVolume(0.25f);
    EXPECT_FLOAT_EQ(effects_.getEffectsVolume(), 0.25f);
    engine_.stopAll();
    block();
    EXPECT_EQ(system_.mixer().activeVoices(), 1);
    effects_.stopAllEffects();
    block();
    EXPECT_EQ(system_.mixer().activeVoices(), 0);
}

TEST_F(AudioSystemTest, UncacheWhilePlayingLetsTheNoteFinish) {
    engine_.preload("tone_mono.wav");
    system_.waitUntilIdle();
    engine_.play2d("tone_mono.wav");
    engine_.uncacheAll();
    // The cache is empty while the voice still plays, so the voice has to keep its sample data
    // alive by itself.
    EXPECT_EQ(system_.cache().bytes(), 0u);
    for (int i = 0; i < 100; ++i) block();  // 0.53 s: the 0.3 s note plays to its end
    EXPECT_EQ(system_.mixer().activeVoices(), 0);
    // The mixer's live count includes a sound from the moment it is started, before any block is
    // pulled, so it is checked separately from the active count and after a poll.
    system_.poll();
    EXPECT_EQ(system_.mixer().liveVoices(), 0);
}

}  // namespace

namespace {

TEST(AudioRender, AChordRenderedToWavDecodesBackAsStereoOfTheAskedLength) {
    const std::string dir = std::string(MIRAVEL_FIXTURES_DIR) + "/audio/";
    const std::string wav = ::testing::TempDir() + "/miravel_chord.wav";
    ASSERT_TRUE(mv::renderSoundsToWav({dir + "tone_mono.ogg", dir + "tone_stereo.wav"}, 0.5, wav));
    mv::Sample back;
    std::string error;
    ASSERT_TRUE(mv::defaultDecoder().decode(wav, mv::Mixer::kRate, back, error)) << error;
    // One of the two inputs is mono, yet the mix is written as stereo.
    EXPECT_EQ(back.channels, 2);
    // The length follows the 0.5 s asked for, not the length of the notes.
    EXPECT_EQ(back.frames(), mv::Mixer::kRate / 2);
    int16_t peak = *std::max_element(back.pcm.begin(), back.pcm.end());
    EXPECT_GT(peak, 32768 / 4);  // two half-scale tones at the mixer's headroom
    std::remove(wav.c_str());

    mv::setLogEcho(false);
    // One missing input fails the whole render. This test has no fixture, so it mutes the log echo
    // itself.
    EXPECT_FALSE(mv::renderSoundsToWav({dir + "no_such_note.ogg"}, 0.5, wav));
    mv::setLogEcho(true);
}

}  // namespace

// A sound card that opens in the background: open() returns at once, the mix waits meanwhile.
class LateDevice : public mv::AudioDevice {
public:
    // Set directly by the tests. Opening and Open both claim to render the mixer, so sounds are
    // kept for the card; Failed withdraws that claim and reports the failure.
    enum class State { Opening, Open, Failed };
    // Succeeds even while the state is Opening. The mixer is borrowed, and pull() must not be
    // called before this has stored it.
    bool open(mv::Mixer& mixer) override {
        mixer_ = &mixer;
        return true;
    }
    void close() override { closed = true; }
    bool rendersMixer() const override { return state != State::Failed; }
    bool failed() const override { return state == State::Failed; }
    // The card's callback, once it is open.
    void pull(float* out, int frames) { mixer_->render(out, frames); }

    State state = State::Opening;
    bool closed = false;

private:
    mv::Mixer* mixer_ = nullptr;
};

TEST_F(AudioSystemTest, ASoundPlayedWhileTheCardOpensPlaysOnceItIsOpen) {
    auto late = std::make_unique<LateDevice>();
    LateDevice* card = late.get();
    system_.setDevice(std::move(late));
    engine_.preload("tone_mono.ogg");
    system_.waitUntilIdle();
    ASSERT_NE(engine_.play2d("tone_mono.ogg"), mv::kInvalidSoundId);  // a tap before it is open
    // A poll while the card is still opening must not drop the waiting sound.
    system_.poll();

    card->state = LateDevice::State::Open;
    // 4800 frames of two samples each, 9600 floats.
    std::vector<float> out(2 * 48000 / 10);  // the first 100 ms it renders
    card->pull(out.data(), 48000 / 10);
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](float v) { return v != 0.f; }));
}

TEST_F(AudioSystemTest, ACardThatFailsToOpenLeavesTheGameSilentAndWaitingForNothing) {
    auto late = std::make_unique<LateDevice>();
    LateDevice* card = late.get();
    system_.setDevice(std::move(late));
    engine_.preload("tone_mono.ogg");
    system_.waitUntilIdle();
    ASSERT_NE(engine_.play2d("tone_mono.ogg"), mv::kInvalidSoundId);
    EXPECT_EQ(system_.mixer().liveVoices(), 1);

    card->state = LateDevice::State::Failed;
    // The poll notices the failure and replaces the device, so card must not be used after this
    // line.
    system_.poll();
    EXPECT_EQ(linesMentioning("no output device"), 1);
    EXPECT_FALSE(system_.device().rendersMixer());  // the silent device took its place
    EXPECT_EQ(system_.mixer().liveVoices(), 0);     // nothing waits for a card that never came
    EXPECT_NE(engine_.play2d("tone_mono.ogg"), mv::kInvalidSoundId);  // playing still works
}
