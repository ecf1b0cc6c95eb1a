// The songs sound like their tunes: each note file opens as the tune does (tools/content/
// openings.txt, compared step by step so the key does not matter), and a song played through
// the real mixer at a player's pace is neither silent nor clipped.
//
// Set MIRAVEL_RENDER_WAV=/path/song.wav to keep the rendered opening for listening.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/WavFile.h"
#include "engine/base/Json.h"
#include "engine/platform/FileUtils.h"

namespace {

namespace json = mv::json;

// Checks the song data against two references: the notes a tune should open with, and the loudness
// of what the mixer renders. The first test joins the parsed openings and the catalogue's step
// lists by song id and compares the differences between neighbouring notes. The second preloads
// the sounds of the first song, then alternates between starting a step's notes and rendering the
// time up to the next tap, and measures the samples collected. The song loader records a parse
// failure without stopping the test, so both tests check that the steps are an array before
// walking them.
const std::string kRes = MIRAVEL_RESOURCES_DIR;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// "C#4" -> 61; -1 when it is no note name.
int midiNumber(const std::string& note) {
    static const std::map<std::string, int> names = {{"C", 0},  {"C#", 1}, {"D", 2},   {"D#", 3},
                                                     {"E", 4},  {"F", 5},  {"F#", 6},  {"G", 7},
                                                     {"G#", 8}, {"A", 9},  {"A#", 10}, {"B", 11}};
    // The size check comes first so that back() is not called on an empty string. The octave is
    // one digit and the rest must match a table key exactly, so flats, lower case and "C10" (which
    // leaves "C1") give -1. For "A4" the result is 9 + 12 * (4 + 1) = 69.
    if (note.size() < 2 || !std::isdigit(static_cast<unsigned char>(note.back()))) return -1;
    auto it = names.find(note.substr(0, note.size() - 1));
    return it == names.end() ? -1 : it->second + 12 * (note.back() - '0' + 1);
}

std::vector<int> intervals(const std::vector<std::string>& notes) {
    std::vector<int> out;
    // Starting at 1 keeps i - 1 in range and leaves the result empty for fewer than two notes. C4
    // D4 E4 and G4 A4 B4 both give {2, 2}, which is how the key drops out.
    for (size_t i = 1; i < notes.size(); ++i)
        out.push_back(midiNumber(notes[i]) - midiNumber(notes[i - 1]));
    return out;
}

std::map<std::string, std::vector<std::string>> openings() {
    std::map<std::string, std::vector<std::string>> out;
    // A file that cannot be opened reads as empty text and so gives an empty map; the count check
    // in the test that calls this turns that into a failure.
    std::istringstream in(
        readFile(std::string(MIRAVEL_SOURCE_DIR) + "/tools/content/openings.txt"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::istringstream notes(line.substr(colon + 1));
        std::string n;
        auto& list = out[line.substr(0, colon)];
        while (notes >> n) list.push_back(n);
    }
    return out;
}

struct Song {
    std::string id;
    json::Document steps;
};

std::vector<Song> songs() {
    json::Document music;
    // EXPECT is used because gtest's ASSERT macros return without a value, which a function
    // returning a vector does not allow.
    EXPECT_TRUE(json::parse(music, readFile(kRes + "/data/Music.json")));
    std::vector<Song> out;
    for (const auto& s : music.GetArray()) {
        Song song;
        song.id = json::getString(s, "id");
        EXPECT_TRUE(
            json::parse(song.steps, readFile(kRes + "/data/" + json::getString(s, "music"))))
            << song.id;
        out.push_back(std::move(song));
    }
    return out;
}

TEST(Melodies, EverySongOpensAsItsTune) {
    auto known = openings();
    ASSERT_GE(known.size(), 15u);
    for (const Song& song : songs()) {
        auto it = known.find(song.id);
        ASSERT_NE(it, known.end()) << song.id << " has no opening to compare with";
        for (const auto& n : it->second) ASSERT_GE(midiNumber(n), 0) << song.id << " " << n;
        ASSERT_TRUE(song.steps.IsArray()) << song.id;
        std::vector<std::string> played;
        for (const auto& step : song.steps.GetArray()) {
            // Stops once as many notes are taken as the opening has; a song with fewer steps is
            // caught by the size check below.
            if (played.size() == it->second.size()) break;
            played.push_back(json::getString(step, "Tone"));
        }
        ASSERT_EQ(played.size(), it->second.size()) << song.id;
        EXPECT_EQ(intervals(played), intervals(it->second)) << song.id;
    }
}

// The first 8 s of the first song, every step's notes started together as a tap starts them,
// one tap each 0.3 s, mixed by the real mixer block by block as a sound card would ask.
TEST(Melodies, APlayedSongIsNeitherSilentNorClipped) {
    mv::FileUtils::getInstance().addSearchPath(kRes);
    std::vector<Song> all = songs();
    ASSERT_FALSE(all.empty());
    const json::Document& steps = all.front().steps;
    ASSERT_TRUE(steps.IsArray());

    mv::AudioSystem system;
    system.setDevice(std::make_unique<mv::HeadlessAudioDevice>(true));
    auto notesOf = [](const json::Value& step) {
        std::vector<std::string> paths;
        for (const char* k : {"Tone", "Chord_1", "Chord_2", "Chord_3", "Chord_4", "Chord_5"}) {
            std::string n = json::getString(step, k);
            if (!n.empty() && n != "null") paths.push_back("sounds/Piano_mp3/" + n + ".ogg");
        }
        return paths;
    };
    const double tap = 0.3, seconds = 8.0;
    // 8.0 / 0.3 truncates to 26, and the extra one covers the remainder: 27 taps, the last at 7.8
    // s.
    const size_t taps = static_cast<size_t>(seconds / tap) + 1;
    for (size_t i = 0; i < taps && i < steps.Size(); ++i)
        for (const auto& p : notesOf(steps[static_cast<rapidjson::SizeType>(i)])) system.preload(p);
    // Decoding must be finished before the first play, or the result would depend on how fast the
    // files load.
    system.waitUntilIdle();

    std::vector<float> mix;
    for (size_t i = 0; i < taps && i < steps.Size(); ++i) {
        for (const auto& p : notesOf(steps[static_cast<rapidjson::SizeType>(i)]))
            ASSERT_NE(system.play(mv::AudioPlayerKind::Audio, p, mv::PlayParams{}),
                      mv::kInvalidSoundId)
                << p;
        // The last tap is shortened to end at 8 s: for i = 26 it is 8.0 - 7.8 = 0.2 s.
        double length = std::min(tap, seconds - i * tap);
        if (length <= 0) break;
        std::vector<float> part = mv::renderMix(system.mixer(), length);
        mix.insert(mix.end(), part.begin(), part.end());
        system.mixer().reclaim();
    }

    double sum = 0, peak = 0;
    size_t atRail = 0;
    for (float v : mix) {
        sum += static_cast<double>(v) * v;
        peak = std::max(peak, static_cast<double>(std::fabs(v)));
        atRail += std::fabs(v) >= 0.999f;
    }
    // With no samples this is 0 / 0, a NaN, and the comparison below fails as it should.
    double rms = std::sqrt(sum / mix.size());
    EXPECT_GT(rms, 0.02) << "nearly silent";
    EXPECT_GT(peak, 0.2);
    EXPECT_EQ(atRail, 0u) << "samples at full scale: clipped";
    // Every 0.3 s window has sound: no tap went missing.
    const size_t window = static_cast<size_t>(tap * mv::Mixer::kRate) * 2;
    // Samples are interleaved stereo, hence the factor 2 in the window and the division by 2.0 in
    // the message. Only whole windows are checked, so the final 0.2 s is left to the totals above.
    for (size_t at = 0; at + window <= mix.size(); at += window) {
        float loud = 0;
        for (size_t k = at; k < at + window; ++k) loud = std::max(loud, std::fabs(mix[k]));
        EXPECT_GT(loud, 0.02f) << "silence at " << at / 2.0 / mv::Mixer::kRate << " s";
    }

    if (const char* out = std::getenv("MIRAVEL_RENDER_WAV")) {
        EXPECT_TRUE(mv::writeWav(out, mix, 2, mv::Mixer::kRate)) << out;
    }
}

}  // namespace
