// The songs' notes read ahead: a note file made into the table a tap plays from, and the book
// that reads every song of the catalogue on its worker.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "songs/SongBook.h"

namespace {

std::vector<std::string> filesOf(const songs::SongNotes& song, int step) {
    std::vector<std::string> files;
    for (const std::string& f : song.filesOf(step)) files.push_back(f);
    return files;
}

std::string note(const char* name) {
    return std::string("sounds/Piano_mp3/") + name + ".ogg";
}

}  // namespace

// A note file as the game reads it: by step ID (the file's first entry of an ID is the one
// played, IDs need not be in order), "null", "" and non-strings sound nothing, the chords
// follow the main note in their order, and entries that are no objects still count in the
// song's length.
TEST(SongNotes, AStepPlaysItsFirstEntrysNotesMainNoteFirst) {
    mv::json::Document notes;
    ASSERT_TRUE(mv::json::parse(notes, R"([
        {"ID": 2, "Tone": "E4", "Chord_1": "null", "Chord_2": "G4"},
        {"ID": 1, "Tone": "C4", "Chord_1": "E4", "Chord_5": "C5"},
        {"ID": 2, "Tone": "A4"},
        {"ID": 3, "Tone": "null", "Chord_1": "D4"},
        {"ID": 4, "Tone": "", "Chord_1": 7},
        7
    ])"));
    const songs::SongNotes song("s", notes);
    EXPECT_EQ(song.id(), "s");
    EXPECT_EQ(song.entries(), 6);
    struct Step {
        int id;
        bool there;
        std::vector<std::string> files;
        const char* tone;
    } steps[] = {
        {1, true, {note("C4"), note("E4"), note("C5")}, "C4"},
        {2, true, {note("E4"), note("G4")}, "E4"},
        {3, true, {note("D4")}, ""},  // a chord without its main note
        {4, true, {}, ""},            // a step that sounds nothing still is one
        {0, true, {}, ""},            // the entry that is no object reads as step 0
        {5, false, {}, ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.id);
        EXPECT_EQ(song.hasStep(s.id), s.there);
        EXPECT_EQ(filesOf(song, s.id), s.files);
        EXPECT_EQ(song.toneOf(s.id), s.tone);
    }
}

TEST(SongNotes, NoNoteFileIsASongWithoutSteps) {
    for (const char* text : {"null", "{\"ID\": 1}", "3"}) {
        SCOPED_TRACE(text);
        mv::json::Document notes;
        ASSERT_TRUE(mv::json::parse(notes, text));
        const songs::SongNotes song("s", notes);
        EXPECT_EQ(song.entries(), 0);
        EXPECT_FALSE(song.hasStep(1));
        EXPECT_TRUE(song.filesOf(1).empty());
    }
}

// The worker reads every song it is given; a damaged or missing file is a song without steps
// (it is not read again at every look-up); a song no longer listed goes, and one forgotten is
// read again when asked for.
TEST(SongBook, ReadsEverySongAheadAndFollowsTheCatalogue) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("mvsongbook-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto write = [&](const char* name, const char* text) {
        const std::string path = (dir / name).string();
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fputs(text, f);
        std::fclose(f);
        return path;
    };
    const std::string one =
        write("one.json", R"([{"ID": 1, "Tone": "C4"}, {"ID": 2, "Tone": "D4"}])");
    const std::string bad = write("bad.json", "[{\"ID\": ");
    auto source = [](const char* id, const std::string& path) {
        songs::SongSource s;
        s.id = id;
        s.name = std::string("data/") + id;
        s.path = path;
        return s;
    };
    {
        songs::SongBook book;
        book.prepare({source("one", one), source("bad", bad), source("gone", "")});
        book.waitUntilReady();
        ASSERT_TRUE(book.find("one"));
        EXPECT_EQ(book.find("one")->entries(), 2);
        EXPECT_EQ(filesOf(*book.find("one"), 2), std::vector<std::string>{note("D4")});
        for (const char* id : {"bad", "gone"}) {
            ASSERT_TRUE(book.find(id)) << id;
            EXPECT_EQ(book.find(id)->entries(), 0) << id;
        }
        EXPECT_FALSE(book.find("other"));

        // The song in play stays whole while the book lets it go.
        const auto playing = book.find("one");
        book.prepare({source("bad", bad)});
        book.waitUntilReady();
        EXPECT_FALSE(book.find("one"));
        EXPECT_EQ(playing->entries(), 2);

        write("bad.json", R"([{"ID": 1, "Tone": "E4"}])");
        EXPECT_EQ(book.get(source("bad", bad))->entries(), 0);  // still the one read
        book.forget("bad");
        EXPECT_EQ(book.get(source("bad", bad))->entries(), 1);
    }
    std::filesystem::remove_all(dir);
}
