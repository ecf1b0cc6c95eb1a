// The songs the player imports from MIDI files: stored one file each in the writable folder
// (songs/OwnSongStore.h), listed in the catalogue after the built-in songs, always owned.

#include "controller/GameController.h"

#include "controller/common_function.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "songs/OwnSongStore.h"

#include <algorithm>
#include <cstdio>

namespace {

common_function* fn() {
    return common_function::instance();
}

std::string idFor(uint32_t fingerprint) {
    char id[16];
    snprintf(id, sizeof id, "own_%08x", fingerprint);
    return id;
}

}  // namespace

std::string GameController::ownSongFolder() const {
    return mv::FileUtils::getInstance().getWritablePath();
}

void GameController::loadOwnSongs() {
    // The built-in songs as Music.json gave them, kept from the first call on; the catalogue
    // is a fresh copy of them every time, so its pool does not grow with imports and removals.
    if (!builtInSongsKept) {
        builtInSongs.SetArray();
        if (musicData.IsArray())
            mv::json::deepCopy(builtInSongs, musicData, builtInSongs.GetAllocator());
        builtInSongsKept = true;
    }
    // The songs read ahead are brought in line with the new catalogue at the next game start.
    songBookStale = true;
    Document fresh;
    mv::json::deepCopy(fresh, builtInSongs, fresh.GetAllocator());
    int number = 0;
    for (const Value& song : fresh.GetArray()) {
        number = std::max(number, mv::json::getInt(song, "index"));
    }
    auto& alloc = fresh.GetAllocator();
    const std::string folder = ownSongFolder();
    if (!folder.empty()) {
        for (const songs::OwnSong& own : songs::OwnSongStore(folder).load()) {
            Value entry(rapidjson::kObjectType);
            entry.AddMember("id", Value(own.id.c_str(), alloc), alloc);
            entry.AddMember("index", ++number, alloc);
            entry.AddMember("price", 0, alloc);
            entry.AddMember("title", Value(own.title.c_str(), alloc), alloc);
            entry.AddMember("steps", own.steps, alloc);
            entry.AddMember("own", true, alloc);
            fresh.PushBack(entry, alloc);
        }
    }
    musicData.Swap(fresh);
}

bool GameController::isOwnSong(const std::string& id) {
    if (!songs::OwnSongStore::isOwnId(id) || !musicData.IsArray()) return false;
    for (const Value& song : musicData.GetArray()) {
        if (mv::json::getString(song, "id") == id) return mv::json::getBool(song, "own");
    }
    return false;
}

int GameController::songNumber(const std::string& id) {
    if (!musicData.IsArray()) return 0;
    for (const Value& song : musicData.GetArray()) {
        if (mv::json::getString(song, "id") == id) return mv::json::getInt(song, "index");
    }
    return 0;
}

std::string GameController::songTitle(const Value& song) {
    if (mv::json::getBool(song, "own")) return mv::json::getString(song, "title");
    return getTidForKey(mv::json::getString(song, "tid"));
}

songs::ImportProblem GameController::importSong(const std::string& path, songs::OwnSong& song) {
    song = songs::OwnSong();
    // No song file is read ahead while the player's songs change.
    waitForSongs();
    songs::ImportedSong made;
    songs::ImportProblem problem = songs::songFromFile(path, made);
    if (problem == songs::ImportProblem::None) {
        std::string error;
        if (!songs::OwnSongStore(ownSongFolder())
                 .store(idFor(made.fingerprint), made.title, made.steps, song, error)) {
            mv::log("import: %s could not be saved (%s)", path.c_str(), error.c_str());
            problem = songs::ImportProblem::NotStored;
        }
    }
    if (problem != songs::ImportProblem::None) {
        mv::log("import: %s refused: %s", path.c_str(), songs::problemText(problem));
        song = songs::OwnSong();
        return problem;
    }
    mv::log("import: %s is the song %s \"%s\", %d steps", path.c_str(), song.id.c_str(),
            song.title.c_str(), song.steps);
    const bool playable = !playableSongs().empty();
    loadOwnSongs();
    // A song the player just brought in is owned and chosen (an entry from an earlier import of
    // the same file keeps its choice).
    auto& alloc = report.GetAllocator();
    Value& musics = recordObject("game_musics");
    if (mv::json::findMember(musics, song.id.c_str()) == nullptr) {
        Value state(rapidjson::kObjectType);
        fn()->replaceOrInsertMember(state, "owned", true, alloc);
        fn()->replaceOrInsertMember(state, "selected", true, alloc);
        fn()->replaceOrInsertMember(musics, song.id.c_str(), state, alloc);
        saveReport();
    }
    // With nothing chosen before there were no notes to play: the new song has them.
    if (!playable) setMusic();
    return problem;
}

bool GameController::removeOwnSong(const std::string& id) {
    if (!isOwnSong(id)) return false;
    waitForSongs();
    if (!songs::OwnSongStore(ownSongFolder()).remove(id)) {
        mv::log("own song: %s could not be removed", id.c_str());
        return false;
    }
    mv::log("own song: %s removed", id.c_str());
    songBook.forget(id);
    loadOwnSongs();
    Value* musics = mv::json::findMember(report, "game_musics");
    if (musics != nullptr && musics->IsObject()) musics->RemoveMember(id.c_str());
    saveReport();
    // The song playing goes with it: the next one of the player's choice takes its place.
    if (getMusicId() == id) setMusic();
    return true;
}
