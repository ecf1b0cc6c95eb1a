#pragma once
// Every song's notes as a tap plays them, read and made once, so that moving on to the next song
// (the tap that plays a song's last step) is a look-up: no file is read, nothing is parsed or
// allocated on the game thread then.
//
// SongNotes is one song: for each step ID its note files (main note first, then its chords), in
// the order a note file lists them, the first entry of an ID being the one played. SongBook holds
// the SongNotes of every song of the catalogue. Songs are read on a worker thread of the book's
// own (at once where the build runs no threads, the browser's), one after another; a song the
// game needs before the worker has reached it is read on the spot by the caller.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/base/Json.h"

namespace songs {

class SongNotes {
public:
    // The notes of song `id` from a note-file array ({"ID", "Tone", "Chord_1" ... "Chord_5"},
    // "null" or "" for no note); anything else (null: the song could not be read) makes a song
    // with no steps. Note files are "sounds/Piano_mp3/<name>.ogg".
    SongNotes(std::string id, const mv::json::Value& notes);

    const std::string& id() const { return id_; }
    // Entries of the note file (what a song's length is counted in).
    int entries() const { return entries_; }
    // Bytes held, for the memory figures.
    size_t bytes() const;

    // The note files of one step, main note first.
    struct Files {
        const uint32_t* refs = nullptr;
        const std::string* files = nullptr;
        size_t count = 0;
        struct Iterator {
            const uint32_t* ref;
            const std::string* files;
            const std::string& operator*() const { return files[*ref]; }
            Iterator& operator++() {
                ++ref;
                return *this;
            }
            bool operator!=(const Iterator& o) const { return ref != o.ref; }
        };
        Iterator begin() const { return {refs, files}; }
        Iterator end() const { return {refs + count, files}; }
        size_t size() const { return count; }
        bool empty() const { return count == 0; }
        const std::string& operator[](size_t i) const { return files[refs[i]]; }
    };
    // The note files of step `step`; none for a step the song does not have.
    Files filesOf(int step) const;
    // Whether the song has a step of that ID (it may still sound nothing).
    bool hasStep(int step) const { return find(step) != nullptr; }
    // The name of the step's main note ("C4"), "" when it has none or the song lacks the step.
    std::string toneOf(int step) const;

private:
    struct Step {
        int id = 0;
        uint32_t first = 0;  // into refs_
        uint8_t count = 0;
        bool hasTone = false;  // refs_[first] is the step's main note
    };
    const Step* find(int step) const;

    std::string id_;
    int entries_ = 0;
    std::vector<Step> steps_;         // by ID
    std::vector<uint32_t> refs_;      // into files_
    std::vector<std::string> files_;  // each note file once
};

// Where one song's notes are read from: a note file of the game's data (its name among the data
// and its full path, "" when it is missing), or one of the player's own songs (the folder they
// are kept in).
struct SongSource {
    std::string id;
    std::string name;
    std::string path;
    bool own = false;
};

// Reads a data file (`name` as the game knows it, found at `path`, "" when missing) that is a
// list of entries into `doc`. One that is missing, unreadable or no JSON is named in the log and
// gives false (`doc` null); JSON of another shape is named too but read (true).
bool readDataFile(const std::string& name, const std::string& path, mv::json::Document& doc);

// Reads the notes of `source` as the game reads a song: the note file must be a JSON array;
// a missing, unreadable or damaged one gives a song with no steps (logged).
std::shared_ptr<const SongNotes> readSongNotes(const SongSource& source);

class SongBook {
public:
    SongBook() = default;
    ~SongBook();
    SongBook(const SongBook&) = delete;
    SongBook& operator=(const SongBook&) = delete;

    // Reads every song of `sources` the book does not hold yet, on the worker (at once without
    // threads). Songs of the book not among them are dropped (a song the player removed).
    void prepare(std::vector<SongSource> sources);
    // The song of that id if the book holds it; nothing is read or allocated.
    std::shared_ptr<const SongNotes> find(std::string_view id) const;
    // The song, read here and now unless the book holds it already.
    std::shared_ptr<const SongNotes> get(const SongSource& source);
    // Forgets one song (its file changed or went); the next get reads it again.
    void forget(const std::string& id);
    // Waits until the worker has read every song it was given.
    void waitUntilReady();
    // Bytes the songs held hold.
    size_t bytes() const;

private:
    void run();
    void putLocked(std::shared_ptr<const SongNotes> song);
    std::shared_ptr<const SongNotes> findLocked(std::string_view id) const;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::shared_ptr<const SongNotes>> songs_;
    std::vector<SongSource> queue_;
    bool reading_ = false;  // the worker is reading a song taken from the queue
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace songs
