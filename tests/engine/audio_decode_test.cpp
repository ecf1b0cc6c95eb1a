// Decoding every format the game ships into the mixer's rate, checked on one small tone per
// format: 50 ms of silence, then 250 ms of 440 Hz at half scale.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/Decoder.h"
#include "engine/audio/LightDecoders.h"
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
                                           DecodeCase{"tone_mono.m4a", 1, 120, 48},
                                           DecodeCase{"tone48_mono.wav", 1, 2, 8},
                                           DecodeCase{"tone48_mono.ogg", 1, 2, 48},
                                           DecodeCase{"tone48_stereo.ogg", 2, 2, 48},
                                           DecodeCase{"tone48_stereo.wav", 2, 2, 8},
                                           DecodeCase{"tone48_mono.mp3", 1, 120, 48},
                                           DecodeCase{"tone48_mono.m4a", 1, 1100, 48}),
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

std::vector<unsigned char> bytesOf(const std::string& name) {
    std::ifstream in(fixture(name), std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

mv::light::Result decodeLight(const std::string& name, const std::vector<unsigned char>& bytes,
                              mv::Sample& out) {
    std::string error;
    auto is = [&](const char* ext) {
        return name.size() > 4 && name.compare(name.size() - 4, 4, ext) == 0;
    };
    if (is(".wav")) return mv::light::decodeWav(bytes, mv::Mixer::kRate, out, error);
    if (is(".ogg")) return mv::light::decodeVorbis(bytes, mv::Mixer::kRate, out, error);
    return mv::light::decodeMp4Aac(bytes, mv::Mixer::kRate, out, error);
}

// The notes and effects at the mixer's rate decode without FFmpeg; other rates are left to it (it
// resamples), and so is anything else these decoders do not know.
TEST(AudioDecode, LightDecodersTakeTheMixersRateAndLeaveTheRest) {
    struct Case {
        const char* file;
        mv::light::Result expected;
    };
    const Case cases[] = {{"tone48_mono.wav", mv::light::Result::Decoded},
                          {"tone48_stereo.wav", mv::light::Result::Decoded},
                          {"tone48_mono.m4a", mv::light::Result::Decoded},
                          {"tone48_stereo.m4a", mv::light::Result::Decoded},
                          {"tone48_mono.ogg", mv::light::Result::Decoded},
                          {"tone48_stereo.ogg", mv::light::Result::Decoded},
                          {"tone_mono.wav", mv::light::Result::NotMine},
                          {"tone_mono.m4a", mv::light::Result::NotMine},
                          {"tone_mono.ogg", mv::light::Result::NotMine}};
    for (const Case& c : cases) {
        mv::Sample s;
        EXPECT_EQ(decodeLight(c.file, bytesOf(c.file), s), c.expected) << c.file;
    }
    mv::Sample s;
    std::string error;
    EXPECT_EQ(mv::light::decodeMp3(fixture("tone48_mono.mp3"), mv::Mixer::kRate, s, error),
              mv::light::Result::Decoded);
    EXPECT_EQ(mv::light::decodeMp3(fixture("tone_mono.mp3"), mv::Mixer::kRate, s, error),
              mv::light::Result::NotMine);
    EXPECT_EQ(mv::light::decodeMp3(fixture("broken.ogg"), mv::Mixer::kRate, s, error),
              mv::light::Result::NotMine);
}

// The boxes and chunks are read by hand: a file cut anywhere, or with a damaged header byte,
// reads nothing outside the file and is never taken for more than is there.
TEST(AudioDecode, CutOrDamagedFilesAreReadWithinTheirBytes) {
    for (const char* name : {"tone48_mono.m4a", "tone48_stereo.wav", "tone48_stereo.ogg"}) {
        const std::vector<unsigned char> whole = bytesOf(name);
        ASSERT_FALSE(whole.empty()) << name;
        mv::Sample full;
        ASSERT_EQ(decodeLight(name, whole, full), mv::light::Result::Decoded) << name;
        for (size_t cut = 0; cut < whole.size(); cut += (cut < 1024 ? 1 : 97)) {
            const std::vector<unsigned char> part(whole.begin(), whole.begin() + long(cut));
            mv::Sample s;
            if (decodeLight(name, part, s) == mv::light::Result::Decoded) {
                EXPECT_LE(s.frames(), full.frames()) << name << " cut at " << cut;
            }
        }
        for (size_t at = 0; at < std::min<size_t>(whole.size(), 2048); ++at) {
            std::vector<unsigned char> damaged = whole;
            damaged[at] ^= 0xA5;
            mv::Sample s;
            decodeLight(name, damaged, s);  // any answer, as long as it stays within the bytes
        }
    }
}

}  // namespace
