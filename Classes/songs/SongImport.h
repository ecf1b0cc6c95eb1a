#pragma once
// A MIDI file made into one of the player's own songs: read, turned into steps, titled. What can
// go wrong has one name each, with a text key the screens show in the player's language and an
// English line for the log and the command line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "songs/SongSteps.h"

namespace songs {

enum class ImportProblem {
    None,
    Unreadable,  // no such file, not a regular file, or it could not be read
    NotMidi,
    Truncated,
    Format2,
    Damaged,
    TooLarge,
    NoNotes,
    OnlyDrums,
    TooManySteps,
    NotStored,  // the song could not be written to the writable folder
};

struct ImportedSong {
    std::string title;
    std::vector<Step> steps;
    uint32_t fingerprint = 0;  // of the file's bytes: the same file twice is the same song
};

// Makes the song from the bytes of a file named `fileName` (its title when the file has none).
ImportProblem songFromMidi(const uint8_t* data, size_t size, const std::string& fileName,
                           ImportedSong& out);
// Reads the file first (a regular file of at most midi::kMaxFileBytes).
ImportProblem songFromFile(const std::string& path, ImportedSong& out);

// The song's title: the sequence name (the first track's name), else another track's, else the
// file name without its folder and extension; as UTF-8 without control characters, at most
// kMaxTitleChars characters.
constexpr size_t kMaxTitleChars = 40;
std::string titleOf(const midi::File& file, const std::string& fileName);
// Text of a file as valid UTF-8 (bytes that are not UTF-8 are read as Latin-1), tidied up.
std::string cleanTitle(const std::string& raw);

const char* problemKey(ImportProblem problem);
const char* problemText(ImportProblem problem);

}  // namespace songs
