// MIDI files made into songs: files written by music tools nobody here wrote (the fixtures of
// tests/fixtures/midi, made once by its make.sh) compared note by note with the tunes they were
// written from, then the reader's and the converter's edge cases on files shaped by our own
// writer (tests/support/MidiWriter).

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "songs/MidiFile.h"
#include "songs/SongImport.h"
#include "songs/SongSteps.h"
#include "tests/support/MidiWriter.h"

namespace {

using songs::ImportProblem;
using Bytes = std::vector<uint8_t>;

// The trailing slash matters: the tests append a bare file name straight to this.
const std::string kMidiDir = std::string(MIRAVEL_FIXTURES_DIR) + "/midi/";

// A file that cannot be opened gives an empty vector and no error here, so a missing fixture shows
// up only when the caller's read of the bytes is asserted. Binary mode keeps the bytes free of
// newline translation.
Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The names are joined by single spaces with none at either end, because the separator is added
// only once something is in the string. The expected tunes in the tables must be spelled the same
// way; no steps give "".
std::string mainNotes(const std::vector<songs::Step>& steps) {
    std::string out;
    for (const songs::Step& s : steps) out += (out.empty() ? "" : " ") + songs::noteName(s.key);
    return out;
}

// The chord's own order is kept, so comparing with "D3 F#3 A3" checks the order of the notes as
// well as which they are. A step without chords gives "", which the tests use as the expected
// value for such steps.
std::string chordsOf(const songs::Step& step) {
    std::string out;
    for (int k : step.chords) out += (out.empty() ? "" : " ") + songs::noteName(k);
    return out;
}

// The name stands in for the file's path: a song whose tracks carry no usable name takes its title
// from it, so the title test passes its own. Tests that do not look at the title can leave the
// default.
ImportProblem fromBytes(const Bytes& bytes, songs::ImportedSong& song,
                        const std::string& name = "test.mid") {
    return songs::songFromMidi(bytes.data(), bytes.size(), name, song);
}

// ---- files made by other people's tools --------------------------------------------------------

struct ToolFile {
    const char* file;
    // Goes only into the trace message of a failing check.
    const char* madeBy;
    // For a file without a title of its own this is the file name with its underscores as spaces,
    // as for hot_cross_buns.mid.
    const char* title;
    const char* tune;  // the melody of the source text, note by note
    // Steps that carry chords (every other step has none), lowest note first.
    std::map<int, std::string> chords;
};

// The chord keys are step indices counted from 0 along the tune: in both_hands.mid, 13 is the
// fourteenth note, G5, which sounds with B3. When a tune changes here, the indices after the
// change have to move with it.
const ToolFile kToolFiles[] = {
    {"twinkle.mid",
     "abc2midi, one voice: format 0",
     "Twinkle, Twinkle, Little Star",
     "C4 C4 G4 G4 A4 A4 G4 F4 F4 E4 E4 D4 D4 C4",
     {}},
    {"ode_chords.mid",
     "abc2midi, melody and a chord track",
     "Ode to Joy",
     "F#4 F#4 G4 A4 A4 G4 F#4 E4 D4 D4 E4 F#4 F#4 E4 E4",
     {{0, "D3 F#3 A3"},
      {2, "D3 F#3 A3"},
      {4, "A2 C#3 E3"},
      {6, "D3 F#3 A3"},
      {8, "D3 F#3 A3"},
      {10, "A2 C#3 E3"},
      {12, "D3 F#3 A3"},
      {14, "A2 C#3 E3"}}},
    {"amazing_grace_pickup.mid",
     "lilypond, a pickup bar",
     "Amazing Grace",
     "D4 G4 B4 G4 B4 A4 G4 E4 D4 D4 G4 B4 G4 B4 A4 D5",
     {}},
    {"triplets.mid",
     "lilypond, triplets and a grace note",
     "Triplets",
     "C4 D4 E4 F4 G4 A4 B4 C5 C5 B4 A4 G4 G4 F4 E4 D4 C4",
     {}},
    {"drums.mid",
     "lilypond, a drum track with a triangle above the tune",
     "Mary Had a Little Lamb",
     "E4 D4 C4 D4 E4 E4 E4 D4 D4 D4 E4 G4 G4",
     {}},
    {"hot_cross_buns.mid",
     "MuseScore 3, tempo changes, running status, no title",
     "hot cross buns",
     "E4 D4 C4 E4 D4 C4 C4 C4 C4 C4 D4 D4 D4 D4 E4 D4 C4 G4 F#4 G4",
     {}},
    {"both_hands.mid",
     "mido, both hands on one track and channel",
     "Minuet in G",
     "D5 G4 A4 B4 C5 D5 G4 G4 E5 C5 D5 E5 F#5 G5 G4 G4",
     {{0, "G3 B3"}, {3, "A3"}, {5, "B3"}, {8, "C4"}, {13, "B3"}}},
    {"format0.mid",
     "mido, format 0 with bass and drums on other channels",
     "Frere Jacques",
     "C4 D4 E4 C4 C4 D4 E4 C4 E4 F4 G4 E4 F4 G4",
     {{0, "C2"}, {2, "C2"}, {4, "C2"}, {6, "C2"}, {8, "C2"}, {10, "C2"}, {11, "C2"}, {13, "C2"}}},
    {"oh_susanna.mid",
     "mido, running status, the tempo doubles halfway",
     "Oh! Susanna",
     "C4 D4 E4 G4 G4 A4 G4 E4 C4 D4 E4 E4 D4 C4 D4",
     {}},
};

TEST(SongsFromToolFiles, EveryFileGivesItsTuneNoteByNote) {
    for (const ToolFile& f : kToolFiles) {
        SCOPED_TRACE(std::string(f.file) + " (" + f.madeBy + ")");
        songs::ImportedSong song;
        // A file that does not import ends the whole test, since the checks below need its steps;
        // the files after it in the table are then not compared.
        ASSERT_EQ(songs::songFromFile(kMidiDir + f.file, song), ImportProblem::None);
        EXPECT_EQ(song.title, f.title);
        EXPECT_EQ(mainNotes(song.steps), f.tune);
        // Goes through the song's steps and not through the expected chords, so a chord on a step
        // that should have none fails too.
        for (size_t i = 0; i < song.steps.size(); ++i) {
            auto it = f.chords.find(static_cast<int>(i));
            EXPECT_EQ(chordsOf(song.steps[i]), it == f.chords.end() ? "" : it->second)
                << "step " << i;
        }
    }
}

TEST(SongsFromToolFiles, TheReaderSeesWhatTheToolsWrote) {
    // The same File takes three reads in a row. The exact counts below, such as three tempos after
    // a file that already had at least one, hold only if each read starts afresh instead of adding
    // to what was there.
    midi::File file;
    Bytes bytes = readBytes(kMidiDir + "twinkle.mid");
    ASSERT_EQ(midi::read(bytes.data(), bytes.size(), file), midi::ReadError::None);
    EXPECT_EQ(file.format, 0);
    EXPECT_EQ(file.trackCount, 1);
    EXPECT_EQ(file.ticksPerQuarter, 480);
    ASSERT_FALSE(file.tempos.empty());
    EXPECT_EQ(file.tempos[0].microsPerQuarter, 600000u);  // Q:1/4=100

    bytes = readBytes(kMidiDir + "hot_cross_buns.mid");
    ASSERT_EQ(midi::read(bytes.data(), bytes.size(), file), midi::ReadError::None);
    EXPECT_EQ(file.format, 1);
    ASSERT_EQ(file.tempos.size(), 3u);  // 60, 144 and 72 beats a minute
    // A minute has 60,000,000 microseconds; divided by 144 beats that is 416,666.67, which the
    // file holds as a whole number, rounded up.
    EXPECT_EQ(file.tempos[1].microsPerQuarter, 416667u);
    ASSERT_FALSE(file.meters.empty());
    EXPECT_EQ(file.meters[0].numerator, 4);
    EXPECT_EQ(file.meters[0].denominator, 4);
    // Two bars at 60, then two at 144: bar 5 begins after 8 s + 3.33 s.
    EXPECT_NEAR(file.secondsAt(4 * 4 * 480), 8.0 + 8 * 60.0 / 144, 1e-3);

    bytes = readBytes(kMidiDir + "drums.mid");
    ASSERT_EQ(midi::read(bytes.data(), bytes.size(), file), midi::ReadError::None);
    EXPECT_EQ(file.trackCount, 3);
    int drums = 0;
    // Channels count from 0 here, so 9 is the one musicians call channel 10, General MIDI's
    // percussion channel. The comparison adds 1 for each of its notes.
    for (const midi::Note& n : file.notes) drums += n.channel == 9;
    EXPECT_EQ(drums, 16);
}

// ---- the reader --------------------------------------------------------------------------------

// A tune of four quarter notes on one track, for the cases below to bend.
midi_writer::Track fourNotes(int channel = 0, bool offAsNoteOn = false) {
    // Keys 60, 62, 64 and 65 are C4 D4 E4 F4, laid end to end from tick 0 to 1920. The lengths are
    // in ticks, so how long a note really lasts depends on the division of the file the track is
    // put in.
    midi_writer::Track t;
    int tick = 0;
    for (int key : {60, 62, 64, 65}) {
        t.note(tick, 480, key, channel, 80, offAsNoteOn);
        tick += 480;
    }
    return t;
}

TEST(MidiReader, RunningStatusVelocityZeroAndSmpteTimeReadAlike) {
    const std::string tune = "C4 D4 E4 F4";
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The same ticks mean different times: 480 ticks are one beat at division 480, five beats at
    // 96, and 0.48 s at 0xE728. In the SMPTE divisions the high byte is the negative frame rate
    // and the low byte the ticks a frame: 0xE7 is -25 and 0x28 is 40; 0xE3 is -29, which stands
    // for 29.97, and 0x50 is 80.
    const Case cases[] = {
        {"note-offs, no running status", midi_writer::file(0, 480, {fourNotes()})},
        {"note-on velocity 0, running status",
         midi_writer::file(0, 480, {fourNotes(0, true)}, true)},
        {"SMPTE 25 frames of 40 ticks", midi_writer::file(0, 0xE728, {fourNotes()})},
        {"SMPTE 29.97 drop-frame", midi_writer::file(0, 0xE350, {fourNotes()})},
        {"format 1, tempo track apart",
         midi_writer::file(1, 96, {midi_writer::Track(), fourNotes()})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        songs::ImportedSong song;
        ASSERT_EQ(fromBytes(c.bytes, song), ImportProblem::None);
        EXPECT_EQ(mainNotes(song.steps), tune);
    }
    midi::File smpte;
    const Bytes bytes = midi_writer::file(0, 0xE728, {fourNotes()});
    ASSERT_EQ(midi::read(bytes.data(), bytes.size(), smpte), midi::ReadError::None);
    EXPECT_TRUE(smpte.smpte);
    EXPECT_EQ(smpte.framesPerSecond, 25);
    EXPECT_EQ(smpte.ticksPerFrame, 40);
    EXPECT_DOUBLE_EQ(smpte.secondsAt(1000), 1.0);  // 1000 ticks a second, whatever the tempo
}

TEST(MidiReader, MetaAndSysExAreSkippedByTheirLength) {
    midi_writer::Track t = fourNotes();
    // Bodies full of bytes that would read as note-ons if they were not skipped.
    t.raw(0, {0xF0, 0x05, 0x90, 0x48, 0x40, 0x90, 0xF7});
    // This form of the event has no closing F7, so its length of 3 is all that tells where it
    // ends. Read as a note, 90 4C 40 would be an E5 above the tune.
    t.raw(10, {0xF7, 0x03, 0x90, 0x4C, 0x40});
    t.meta(20, 0x7F, std::string("\x90\x50\x40", 3));
    // 200 is 1 * 128 + 72, written as 0x81 0x48. A reader that took one byte for the length would
    // land inside the body.
    t.meta(30, 0x01, std::string(200, '\x90'));  // a length of two bytes
    // The meter's second byte is a power of two: 3 and 2 mean 3 over 2^2, the 3/4 expected below.
    t.meta(0, 0x58, std::string("\x03\x02\x18\x08", 4));
    songs::ImportedSong song;
    ASSERT_EQ(fromBytes(midi_writer::file(0, 480, {t}, true), song), ImportProblem::None);
    EXPECT_EQ(mainNotes(song.steps), "C4 D4 E4 F4");
    // A stray note below the melody would leave the tune as it is and show up only as a chord.
    for (const songs::Step& s : song.steps) EXPECT_TRUE(s.chords.empty());

    midi::File file;
    const Bytes bytes = midi_writer::file(0, 480, {t});
    ASSERT_EQ(midi::read(bytes.data(), bytes.size(), file), midi::ReadError::None);
    ASSERT_EQ(file.meters.size(), 1u);
    EXPECT_EQ(file.meters[0].numerator, 3);
    EXPECT_EQ(file.meters[0].denominator, 4);
}

TEST(MidiReader, BadFilesAreRefusedWithWhatIsWrong) {
    const Bytes good = midi_writer::file(1, 480, {midi_writer::Track(), fourNotes()});
    Bytes dataWithoutStatus = midi_writer::file(0, 480, {midi_writer::Track()});
    // A data byte where the track's first event needs a status byte.
    dataWithoutStatus.insert(dataWithoutStatus.end() - 4, {0x00, 0x3C, 0x40});
    // Byte 21 is the lowest byte of the track's length: 14 bytes of header chunk, 4 of "MTrk",
    // then 4 of length. It grows by the 3 bytes put in before the end-of-track event, so that the
    // missing status is the one thing wrong.
    dataWithoutStatus[21] = static_cast<uint8_t>(dataWithoutStatus[21] + 3);
    midi_writer::Track drums = fourNotes(9);
    midi_writer::Track metaOnly;
    metaOnly.name("Silence");
    metaOnly.tempo(0, 500000);
    Bytes hugeLength = good;
    hugeLength[8 + 6 + 4 + 3] = 0x7F;  // the first track claims more bytes than there are
    // One byte over the limit, with a good file at its start, so that neither the signature nor
    // the header is a reason to refuse it.
    Bytes tooLarge(midi::kMaxFileBytes + 1, 0);
    std::copy(good.begin(), good.end(), tooLarge.begin());
    Bytes longVarLength = midi_writer::file(0, 480, {midi_writer::Track()});
    // Each 0xFF has the high bit that says another byte follows, which makes a number of five
    // bytes where MIDI allows four. It stands where the next event's delta time is read.
    longVarLength.insert(longVarLength.end() - 4, {0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
    longVarLength[21] = static_cast<uint8_t>(longVarLength[21] + 5);

    struct Case {
        const char* what;
        Bytes bytes;
        ImportProblem problem;
    };
    // The cuts are measured on the good file: its header chunk takes 14 bytes, so 10 end inside
    // it. The empty first track takes 12 more, 8 of chunk header and 4 of end-of-track, so 14 + 12
    // leaves one whole track where the header announces two, and 40 falls inside the second. In
    // 0xE928 the high byte is -23, no SMPTE frame rate.
    const Case cases[] = {
        {"empty", {}, ImportProblem::NotMidi},
        {"a picture", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, ImportProblem::NotMidi},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'},
         ImportProblem::NotMidi},
        {"header cut short", Bytes(good.begin(), good.begin() + 10), ImportProblem::Truncated},
        {"cut in the middle of a track", Bytes(good.begin(), good.begin() + 40),
         ImportProblem::Truncated},
        {"a track missing", Bytes(good.begin(), good.begin() + 14 + 12), ImportProblem::Truncated},
        {"a track longer than the file", hugeLength, ImportProblem::Truncated},
        {"format 2", midi_writer::file(2, 480, {fourNotes()}), ImportProblem::Format2},
        {"format 7", midi_writer::file(7, 480, {fourNotes()}), ImportProblem::Damaged},
        {"division 0", midi_writer::file(0, 0, {fourNotes()}), ImportProblem::Damaged},
        {"SMPTE of 23 frames", midi_writer::file(0, 0xE928, {fourNotes()}), ImportProblem::Damaged},
        {"a data byte without status", dataWithoutStatus, ImportProblem::Damaged},
        {"a five-byte length", longVarLength, ImportProblem::Damaged},
        {"over 4 MB", tooLarge, ImportProblem::TooLarge},
        {"only drums", midi_writer::file(0, 480, {drums}), ImportProblem::OnlyDrums},
        {"no notes", midi_writer::file(1, 480, {metaOnly}), ImportProblem::NoNotes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        songs::ImportedSong song;
        song.title = "left over";
        EXPECT_EQ(fromBytes(c.bytes, song), c.problem);
        EXPECT_TRUE(song.steps.empty());
        EXPECT_STRNE(songs::problemText(c.problem), "");
    }
}

TEST(MidiReader, TooManyNotesOrStepsAreRefused) {
    midi_writer::Track many;
    // The <= makes one note more than the limit. The starts are half a beat apart and neighbouring
    // keys differ, so no two notes merge into one step and the count of notes is the count of
    // steps.
    for (int i = 0; i <= static_cast<int>(songs::kMaxSteps); ++i) {
        many.note(i * 240, 200, 60 + i % 12);
    }
    songs::ImportedSong song;
    EXPECT_EQ(fromBytes(midi_writer::file(0, 480, {many}, true), song),
              ImportProblem::TooManySteps);

    // One step fewer is a song.
    midi_writer::Track enough;
    for (int i = 0; i < static_cast<int>(songs::kMaxSteps); ++i) {
        enough.note(i * 240, 200, 60 + i % 12);
    }
    EXPECT_EQ(fromBytes(midi_writer::file(0, 480, {enough}, true), song), ImportProblem::None);
    // The song still went through the refused import above, so the exact count also shows that
    // nothing of that one was left in it.
    EXPECT_EQ(song.steps.size(), songs::kMaxSteps);

    // Chords of thousands of notes at once: too many notes to read.
    midi_writer::Track crowd;
    // The integer division puts 100 notes on each tick: 0 to 99 on tick 0, 100 to 199 on tick 1.
    // The loop makes one note more than the limit, and the answer is TooLarge, not TooManySteps.
    for (size_t i = 0; i <= midi::kMaxNotes; ++i) crowd.note(static_cast<int64_t>(i / 100), 1, 60);
    EXPECT_EQ(fromBytes(midi_writer::file(0, 480, {crowd}, true), song), ImportProblem::TooLarge);
}

// ---- the converter -----------------------------------------------------------------------------

TEST(SongSteps, TheMelodyIsTheHighestVoiceAndTheRestAreItsChords) {
    struct Case {
        const char* what;
        std::vector<midi_writer::Track> tracks;
        std::string tune;
        std::string firstChords;
    };
    // A melody held for two beats above a bass that moves every beat.
    midi_writer::Track held;
    held.note(0, 960, 72);
    held.note(960, 960, 74);
    midi_writer::Track walking;
    // Keys 48, 50, 52 and 54 start at ticks 0, 480, 960 and 1440. Those at 480 and 1440 begin
    // under a held melody note and must not become steps: the tune stays C5 D5, and the first
    // step's chord is C3 alone.
    for (int i = 0; i < 4; ++i) walking.note(i * 480, 480, 48 + i * 2);
    // Eight notes under one melody note: the five nearest stay.
    midi_writer::Track cluster;
    cluster.note(0, 480, 72);
    // Nearest means nearest to the melody note 72: 67, 60, 55, 52 and 48 stay, while 43, 40 and 36
    // go.
    for (int key : {36, 40, 43, 48, 52, 55, 60, 67}) cluster.note(0, 480, key, 1);
    // The tune steps down while a chord note of the last step still sounds above it.
    midi_writer::Track down;
    down.note(0, 480, 67);
    down.note(480, 480, 60);
    midi_writer::Track pad;
    // This E4 sounds until tick 1920, above the C4 that starts at 480. The C4 is still the second
    // step's main note, because the E4 started with the step before.
    pad.note(0, 1920, 64, 1);
    // Out of the bank: low and high notes fold in by octaves; octave doublings are one note.
    midi_writer::Track far;
    // 120 comes down one octave to 108, C8. 10 goes up one to 22, where it meets the 22 already
    // there, so the chord is a single A#0. 12 goes up to 24, C1.
    far.note(0, 480, 120);
    far.note(0, 480, 10, 1);
    far.note(0, 480, 22, 1);
    far.note(480, 480, 12);
    const Case cases[] = {
        {"held melody over a walking bass", {held, walking}, "C5 D5", "C3"},
        {"five nearest of eight", {cluster}, "C5", "C3 E3 G3 C4 G4"},
        {"a lower chord note held on", {down, pad}, "G4 C4", "E4"},
        {"folded into A0 to C8", {far}, "C8 C1", "A#0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        songs::ImportedSong song;
        ASSERT_EQ(fromBytes(midi_writer::file(1, 480, c.tracks), song), ImportProblem::None);
        EXPECT_EQ(mainNotes(song.steps), c.tune);
        ASSERT_FALSE(song.steps.empty());
        EXPECT_EQ(chordsOf(song.steps[0]), c.firstChords);
    }
}

TEST(SongSteps, GraceNotesAndQuickRepeatsAreNoTapsOfTheirOwn) {
    struct Case {
        const char* what;
        int64_t graceTicks;  // how long the note before the second C5 lasts (480 a beat)
        int graceKey;
        std::string tune;
        int bassStep;  // the step the bass that starts with the short note sounds with
    };
    // At 480 ticks a beat a 32nd is 60 ticks, so 59 is merged and 60 is kept. The bass lands on
    // step 1 either way, for two reasons: when the short note is merged, step 1 is the second C5;
    // when it is kept, step 1 is the short D5 itself.
    const Case cases[] = {
        {"a grace note a 64th long", 30, 74, "C5 C5 E5", 1},
        {"a grace note just under a 32nd", 59, 74, "C5 C5 E5", 1},
        {"a quick repeat", 20, 72, "C5 C5 E5", 1},
        {"a real 32nd note", 60, 74, "C5 D5 C5 E5", 1},
        {"a 16th note", 120, 74, "C5 D5 C5 E5", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        midi_writer::Track t;
        t.note(0, 480, 72);
        t.note(480 - c.graceTicks, c.graceTicks, c.graceKey);
        t.note(480, 480, 72);
        t.note(960, 480, 76);
        // A bass note that starts with the short note: merged, it sounds with the main note.
        t.note(480 - c.graceTicks, 480 + c.graceTicks, 48, 1);
        songs::ImportedSong song;
        ASSERT_EQ(fromBytes(midi_writer::file(0, 480, {t}), song), ImportProblem::None);
        EXPECT_EQ(mainNotes(song.steps), c.tune);
        // The steps after the bass's own must be bare too. It rings on until tick 960, so in the
        // cases that keep the short note it still sounds under the second C5, but it counts as a
        // chord only where it starts.
        for (size_t i = 0; i < song.steps.size(); ++i) {
            EXPECT_EQ(chordsOf(song.steps[i]), static_cast<int>(i) == c.bassStep ? "C3" : "")
                << "step " << i;
        }
    }
    // At a fast tempo a note longer than a 32nd can still be too short to tap.
    midi_writer::Track fast;
    fast.tempo(0, 150000);  // 400 beats a minute: a 16th lasts 37 ms
    // 120 ticks are a 16th, the length kept as a step of its own in the table above, where at the
    // default tempo it lasts 125 ms. Here only the time in milliseconds can rule it out.
    fast.note(0, 120, 72);
    fast.note(120, 480, 74);
    songs::ImportedSong song;
    ASSERT_EQ(fromBytes(midi_writer::file(0, 480, {fast}), song), ImportProblem::None);
    EXPECT_EQ(mainNotes(song.steps), "D5");
}

TEST(SongSteps, NotesThatStartTogetherWithinAFewMillisecondsAreOneStep) {
    midi_writer::Track t;  // at 120 a minute and 480 a beat, a tick is about 1 ms
    t.note(0, 480, 48, 1);
    t.note(12, 480, 52, 1);
    t.note(20, 480, 72);  // the tune arrives last of the chord, 20 ms in
    t.note(480, 480, 74);
    songs::ImportedSong song;
    ASSERT_EQ(fromBytes(midi_writer::file(0, 480, {t}), song), ImportProblem::None);
    // Taken start by start, the three notes would read as C3 E3 C5. The main note is chosen once
    // the group is complete, so the highest wins although it comes last.
    EXPECT_EQ(mainNotes(song.steps), "C5 D5");
    EXPECT_EQ(chordsOf(song.steps[0]), "C3 E3");
}

TEST(SongSteps, NamesAreTheBankFileNames) {
    const std::map<int, std::string> names = {{21, "A0"}, {22, "A#0"}, {60, "C4"}, {61, "C#4"},
                                              {69, "A4"}, {107, "B7"}, {108, "C8"}};
    for (const auto& [key, name] : names) {
        EXPECT_EQ(songs::noteName(key), name);
        EXPECT_EQ(songs::keyOfName(name), key);
    }
    // Keys move by whole octaves until they fall within 21 to 108: 0 goes up through 12 to 24, and
    // 127 comes down through 115 to 103. The note's letter stays the same.
    EXPECT_EQ(songs::intoBank(0), 24);
    EXPECT_EQ(songs::intoBank(127), 103);
    // Names are spelled with sharps only, so Db4 is unknown although C#4 is the same key. C9 would
    // be key 120, a MIDI note but above the bank's last, C8.
    EXPECT_EQ(songs::keyOfName("Db4"), -1);
    EXPECT_EQ(songs::keyOfName("C9"), -1);
    EXPECT_EQ(songs::keyOfName("null"), -1);
}

TEST(SongTitle, FromTheSequenceOrATrackElseTheFileName) {
    struct Case {
        const char* what;
        std::string first, second;  // track names
        std::string fileName;
        std::string title;
    };
    // In the Latin-1 case 0xE8 is followed by a plain letter, which UTF-8 does not allow, so the
    // byte is taken as Latin-1 and becomes C3 A8. A run of control characters and spaces shrinks
    // to one space, and a name with nothing else in it counts as no name. Take care when adding
    // cases: a \x escape swallows every hex digit after it, so a letter from a to f right behind
    // one needs a split string.
    const Case cases[] = {
        {"sequence name", "Lullaby", "Piano", "x.mid", "Lullaby"},
        {"a track's name", "", "Greensleeves", "x.mid", "Greensleeves"},
        {"the file name", "", "", "imported/songs/my_first-song.mid", "my first song"},
        {"Latin-1 bytes", "Fr\xE8re Jacques", "", "x.mid", "Fr\xC3\xA8re Jacques"},
        {"UTF-8 kept", "\xE3\x81\x95\xE3\x81\x8F\xE3\x82\x89", "", "x.mid",
         "\xE3\x81\x95\xE3\x81\x8F\xE3\x82\x89"},
        {"control characters and spaces", "\t Swan\r\n\x01Lake  ", "", "x.mid", "Swan Lake"},
        {"only spaces", "   ", "", "tune.mid", "tune"},
        {"long", std::string(60, 'a'), "", "x.mid", std::string(songs::kMaxTitleChars, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        midi_writer::Track a = fourNotes();
        // An empty string in the table means the track gets no name event at all, which is not the
        // same as the case of a name made of spaces.
        if (!c.first.empty()) a.name(c.first);
        midi_writer::Track b;
        if (!c.second.empty()) b.name(c.second);
        songs::ImportedSong song;
        ASSERT_EQ(fromBytes(midi_writer::file(1, 480, {a, b}), song, c.fileName),
                  ImportProblem::None);
        EXPECT_EQ(song.title, c.title);
    }
}

}  // namespace
