// Damaged sound files of every kind the game decodes (cut short, garbage, empty, a header that
// cannot be true): each is refused with a reason and plays as silence, named once in the log, or
// (where a codec's own decoder recovers) decodes to no more than the whole file holds. None may
// crash or read outside its bytes; the asan suite runs this table under ASan and UBSan.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Decoder.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/audio/Mixer.h"
#include "engine/base/Log.h"
#include "platform_temp_dir.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes fixture(const std::string& name) {
    std::ifstream in(std::string(MIRAVEL_FIXTURES_DIR) + "/audio/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void put32le(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// Offset of the first byte after `tag` (a WAV chunk's name and size), or 0.
size_t chunkBody(const Bytes& b, const char* tag) {
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size =
            b[at + 4] | b[at + 5] << 8 | b[at + 6] << 16 | uint32_t(b[at + 7]) << 24;
        if (std::equal(tag, tag + 4, b.begin() + long(at))) return at + 8;
        at += 8 + size + (size & 1);
    }
    return 0;
}

// Ogg pages carry a checksum: a header edited here gets a true one, so that the decoder meets the
// impossible value itself rather than a page that fails its check.
void resealOggPage(Bytes& b, size_t page) {
    size_t length = 27 + b[page + 26];
    for (size_t i = 0; i < b[page + 26]; ++i) length += b[page + 27 + i];
    for (int i = 22; i < 26; ++i) b[page + i] = 0;
    uint32_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
        crc ^= uint32_t(b[page + i]) << 24;
        for (int k = 0; k < 8; ++k) crc = crc & 0x80000000u ? crc << 1 ^ 0x04c11db7u : crc << 1;
    }
    put32le(b, page + 22, crc);
}

// The identification header (rate, channels) is the first page's packet.
size_t vorbisIdentification(const Bytes& b) {
    return 27 + b[26];
}

size_t lastOggPage(const Bytes& b) {
    for (size_t at = b.size() - 27;; --at) {
        if (std::equal(b.begin() + long(at), b.begin() + long(at) + 4, "OggS")) return at;
        if (at == 0) return 0;
    }
}

Bytes garbage(size_t n) {
    Bytes b(n);
    uint32_t x = 12345;
    for (auto& c : b) {
        x = x * 1103515245u + 12345u;
        c = uint8_t(x >> 16);
    }
    return b;
}

enum class Outcome {
    Refused,  // fails, with a reason that says what
    Bounded   // a codec may recover part of it: either refused or no longer than the whole
};

struct Damage {
    const char* file;  // the whole fixture it starts from
    const char* name;
    std::function<Bytes(Bytes)> make;
    Outcome outcome;
    const char* reason;  // part of the refusal's text, or null for any reason
};

const std::vector<Damage>& damages() {
    auto empty = [](Bytes) { return Bytes(); };
    auto half = [](Bytes b) { return Bytes(b.begin(), b.begin() + long(b.size() / 2)); };
    auto headerOnly = [](Bytes b) { return Bytes(b.begin(), b.begin() + 60); };
    auto noise = [](Bytes b) { return garbage(b.size()); };
    auto flipped = [](Bytes b) {
        for (size_t i = b.size() / 2; i < b.size() / 2 + 16; ++i) b[i] ^= 0xff;
        return b;
    };
    auto wavField = [](size_t offset, uint32_t value, bool wide) {
        return [=](Bytes b) {
            const size_t at = chunkBody(b, "fmt ") + offset;
            if (wide) {
                put32le(b, at, value);
            } else {
                b[at] = uint8_t(value);
                b[at + 1] = uint8_t(value >> 8);
            }
            return b;
        };
    };
    auto vorbisField = [](size_t offset, uint32_t value, bool wide) {
        return [=](Bytes b) {
            const size_t at = vorbisIdentification(b) + offset;
            if (wide)
                put32le(b, at, value);
            else
                b[at] = uint8_t(value);
            resealOggPage(b, 0);
            return b;
        };
    };
    auto endlessOgg = [](Bytes b) {
        const size_t last = lastOggPage(b);
        for (int i = 0; i < 8; ++i) b[last + 6 + i] = i == 7 ? 0x40 : 0;  // granule 2^62
        resealOggPage(b, last);
        return b;
    };
    auto mp3Header = [](Bytes b) {
        // Every frame header's sampling-rate index set to the reserved value.
        for (size_t i = 0; i + 1 < b.size(); ++i)
            if (b[i] == 0xff && (b[i + 1] & 0xe0) == 0xe0) b[i + 2] |= 0x0c;
        return b;
    };
    auto m4aFrames = [](Bytes b) {
        // The table of frame sizes claims four billion frames.
        for (size_t i = 0; i + 16 <= b.size(); ++i)
            if (std::equal(b.begin() + long(i), b.begin() + long(i) + 4, "stsz")) {
                b[i + 12] = b[i + 13] = b[i + 14] = b[i + 15] = 0xff;
                break;
            }
        return b;
    };
    static const std::vector<Damage> table = {
        {"tone48_stereo.ogg", "empty", empty, Outcome::Refused, "empty"},
        {"tone48_stereo.ogg", "cut_in_half", half, Outcome::Refused, "cut short"},
        {"tone48_stereo.ogg", "header_only", headerOnly, Outcome::Refused, "cut short"},
        {"tone48_stereo.ogg", "garbage", noise, Outcome::Refused, "not an Ogg file"},
        {"tone48_stereo.ogg", "flipped_bytes", flipped, Outcome::Refused, "damaged"},
        {"tone48_stereo.ogg", "rate_1_hz", vorbisField(12, 1, true), Outcome::Refused,
         "sample rate 1 Hz"},
        {"tone48_stereo.ogg", "rate_4_ghz", vorbisField(12, 0xfffffff0u, true), Outcome::Refused,
         nullptr},
        {"tone48_stereo.ogg", "200_channels", vorbisField(11, 200, false), Outcome::Refused,
         nullptr},
        // libvorbisfile does not believe the last page's length; it counts what is there.
        {"tone48_stereo.ogg", "endless", endlessOgg, Outcome::Bounded, nullptr},
        {"tone48_stereo.wav", "empty", empty, Outcome::Refused, "empty"},
        {"tone48_stereo.wav", "cut_in_half", half, Outcome::Refused, "cut short"},
        {"tone48_stereo.wav", "header_only", headerOnly, Outcome::Refused, "cut short"},
        {"tone48_stereo.wav", "garbage", noise, Outcome::Refused, "not a WAV file"},
        {"tone48_stereo.wav", "rate_1_hz", wavField(4, 1, true), Outcome::Refused,
         "sample rate 1 Hz"},
        {"tone48_stereo.wav", "rate_4_ghz", wavField(4, 0xfffffff0u, true), Outcome::Refused,
         "sample rate 4294967280 Hz"},
        {"tone48_stereo.wav", "no_channels", wavField(2, 0, false), Outcome::Refused,
         "channel count 0"},
        {"tone48_stereo.wav", "300_channels", wavField(2, 300, false), Outcome::Refused,
         "channel count 300"},
        {"tone48_stereo.wav", "no_block_size", wavField(12, 0, false), Outcome::Refused, "damaged"},
        {"tone48_stereo.wav", "data_past_the_end",
         [](Bytes b) {
             put32le(b, chunkBody(b, "data") - 4, 0x7fffffff);
             return b;
         },
         Outcome::Refused, "cut short"},
        {"tone48_stereo.m4a", "empty", empty, Outcome::Refused, "empty"},
        {"tone48_stereo.m4a", "cut_in_half", half, Outcome::Bounded, nullptr},
        {"tone48_stereo.m4a", "header_only", headerOnly, Outcome::Refused, nullptr},
        {"tone48_stereo.m4a", "garbage", noise, Outcome::Bounded, nullptr},
        {"tone48_stereo.m4a", "flipped_bytes", flipped, Outcome::Bounded, nullptr},
        {"tone48_stereo.m4a", "four_billion_frames", m4aFrames, Outcome::Bounded, nullptr},
        {"tone48_mono.mp3", "empty", empty, Outcome::Refused, "empty"},
        {"tone48_mono.mp3", "cut_in_half", half, Outcome::Bounded, nullptr},
        {"tone48_mono.mp3", "header_only", headerOnly, Outcome::Bounded, nullptr},
        {"tone48_mono.mp3", "garbage", noise, Outcome::Bounded, nullptr},
        {"tone48_mono.mp3", "flipped_bytes", flipped, Outcome::Bounded, nullptr},
        {"tone48_mono.mp3", "reserved_rate", mp3Header, Outcome::Bounded, nullptr},
    };
    return table;
}

std::string damagedName(const Damage& d) {
    std::string file = d.file;
    const size_t dot = file.rfind('.');
    return file.substr(0, dot) + "_" + d.name + file.substr(dot);
}

void write(const std::string& path, const Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

TEST(AudioDamaged, EveryDecoderRefusesOrBoundsWhatItCannotTrust) {
    platform_test::TempDir dir;
    for (const Damage& d : damages()) {
        const Bytes whole = fixture(d.file);
        ASSERT_FALSE(whole.empty()) << d.file;
        mv::Sample full;
        std::string error;
        const std::string wholePath = dir.file(std::string("whole_") + d.file);
        write(wholePath, whole);
        ASSERT_TRUE(mv::defaultDecoder().decode(wholePath, mv::Mixer::kRate, full, error))
            << d.file << ": " << error;

        const std::string path = dir.file(damagedName(d));
        write(path, d.make(whole));
        mv::Sample s;
        error.clear();
        const bool decoded = mv::defaultDecoder().decode(path, mv::Mixer::kRate, s, error);
        const std::string label = damagedName(d) + " (" + error + ")";
        if (d.outcome == Outcome::Refused) {
            EXPECT_FALSE(decoded) << label;
        }
        if (decoded) {
            EXPECT_GT(s.frames(), 0) << label;
            EXPECT_LE(s.frames(), full.frames() + mv::Mixer::kRate / 10) << label;
        } else {
            EXPECT_EQ(s.frames(), 0) << label;
            EXPECT_FALSE(error.empty()) << label;
            if (d.reason) {
                EXPECT_NE(error.find(d.reason), std::string::npos) << label;
            }
        }
    }
}

// A FIFO in place of a sound would hold a decoding worker in open() until some writer came: every
// decoder, libmpg123's too, is refused it at once.
TEST(AudioDamaged, AFifoInPlaceOfASoundIsRefusedWithoutWaiting) {
    platform_test::TempDir dir;
    mv::setLogEcho(false);
    for (const char* name : {"note.ogg", "effect.wav", "effect.m4a", "effect.mp3"}) {
        const std::string path = dir.file(name);
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
        mv::Sample s;
        std::string error;
        EXPECT_FALSE(mv::defaultDecoder().decode(path, mv::Mixer::kRate, s, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
        EXPECT_EQ(s.frames(), 0) << name;
    }
    mv::setLogEcho(true);
}

// Through the game's own path: a refused note is played as nothing, tap after tap, and its file
// is named in the log once, with the reason.
TEST(AudioDamaged, ARefusedSoundPlaysSilenceAndIsNamedOnce) {
    platform_test::TempDir dir;
    mv::setLogEcho(false);
    mv::takeLogLines();
    mv::AudioSystem system;
    auto device = std::make_unique<mv::HeadlessAudioDevice>(true);
    mv::HeadlessAudioDevice* out = device.get();
    system.setDevice(std::move(device));
    system.setPathResolver([&](const std::string& p) { return dir.file(p); });
    std::vector<std::string> refused;
    for (const Damage& d : damages()) {
        if (d.outcome != Outcome::Refused) continue;
        refused.push_back(damagedName(d));
        write(dir.file(refused.back()), d.make(fixture(d.file)));
        system.preload(refused.back());
    }
    system.waitUntilIdle();
    system.poll();
    for (int tap = 0; tap < 3; ++tap) {
        for (const std::string& name : refused)
            EXPECT_EQ(system.play(mv::AudioPlayerKind::Audio, name, mv::PlayParams{}),
                      mv::kInvalidSoundId)
                << name;
    }
    std::vector<float> block(256 * 2);
    out->pull(block.data(), 256);
    EXPECT_EQ(system.mixer().activeVoices(), 0);
    EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](float v) { return v == 0.0f; }));

    const std::vector<std::string> lines = mv::takeLogLines();
    for (const std::string& name : refused) {
        const long mentions = std::count_if(lines.begin(), lines.end(), [&](const auto& l) {
            return l.find("/" + name + " (") != std::string::npos;
        });
        EXPECT_EQ(mentions, 1) << name;
    }
    mv::setLogEcho(true);
}

}  // namespace
