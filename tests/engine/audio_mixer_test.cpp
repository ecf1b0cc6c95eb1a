// The mixer rendered offline, block by block, as a sound card would ask for it.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/audio/WavFile.h"

namespace {

// Synthetic samples with known values enter a Mixer through start(), renderMix() pulls interleaved
// stereo floats out, and the tests compare these with levels or lengths worked out from gain, pan,
// pitch and voice count. constant() lets a level be read straight from the output, while sine()
// supplies notes for chords. Where voices are counted out, the order is render, then reclaim(),
// because a voice has to finish its note or fade during rendering before it can be let go.
std::shared_ptr<const mv::Sample> constant(float value, long frames) {
    auto s = std::make_shared<mv::Sample>();
    // One value per frame, so the sample's default channel count has to be mono. 0.5 becomes
    // 16383.5, rounded to 16384, which is exactly half of 32768.
    s->pcm.assign(static_cast<size_t>(frames), static_cast<int16_t>(std::lround(value * 32767)));
    return s;
}

std::shared_ptr<const mv::Sample> sine(double hz, float amplitude, long frames) {
    auto s = std::make_shared<mv::Sample>();
    s->pcm.resize(static_cast<size_t>(frames));
    for (long i = 0; i < frames; ++i) {
        // The amplitude must not exceed 1, or the value no longer fits in 16 bits.
        s->pcm[i] = static_cast<int16_t>(
            std::lround(amplitude * 32767 * std::sin(2 * M_PI * hz * i / mv::Mixer::kRate)));
    }
    return s;
}

// Frames of the left channel that are not silent.
long soundingFrames(const std::vector<float>& mix) {
    long n = 0;
    // Even indexes are the left channel. This suits constant samples; a sine's zero crossings
    // would count as silence.
    for (size_t i = 0; i < mix.size(); i += 2) n += mix[i] != 0.0f;
    return n;
}

TEST(AudioMixer, SixNoteChordStaysWithinFullScaleAndASingleNoteStaysLinear) {
    mv::Mixer mixer;
    // C major over two octaves, every note at 90 % of full scale: the worst chord a song has.
    const double chord[] = {261.63, 329.63, 392.00, 523.25, 659.25, 783.99};
    // Six peaks of 0.9 can add up to 5.4 before headroom.
    for (int i = 0; i < 6; ++i) mixer.start(i + 1, sine(chord[i], 0.9f, 48000), {}, 1);
    std::vector<float> mix = mv::renderMix(mixer, 1.0);
    float peak = 0.0f;
    for (float v : mix) {
        // Checked first because std::max would drop a NaN and keep the old peak.
        ASSERT_TRUE(std::isfinite(v));
        peak = std::max(peak, std::fabs(v));
    }
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, mv::Mixer::kSoftClipKnee);  // the chord did reach the soft clip...

    // ...while one note is only scaled by the headroom, untouched by the clip.
    mv::Mixer single;
    auto note = sine(440.0, 0.9f, 4800);
    single.start(1, note, {}, 1);
    std::vector<float> one = mv::renderMix(single, 0.1);
    for (long i = 0; i < 4800; ++i) {
        ASSERT_NEAR(one[i * 2], note->pcm[i] / 32768.0f * mv::Mixer::kHeadroom, 1e-6) << i;
    }
}

TEST(AudioMixer, SoftClipIsIdentityBelowTheKneeAndBoundedAbove) {
    struct Case {
        float in;
        float low, high;  // where the output must lie
    };
    const float k = mv::Mixer::kSoftClipKnee;
    const Case cases[] = {{0.0f, 0.0f, 0.0f},
                          {0.5f, 0.5f, 0.5f},
                          {k, k, k},
                          {-k, -k, -k},
                          {0.9f, k, 0.9f},
                          {2.0f, 0.95f, 1.0f},
                          {-100.0f, -1.0f, -0.99f},
                          {1e30f, 0.99f, 1.0f}};
    for (const Case& c : cases) {
        float out = mv::Mixer::softClip(c.in);
        EXPECT_GE(out, c.low) << c.in;
        EXPECT_LE(out, c.high) << c.in;
    }
    // Smooth at the knee and never falling: no audible edge where the clip begins.
    for (float x = 0.0f; x < 3.0f; x += 0.001f) {
        ASSERT_LE(mv::Mixer::softClip(x), mv::Mixer::softClip(x + 0.001f)) << x;
    }
    EXPECT_NEAR(mv::Mixer::softClip(k + 1e-3f) - k, 1e-3f, 1e-5f);
}

TEST(AudioMixer, AtTheVoiceCapTheOldestVoiceGivesWay) {
    mv::Mixer mixer(4);
    // Voice n holds the constant n/100, so the sum tells which voices are sounding.
    for (int id = 1; id <= 5; ++id) {
        mv::PlayParams loop;
        loop.loop = true;
        mixer.start(id, constant(id / 100.0f, 480), loop, 1);
    }
    // Left channel of the last frame, read at the end so that a displaced or stopped voice has
    // already faded out.
    auto last = [](const std::vector<float>& mix) { return mix[mix.size() - 2]; };
    std::vector<float> mix = mv::renderMix(mixer, 0.01);
    EXPECT_EQ(mixer.activeVoices(), 4);
    // All five would give 0.15 and losing voice n takes off n/100, so 0.14 means that voice 1
    // went.
    EXPECT_NEAR(last(mix), (2 + 3 + 4 + 5) / 100.0f * mv::Mixer::kHeadroom, 1e-3);
    EXPECT_EQ(mixer.reclaim(), 1);
    EXPECT_EQ(mixer.liveVoices(), 4);

    mixer.stop(3);
    mix = mv::renderMix(mixer, 0.01);
    EXPECT_NEAR(last(mix), (2 + 4 + 5) / 100.0f * mv::Mixer::kHeadroom, 1e-3);
    EXPECT_EQ(mixer.reclaim(), 1);
}

TEST(AudioMixer, StoppedAndDisplacedVoicesFadeInsteadOfClicking) {
    for (bool displaced : {false, true}) {
        mv::Mixer mixer(1);
        mv::PlayParams loop;
        loop.loop = true;
        mixer.start(1, constant(0.5f, 480), loop, 0);
        // Brings voice 1 to its steady level, the starting point of the fade measured below.
        mv::renderMix(mixer, 0.01);
        if (displaced) {
            mixer.start(2, constant(0.0f, 48000), {}, 0);  // silent, so only the fade is heard
        } else {
            mixer.stop(1);
        }
        std::vector<float> mix = mv::renderMix(mixer, 0.01);
        float previous = 0.5f * mv::Mixer::kHeadroom;
        for (int i = 0; i < mv::Mixer::kReleaseFrames; ++i) {
            // An abrupt cut would drop the whole level in one frame and fail. A linear fade loses
            // 0.5 * kHeadroom / kReleaseFrames per frame, so raising kHeadroom may call for a
            // larger bound.
            ASSERT_LE(previous - mix[i * 2], 0.25f / mv::Mixer::kReleaseFrames + 1e-4) << i;
            previous = mix[i * 2];
        }
        EXPECT_EQ(mix[mv::Mixer::kReleaseFrames * 2], 0.0f);
        // Only voice 1 has ended; a displacing voice 2 still has most of its 48000 frames to play.
        EXPECT_EQ(mixer.reclaim(), 1) << displaced;
    }
}

TEST(AudioMixer, PitchScalesTheLengthOfANote) {
    struct Case {
        float pitch;
        long frames;
    };
    const long length = 4800;
    for (Case c : {Case{1.0f, 4800}, Case{2.0f, 2400}, Case{0.5f, 9600}, Case{1.5f, 3200}}) {
        mv::Mixer mixer;
        mv::PlayParams p;
        p.pitch = c.pitch;
        mixer.start(1, constant(0.5f, length), p, 0);
        // Frames are length / pitch, so 4800 at 1.5 gives 3200. The 0.5 s render is 24000 frames,
        // enough for the longest case, 9600.
        EXPECT_NEAR(soundingFrames(mv::renderMix(mixer, 0.5)), c.frames, 1) << c.pitch;
        EXPECT_EQ(mixer.activeVoices(), 0) << c.pitch;
    }
}

TEST(AudioMixer, PanGainGroupVolumeAndLoop) {
    struct Case {
        float pan, gain, groupGain;
        bool loop;
        float left, right;  // first frame, before headroom
    };
    const Case cases[] = {
        {0.0f, 1.0f, 1.0f, false, 0.5f, 0.5f},   {-1.0f, 1.0f, 1.0f, false, 0.5f, 0.0f},
        {1.0f, 1.0f, 1.0f, false, 0.0f, 0.5f},   {0.5f, 1.0f, 1.0f, false, 0.25f, 0.5f},
        {0.0f, 0.5f, 1.0f, false, 0.25f, 0.25f}, {0.0f, 1.0f, 0.0f, false, 0.0f, 0.0f},
        {0.0f, 1.0f, 1.0f, true, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        mv::Mixer mixer;
        mixer.setGroupGain(0, c.groupGain);
        mv::PlayParams p;
        p.pan = c.pan;
        p.gain = c.gain;
        p.loop = c.loop;
        mixer.start(7, constant(0.5f, 100), p, 0);
        std::vector<float> mix = mv::renderMix(mixer, 0.01);  // 480 frames, the note is 100
        EXPECT_NEAR(mix[0], c.left * mv::Mixer::kHeadroom, 1e-3) << c.pan << " " << c.gain;
        EXPECT_NEAR(mix[1], c.right * mv::Mixer::kHeadroom, 1e-3) << c.pan << " " << c.gain;
        EXPECT_EQ(mixer.activeVoices(), c.loop ? 1 : 0);
    }
}

TEST(AudioMixer, SamplesOutliveTheirCallerUntilTheVoiceEnds) {
    mv::Mixer mixer;
    mixer.start(1, constant(0.5f, 100), {}, 0);  // the only reference now sits in the mixer
    EXPECT_EQ(mixer.liveVoices(), 1);
    // 480 frames outlast the 100-frame note, so the voice ends by itself, without stop().
    mv::renderMix(mixer, 0.01);
    EXPECT_EQ(mixer.reclaim(), 1);
    EXPECT_EQ(mixer.liveVoices(), 0);
}

}  // namespace

namespace {

// A render side elsewhere that only counts what it is told.
struct CountingRemote : mv::Mixer::Remote {
    std::vector<mv::SoundId> started, stopped;
    std::vector<float> groupGains;
    void start(mv::SoundId id, const std::shared_ptr<const mv::Sample>&, const mv::PlayParams&,
               int) override {
        started.push_back(id);
    }
    void stop(mv::SoundId id) override { stopped.push_back(id); }
    void stopGroup(int) override {}
    void stopAll() override {}
    void setGain(mv::SoundId, float) override {}
    void setGroupGain(int, float gain) override { groupGains.push_back(gain); }
};

}  // namespace

TEST(AudioMixer, ARemoteRenderSideHoldsItsVoicesUntilItSaysTheyEnded) {
    mv::Mixer mixer;
    mixer.setGroupGain(1, 0.4f);
    CountingRemote remote;
    mixer.setRemote(&remote);
    EXPECT_EQ(remote.groupGains, (std::vector<float>{1.0f, 0.4f}));  // told at once

    auto note = constant(0.5f, 4800);
    EXPECT_TRUE(mixer.start(1, note, {}, 0));
    EXPECT_TRUE(mixer.start(2, note, {}, 1));
    mixer.stop(9);  // never started: nothing to tell
    mixer.stop(2);
    EXPECT_EQ(remote.started, (std::vector<mv::SoundId>{1, 2}));
    EXPECT_EQ(remote.stopped, (std::vector<mv::SoundId>{2}));
    // Far more starts than render()'s queue holds: nothing queues up for a render() nobody calls.
    for (int i = 0; i < 3000; ++i) ASSERT_TRUE(mixer.start(100 + i, note, {}, 0)) << i;
    EXPECT_EQ(mixer.liveVoices(), 3002);
    for (int i = 0; i < 3000; ++i) mixer.remoteEnded(100 + i);
    mixer.remoteEnded(2);
    EXPECT_EQ(mixer.liveVoices(), 1);

    // Back to render(): the remote's voices went with it, and render() plays what starts now.
    mixer.setRemote(nullptr);
    EXPECT_EQ(mixer.liveVoices(), 0);
    mixer.start(3, note, {}, 0);
    std::vector<float> out(2 * 64);
    mixer.render(out.data(), 64);
    EXPECT_NEAR(out[0], 0.5f * mv::Mixer::kHeadroom, 1e-3);
    EXPECT_EQ(remote.started.size(), 3002u);  // not told about voice 3
}
