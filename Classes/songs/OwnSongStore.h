#pragma once
// The player's own songs on disk: one file a song in the writable folder,
// "own_song_<id>.json", beside its copy "own_song_<id>.json.backup". Each holds the song's id,
// title, import order and its steps in the note-file format of the built-in songs (an array of
// {"ID", "Tone", "Chord_1" ... "Chord_5"}, "null" for no note).
//
// Both files are written atomically. Reading a song takes the main file, else the backup (and
// writes the main file again from it); bytes neither holds in readable form are moved aside,
// never overwritten, and that song alone is missing from the list.

#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "songs/SongSteps.h"

namespace songs {

constexpr const char* kOwnSongPrefix = "own_song_";
constexpr const char* kOwnSongBackupSuffix = ".backup";

struct OwnSong {
    std::string id;  // "own_" and eight hex digits of the MIDI file's fingerprint
    std::string title;
    int order = 0;  // import order, 1 for the first song ever imported
    int steps = 0;
};

class OwnSongStore {
public:
    // `folder` ends in "/".
    explicit OwnSongStore(std::string folder) : folder_(std::move(folder)) {}

    // Every readable own song, in import order.
    std::vector<OwnSong> load() const;
    // The steps of one song as a note-file array; false when it cannot be read.
    bool readNotes(const std::string& id, mv::json::Document& notes) const;
    // Stores a new song (order after every song now listed). A song of the same id already
    // stored is kept as it is and returned. False (nothing stored) with `error` set otherwise.
    bool store(const std::string& id, const std::string& title, const std::vector<Step>& steps,
               OwnSong& out, std::string& error) const;
    // Removes the song's files; false when the main file could not be removed.
    bool remove(const std::string& id) const;

    std::string pathOf(const std::string& id) const;
    static bool isOwnId(const std::string& id);

private:
    // Reads and checks one song file; false when it is no song of that id.
    bool readFile(const std::string& path, const std::string& id, mv::json::Document& doc) const;
    // The song's document from its main file or its backup (see above).
    bool readSong(const std::string& id, mv::json::Document& doc) const;

    std::string folder_;
};

// The note-file array of steps.
void stepsToNotes(const std::vector<Step>& steps, mv::json::Document& notes);

}  // namespace songs
