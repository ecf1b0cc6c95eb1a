// Notes held packed: every sample comes back exactly, and the mixer mixes a packed note into the
// very same output as the note's plain samples, at any pitch, looped or not.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Decoder.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/PackedPcm.h"
#include "engine/audio/WavFile.h"

namespace {

std::vector<int16_t> unpackAll(const mv::PackedPcm& p) {
    std::vector<int16_t> out;
    int16_t block[mv::PackedPcm::kBlockFrames];
    for (long b = 0; b < p.blocks(); ++b) {
        const int n = p.unpackBlock(b, block);
        out.insert(out.end(), block, block + n);
    }
    return out;
}

// A struck string: a few partials dying away at their own rates.
std::vector<int16_t> struck(double hz, long frames) {
    std::vector<int16_t> s(static_cast<size_t>(frames));
    for (long i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / mv::Mixer::kRate;
        double v = 0;
        for (int k = 1; k <= 4; ++k)
            v += std::exp(-3.0 * k * t) * std::sin(2 * M_PI * hz * k * t) / k;
        s[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(15000 * v));
    }
    return s;
}

std::vector<int16_t> noise(long frames) {
    std::vector<int16_t> s(static_cast<size_t>(frames));
    uint32_t x = 12345;
    for (auto& v : s) {
        x = x * 1664525u + 1013904223u;
        v = static_cast<int16_t>(x >> 16);
    }
    return s;
}

TEST(PackedPcm, EverySampleComesBackExactly) {
    // The extremes: the largest jump there is, full scale to full scale and back every frame,
    // silence, lengths around a block's, and what a note and noise look like.
    std::vector<int16_t> swing(1000);
    for (size_t i = 0; i < swing.size(); ++i) swing[i] = i % 2 ? -32768 : 32767;
    const struct {
        const char* name;
        std::vector<int16_t> samples;
    } cases[] = {
        {"one frame", {-32768}},
        {"two frames", {32767, -32768}},
        {"three frames", {5, -7, 32767}},
        {"full-scale swing", swing},
        {"silence", std::vector<int16_t>(600, 0)},
        {"a block less one", struck(440, 255)},
        {"a block", struck(440, 256)},
        {"a block and one", struck(440, 257)},
        {"a low note", struck(27.5, 72000)},
        {"a high note", struck(4186, 72000)},
        {"noise", noise(3000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mv::PackedPcm p;
        p.pack(c.samples.data(), static_cast<long>(c.samples.size()));
        EXPECT_EQ(p.frames(), static_cast<long>(c.samples.size()));
        EXPECT_EQ(unpackAll(p), c.samples);
        int16_t block[mv::PackedPcm::kBlockFrames];
        EXPECT_EQ(p.unpackBlock(-1, block), 0);
        EXPECT_EQ(p.unpackBlock(p.blocks(), block), 0);
    }
}

TEST(PackedPcm, ASampleIsPackedOnlyWhenMonoAndSmaller) {
    mv::Sample note;
    note.pcm = struck(261.63, 72000);
    const size_t plain = note.bytes();
    note.pack();
    EXPECT_TRUE(note.isPacked());
    EXPECT_TRUE(note.pcm.empty());
    EXPECT_EQ(note.frames(), 72000);
    EXPECT_LT(note.bytes(), plain);

    mv::Sample hiss;  // noise does not pack smaller: it stays as it was
    hiss.pcm = noise(3000);
    hiss.pack();
    EXPECT_FALSE(hiss.isPacked());
    EXPECT_EQ(hiss.pcm, noise(3000));

    mv::Sample stereo;
    stereo.channels = 2;
    stereo.pcm = struck(440, 2000);
    stereo.pack();
    EXPECT_FALSE(stereo.isPacked());
    EXPECT_EQ(stereo.frames(), 1000);
}

// The game's own notes, decoded, each as it was and packed, mixed the same way: the outputs
// must be the same to the last bit.
TEST(PackedPcm, APackedNoteMixesExactlyAsItsSamples) {
    const std::string dir = std::string(MIRAVEL_RESOURCES_DIR) + "/sounds/Piano_mp3/";
    std::vector<std::shared_ptr<mv::Sample>> plain, packed;
    for (const char* name : {"A0", "C4", "C#6", "C8", "Alto_3"}) {
        auto s = std::make_shared<mv::Sample>();
        std::string error;
        ASSERT_TRUE(mv::defaultDecoder().decode(dir + name + ".ogg", mv::Mixer::kRate, *s, error))
            << name << ": " << error;
        plain.push_back(s);
        auto p = std::make_shared<mv::Sample>(*s);
        p->pack();
        ASSERT_TRUE(p->isPacked()) << name;
        packed.push_back(p);
    }
    const struct {
        const char* name;
        mv::PlayParams params;
    } ways[] = {
        {"as it is", {}},
        {"a fifth up, to the left, softer", {1.5f, -0.6f, 0.5f, false}},
        {"slower than it was made", {0.73f, 0.3f, 1.0f, false}},
        {"looped", {1.0f, 0.0f, 0.8f, true}},
        {"looped at a pitch", {1.26f, 0.0f, 1.0f, true}},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        for (size_t i = 0; i < plain.size(); ++i) {
            mv::Mixer a, b;
            a.start(1, plain[i], way.params, 1);
            b.start(1, packed[i], way.params, 1);
            ASSERT_EQ(mv::renderMix(a, 1.8, 128), mv::renderMix(b, 1.8, 128)) << i;
        }
    }
    // All of them at once, as a chord, and one started again while it still sounds.
    mv::Mixer a, b;
    for (size_t i = 0; i < plain.size(); ++i) {
        a.start(static_cast<mv::SoundId>(i + 1), plain[i], {}, 1);
        b.start(static_cast<mv::SoundId>(i + 1), packed[i], {}, 1);
    }
    std::vector<float> firstA = mv::renderMix(a, 0.3), firstB = mv::renderMix(b, 0.3);
    EXPECT_EQ(firstA, firstB);
    a.start(9, plain[1], {}, 1);
    b.start(9, packed[1], {}, 1);
    EXPECT_EQ(mv::renderMix(a, 1.0), mv::renderMix(b, 1.0));
}

}  // namespace
