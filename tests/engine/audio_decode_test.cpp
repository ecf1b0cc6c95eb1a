// Decoding every format the game ships into the mixer's rate, checked on one small tone per
// format: 50 ms of silence, then 250 ms of 440 Hz at half scale.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/Decoder.h"
#include "engine/audio/Mixer.h"

namespace {

std::string fixture(const std::string& name) {
    return std::string(MIRAVEL_FIXTURES_DIR) + "/audio/" + name;
}

struct DecodeCase {
    const char* file;
    int channels;
    long frameSlack;  // lossy codecs pad or trim a little at the ends
    long onsetSlack;
};

class DecodeFormats : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeFormats, LengthOnsetAndPeakSurviveDecoding) {
    const DecodeCase& c = GetParam();
    mv::Sample s;
    std::string error;
    ASSERT_TRUE(mv::defaultDecoder().decode(fixture(c.file), mv::Mixer::kRate, s, error)) << error;
    EXPECT_EQ(s.channels, c.channels);

    const long expectedFrames = mv::Mixer::kRate * 3 / 10;
    EXPECT_NEAR(s.frames(), expectedFrames, c.frameSlack);

    // Onset: the first frame of any channel above a fifth of the tone's amplitude.
    long onset = -1;
    float peak = 0.0f;
    for (long i = 0; i < static_cast<long>(s.pcm.size()); ++i) {
        float v = std::fabs(s.pcm[i] / 32768.0f);
        if (onset < 0 && v > 0.1f) onset = i / s.channels;
        peak = std::max(peak, v);
    }
    EXPECT_NEAR(onset, mv::Mixer::kRate / 20, c.onsetSlack);
    EXPECT_NEAR(peak, 0.5f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Audio, DecodeFormats,
                         ::testing::Values(DecodeCase{"tone_mono.wav", 1, 2, 8},
                                           DecodeCase{"tone_stereo.wav", 2, 2, 8},
                                           DecodeCase{"tone_mono.ogg", 1, 2, 48},
                                           DecodeCase{"tone_mono.mp3", 1, 120, 48},
                                           DecodeCase{"tone_mono.m4a", 1, 120, 48}),
                         [](const auto& info) {
                             std::string n = info.param.file;
                             for (char& ch : n) {
                                 if (ch == '.') ch = '_';
                             }
                             return n;
                         });

TEST(AudioDecode, MissingAndBrokenFilesFailWithAReason) {
    for (const char* name : {"no_such_file.ogg", "broken.ogg"}) {
        mv::Sample s;
        std::string error;
        EXPECT_FALSE(mv::defaultDecoder().decode(fixture(name), mv::Mixer::kRate, s, error))
            << name;
        EXPECT_FALSE(error.empty()) << name;
        EXPECT_EQ(s.frames(), 0) << name;
    }
}

}  // namespace
