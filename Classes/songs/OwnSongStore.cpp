/*
 * Keeps the player's songs as JSON files in one folder and turns step lists into the note array
 * they hold. A file name gives an id, isOwnId checks it and pathOf turns it back into a path. load
 * and readNotes both go through readSong, which tries the main file, then the backup, and repairs
 * the folder as it goes, so even these const calls can move and write files. store runs load first
 * to find a duplicate and the next order. The only state is the folder path: no song is cached
 * between calls.
 */
#include "songs/OwnSongStore.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"

namespace songs {
namespace {

constexpr const char* kChordKeys[kMaxChords] = {"Chord_1", "Chord_2", "Chord_3", "Chord_4",
                                                "Chord_5"};
constexpr const char* kJsonSuffix = ".json";

// The length test must come first: with an `s` shorter than `tail` the subtraction would wrap
// round and compare would throw.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Key and text are both copied into `alloc`, so the caller's strings may die afterwards. `alloc`
// has to be the allocator of the document `object` belongs to.
void setString(mv::json::Value& object, const char* key, const std::string& text,
               mv::json::Document::AllocatorType& alloc) {
    mv::json::Value name(key, alloc);
    mv::json::Value value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), alloc);
    object.AddMember(name, value, alloc);
}

// A note-file array whose every step has a bank note as its tone, and chords that are bank
// notes or "null".
bool validNotes(const mv::json::Value& notes) {
    // An empty array is refused as well, so an accepted song has 1 to kMaxSteps steps, the same
    // bounds store() asks for.
    if (!notes.IsArray() || notes.Empty() || notes.Size() > kMaxSteps) return false;
    for (const mv::json::Value& step : notes.GetArray()) {
        if (!step.IsObject() || keyOfName(mv::json::getString(step, "Tone")) < 0) return false;
        for (const char* key : kChordKeys) {
            const std::string chord = mv::json::getString(step, key);
            if (chord != "null" && keyOfName(chord) < 0) return false;
        }
    }
    return true;
}

}  // namespace

// IDs count up from 1 in step order. A step with two chord notes fills Chord_1 and Chord_2 and
// gets "null" in the other three; chord notes past kMaxChords are left out.
void stepsToNotes(const std::vector<Step>& steps, mv::json::Document& notes) {
    notes.SetArray();
    auto& alloc = notes.GetAllocator();
    int id = 1;
    for (const Step& step : steps) {
        mv::json::Value entry(rapidjson::kObjectType);
        entry.AddMember("ID", id++, alloc);
        setString(entry, "Tone", noteName(step.key), alloc);
        for (int i = 0; i < kMaxChords; ++i) {
            const size_t at = static_cast<size_t>(i);
            setString(entry, kChordKeys[i],
                      at < step.chords.size() ? noteName(step.chords[at]) : "null", alloc);
        }
        notes.PushBack(entry, alloc);
    }
}

// Takes exactly "own_" and eight lower-case hex digits, such as "own_0123abcd". As the digits
// become part of a file name, this also keeps "/" and "." out of the path.
bool OwnSongStore::isOwnId(const std::string& id) {
    if (id.size() != 12 || id.compare(0, 4, "own_") != 0) return false;
    return std::all_of(id.begin() + 4, id.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// "own_0123abcd" becomes "own_song_0123abcd.json" in the folder. The id must have passed isOwnId:
// substr(4) throws on one shorter than four characters.
std::string OwnSongStore::pathOf(const std::string& id) const {
    return folder_ + kOwnSongPrefix + id.substr(4) + kJsonSuffix;
}

bool OwnSongStore::readFile(const std::string& path, const std::string& id,
                            mv::json::Document& doc) const {
    std::string text;
    if (!mv::FileUtils::getInstance().getContents(path, text, mv::json::kMaxParseBytes)) {
        return false;
    }
    if (!mv::json::parse(doc, text) || !doc.IsObject()) return false;
    // The id inside the file must match the one its name gave, so a song file copied or renamed to
    // another id is not taken for that song.
    return mv::json::getString(doc, "id") == id && !mv::json::getString(doc, "title").empty() &&
           validNotes(mv::json::getMember(doc, "notes"));
}

bool OwnSongStore::readSong(const std::string& id, mv::json::Document& doc) const {
    const std::string path = pathOf(id);
    const std::string backup = path + kOwnSongBackupSuffix;
    // Whether a file exists is asked apart from whether it reads well, since only a file that is
    // there but unreadable has to be moved aside.
    const bool mainThere = ::access(path.c_str(), F_OK) == 0;
    if (mainThere && readFile(path, id, doc)) return true;
    mv::json::Document copy;
    const bool backupThere = ::access(backup.c_str(), F_OK) == 0;
    const bool backupGood = backupThere && readFile(backup, id, copy);
    // This comes before the restore below, which writes to the same path. It also runs when the
    // backup is bad, so neither damaged file stays under a name that load() looks for once it is
    // moved.
    if (mainThere) {
        const std::string aside = mv::keepFileAside(path);
        mv::log("own song: %s cannot be read, kept as %s", path.c_str(),
                aside.empty() ? "(could not move it)" : aside.c_str());
    }
    if (!backupGood) {
        if (backupThere) {
            const std::string aside = mv::keepFileAside(backup);
            mv::log("own song: %s cannot be read either, kept as %s", backup.c_str(),
                    aside.empty() ? "(could not move it)" : aside.c_str());
        }
        return false;
    }
    mv::log("own song: %s restored from its backup", path.c_str());
    const std::string text = mv::json::toCompactString(copy);
    std::string error;
    // A failed write is only logged: the song is already in memory from the backup, so the caller
    // still gets it, and the next read can use the backup again.
    if (!mv::writeFileAtomically(path, text.data(), text.size(), std::string(), &error)) {
        mv::log("own song: %s could not be written again (%s)", path.c_str(), error.c_str());
    }
    // Swap exchanges the allocators along with the values, so `doc` owns the song's memory after
    // `copy` is gone.
    doc.Swap(copy);
    return true;
}

// Works in two passes: the first gathers ids from the file names, the second reads the songs.
// Reading may rename or create files in the folder, which by then has been listed.
std::vector<OwnSong> OwnSongStore::load() const {
    std::vector<OwnSong> songs;
    std::vector<std::string> ids;
    const std::string prefix = kOwnSongPrefix;
    for (const std::string& name : mv::FileUtils::getInstance().listDirectory(folder_, true)) {
        std::string stem;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        if (endsWith(name, kJsonSuffix)) {
            // 5 is the length of ".json", and 12 below that of ".json.backup".
            // "own_song_0123abcd.json" has 22 characters, so 22 - 9 - 5 leaves the eight digits.
            stem = name.substr(prefix.size(), name.size() - prefix.size() - 5);
        } else if (endsWith(name, std::string(kJsonSuffix) + kOwnSongBackupSuffix)) {
            // A backup whose main file is gone still holds the song.
            stem = name.substr(prefix.size(), name.size() - prefix.size() - 12);
        } else {
            continue;
        }
        const std::string id = "own_" + stem;
        // A song's main file and its backup give the same id, so the search keeps it from being
        // listed twice.
        if (isOwnId(id) && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    for (const std::string& id : ids) {
        mv::json::Document doc;
        if (!readSong(id, doc)) continue;
        OwnSong song;
        song.id = id;
        song.title = mv::json::getString(doc, "title");
        song.order = mv::json::getInt(doc, "order");
        song.steps = static_cast<int>(mv::json::getMember(doc, "notes").Size());
        songs.push_back(song);
    }
    // Equal orders fall back to the id, so the list does not depend on the order the directory was
    // listed in.
    std::sort(songs.begin(), songs.end(), [](const OwnSong& a, const OwnSong& b) {
        return a.order != b.order ? a.order < b.order : a.id < b.id;
    });
    return songs;
}

bool OwnSongStore::readNotes(const std::string& id, mv::json::Document& notes) const {
    mv::json::Document doc;
    if (!isOwnId(id) || !readSong(id, doc)) return false;
    notes.SetArray();
    // The copy goes into the allocator of `notes` because `doc`, which owns the originals, ends
    // with this function.
    mv::json::deepCopy(notes, mv::json::getMember(doc, "notes"), notes.GetAllocator());
    return true;
}

bool OwnSongStore::store(const std::string& id, const std::string& title,
                         const std::vector<Step>& steps, OwnSong& out, std::string& error) const {
    if (!isOwnId(id) || title.empty() || steps.empty() || steps.size() > kMaxSteps) {
        error = "not a song";
        return false;
    }
    // The new order is one above the highest listed: with orders 1, 2 and 5 it is 6, so gaps left
    // by removed songs are not filled. With no songs it is 1.
    int order = 0;
    for (const OwnSong& song : load()) {
        // A known id ends the call before anything is written; `out` then carries the stored title
        // and order, not the title passed in.
        if (song.id == id) {
            out = song;
            return true;
        }
        order = std::max(order, song.order);
    }
    mv::json::Document doc;
    doc.SetObject();
    auto& alloc = doc.GetAllocator();
    setString(doc, "id", id, alloc);
    setString(doc, "title", title, alloc);
    doc.AddMember("order", order + 1, alloc);
    mv::json::Document notes;
    stepsToNotes(steps, notes);
    mv::json::Value copy;
    // `notes` was built with its own allocator, so it is copied into the one of `doc` before it
    // joins that tree.
    mv::json::deepCopy(copy, notes, alloc);
    doc.AddMember("notes", copy, alloc);
    const std::string text = mv::json::toCompactString(doc);
    const std::string path = pathOf(id);
    // The backup first: once the main file is there the song is listed, and it has its copy.
    if (!mv::writeFileAtomically(path + kOwnSongBackupSuffix, text.data(), text.size(),
                                 std::string(), &error) ||
        !mv::writeFileAtomically(path, text.data(), text.size(), std::string(), &error)) {
        ::unlink((path + kOwnSongBackupSuffix).c_str());
        return false;
    }
    out.id = id;
    out.title = title;
    out.order = order + 1;
    out.steps = static_cast<int>(steps.size());
    return true;
}

bool OwnSongStore::remove(const std::string& id) const {
    if (!isOwnId(id)) return false;
    const std::string path = pathOf(id);
    // The backup goes first: a backup left alone would bring the song back at the next start.
    const std::string backup = path + kOwnSongBackupSuffix;
    // A failed unlink matters only if the backup is still there; a song that has none can be
    // removed too. Returning here leaves the main file untouched.
    if (::unlink(backup.c_str()) != 0 && ::access(backup.c_str(), F_OK) == 0) return false;
    // A main file that was already gone counts as removed.
    return ::unlink(path.c_str()) == 0 || ::access(path.c_str(), F_OK) != 0;
}

}  // namespace songs
