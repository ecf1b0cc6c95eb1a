// Every built-in song exported to MIDI by our own writer (tests/support/MidiWriter: the melody
// on one track, the chords on another, held until the next chord as an accompaniment plays
// them) and imported back gives the same main notes, step by step, and the same chords.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "engine/platform/FileUtils.h"
#include "songs/SongImport.h"
#include "songs/SongSteps.h"
#include "tests/support/MidiWriter.h"

namespace {

namespace json = mv::json;

// Turns each song's JSON steps into MIDI bytes in memory, imports those bytes and compares the
// result with the same JSON. One step becomes one beat, so step i starts at tick i * 480 and has
// to come back at index i. Melody notes are written as they are met, while a chord is written only
// when the next one starts or the song ends, since its length is not known before.
const char* const kChordKeys[] = {"Chord_1", "Chord_2", "Chord_3", "Chord_4", "Chord_5"};

TEST(MidiRoundTrip, EveryBuiltInSongComesBackNoteForNote) {
    const std::string data = std::string(MIRAVEL_RESOURCES_DIR) + "/data/";
    std::string text;
    ASSERT_TRUE(mv::FileUtils::getInstance().getContents(data + "Music.json", text));
    json::Document catalogue;
    ASSERT_TRUE(json::parse(catalogue, text) && catalogue.IsArray());
    EXPECT_EQ(catalogue.Size(), 17u);
    for (const json::Value& entry : catalogue.GetArray()) {
        const std::string file = json::getString(entry, "music");
        SCOPED_TRACE(file);
        json::Document notes;
        ASSERT_TRUE(mv::FileUtils::getInstance().getContents(data + file, text));
        ASSERT_TRUE(json::parse(notes, text) && notes.IsArray());

        midi_writer::Track conductor, melody, chords;
        conductor.name(json::getString(entry, "id"));
        conductor.tempo(0, 500000);
        const int64_t beat = 480;
        // Each chord sounds until the next step that has one.
        std::vector<int> open;
        int64_t openedAt = 0;
        auto closeChord = [&](int64_t at) {
            // Uses the start tick of the chord being closed, and writes nothing when none is open,
            // as at the first chord. A chord opened at step 0 and followed by one at step 3 lasts
            // 1440 ticks.
            for (int key : open) chords.note(openedAt, at - openedAt, key, 1);
            open.clear();
        };
        int64_t tick = 0;
        for (const json::Value& step : notes.GetArray()) {
            melody.note(tick, beat, songs::keyOfName(json::getString(step, "Tone")));
            std::vector<int> keys;
            for (const char* k : kChordKeys) {
                const int key = songs::keyOfName(json::getString(step, k));
                if (key >= 0) keys.push_back(key);
            }
            // A step without chord notes leaves the earlier chord sounding. Closing must come
            // before the two assignments, which overwrite the keys and start tick it needs.
            if (!keys.empty()) {
                closeChord(tick);
                open = keys;
                openedAt = tick;
            }
            tick += beat;
        }
        // No later chord ends the last one, so it is closed at the end of the final beat.
        closeChord(tick);
        const std::vector<uint8_t> bytes =
            midi_writer::file(1, static_cast<uint16_t>(beat), {conductor, melody, chords}, true);

        songs::ImportedSong song;
        ASSERT_EQ(songs::songFromMidi(bytes.data(), bytes.size(), file, song),
                  songs::ImportProblem::None);
        EXPECT_EQ(song.title, json::getString(entry, "id"));
        // Fatal on a mismatch, because the loop indexes the imported steps by the JSON's count.
        ASSERT_EQ(song.steps.size(), notes.Size());
        for (rapidjson::SizeType i = 0; i < notes.Size(); ++i) {
            const json::Value& step = notes[i];
            EXPECT_EQ(songs::noteName(song.steps[i].key), json::getString(step, "Tone"))
                << "step " << i + 1;
            std::vector<std::string> want, got;
            for (const char* k : kChordKeys) {
                const std::string chord = json::getString(step, k);
                if (chord != "null") want.push_back(chord);
            }
            for (int key : song.steps[i].chords) got.push_back(songs::noteName(key));
            // Only the expected names are sorted, by pitch and not by spelling, so the importer
            // must itself give chord keys from low to high. A step without a chord expects an
            // empty list, even while an earlier chord is still held.
            std::sort(want.begin(), want.end(), [](const std::string& a, const std::string& b) {
                return songs::keyOfName(a) < songs::keyOfName(b);
            });
            EXPECT_EQ(got, want) << "step " << i + 1;
        }
    }
}

}  // namespace
