// The output a host pulls itself (a phone app's audio thread): 16-bit stereo at the host's rate,
// in blocks of the size it asks for.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/HostAudioDevice.h"
#include "engine/audio/Mixer.h"

namespace {

// Half of full scale, so peaks stay near 16383. The pitch is true only when the samples are played
// at the mixer's rate.
std::shared_ptr<const mv::Sample> sine(double hz, long frames) {
    auto s = std::make_shared<mv::Sample>();
    s->pcm.resize(static_cast<size_t>(frames));
    for (long i = 0; i < frames; ++i) {
        s->pcm[i] = static_cast<int16_t>(
            std::lround(0.5 * 32767 * std::sin(2 * M_PI * hz * i / mv::Mixer::kRate)));
    }
    return s;
}

// Upward zero crossings of the left channel.
int crossings(const std::vector<int16_t>& pcm) {
    int n = 0;
    // Starts at the second frame so there is always one before it, and steps by two to skip the
    // right channel. A sample of exactly 0 counts once: -3, 0, 5 is one crossing.
    for (size_t i = 2; i < pcm.size(); i += 2) n += pcm[i - 2] < 0 && pcm[i] >= 0;
    return n;
}

TEST(HostAudioDevice, SilentUntilOpenAndAfterClose) {
    mv::Mixer mixer;
    mixer.start(1, sine(440, mv::Mixer::kRate), {}, 0);
    mv::HostAudioDevice device(48000, 192);
    // Filled with 7 so that zeros afterwards prove render() wrote the silence itself.
    std::vector<int16_t> out(192 * 2, 7);
    EXPECT_EQ(device.render(out.data(), 192), 192);
    for (int16_t v : out) ASSERT_EQ(v, 0);
    device.open(mixer);
    device.render(out.data(), 192);
    int loud = 0;
    for (int16_t v : out) loud += v != 0;
    EXPECT_GT(loud, 100) << "the note sounds in the first block after open";
    device.close();
    device.render(out.data(), 192);
    // The buffer still held the note from the block before, so silence has to overwrite it.
    for (int16_t v : out) ASSERT_EQ(v, 0);
}

TEST(HostAudioDevice, KeepsThePitchAtEveryHostRateAndBlockSize) {
    struct Case {
        int rate, block, ask;
    };
    // The asks of 1000 and 33 frames don't divide evenly into their blocks, so a request may end
    // partway through one.
    const Case cases[] = {{48000, 256, 256},
                          {44100, 240, 240},
                          {44100, 96, 1000},
                          {16000, 64, 33},
                          {96000, 512, 512}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, block " << c.block << ", ask " << c.ask);
        mv::Mixer mixer;
        mv::HostAudioDevice device(c.rate, c.block);
        device.open(mixer);
        // Two seconds of note, so it can't run out within the one second measured.
        mixer.start(1, sine(440, mv::Mixer::kRate * 2), {}, 0);
        // One second of the host's frames, asked for in pieces of its own size.
        std::vector<int16_t> second;
        std::vector<int16_t> piece(size_t(c.ask) * 2);
        while (second.size() < size_t(c.rate) * 2) {
            ASSERT_EQ(device.render(piece.data(), c.ask), c.ask);
            second.insert(second.end(), piece.begin(), piece.end());
        }
        // The last ask can overshoot: 45 asks of 1000 give 45000 frames, cut here to 44100.
        second.resize(size_t(c.rate) * 2);
        EXPECT_NEAR(crossings(second), 440, 2) << "a second of host frames holds 440 periods";
        device.close();
    }
}

TEST(HostAudioDevice, ARateOutOfRangeReadsAsTheMixersOwn) {
    EXPECT_EQ(mv::HostAudioDevice(0, 256).hostRate(), mv::Mixer::kRate);
    EXPECT_EQ(mv::HostAudioDevice(1000000, 256).hostRate(), mv::Mixer::kRate);
    // A block size of 0 is raised to 16 frames.
    EXPECT_EQ(mv::HostAudioDevice(44100, 0).blockFrames(), 16);
}

}  // namespace
