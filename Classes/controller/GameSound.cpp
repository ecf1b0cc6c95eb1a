// Sounds of taps, clicks and errors, and the songs whose notes good taps play one by one.

#include "controller/GameController.h"
#include "controller/GameReplay.h"

#include "controller/common_function.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/EffectPlayer.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "songs/SongSteps.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

common_function* fn() {
    return common_function::instance();
}

void playThroughEngine(const std::string& path) {
    mv::AudioEngine::getInstance().play2d(path, false, 1.0f);
}

// The fixed effects of a sound type: for a tap (a click, or a good tap on the board) and for a
// wrong tap. The piano, and any type not listed, answers a tap with a note instead.
struct TypeEffects {
    int type;
    const char* tap;
    const char* error;
};
constexpr TypeEffects kTypeEffects[] = {
    {SOUND_TYPE_DEFAULT, "touch.m4a", "error.m4a"},
    {SOUND_TYPE_TYPEWRITER, "typewriter.wav", "error_typewriter.m4a"},
};
constexpr TypeEffects kPianoEffects = {SOUND_TYPE_PIANO, nullptr, "error_piano.m4a"};

const TypeEffects& effectsFor(int type) {
    for (const TypeEffects& e : kTypeEffects) {
        if (e.type == type) return e;
    }
    return kPianoEffects;
}

// Plays the fixed tap effect of the current sound type (nothing when sound is off); false when
// the piano is to answer instead.
bool playFixedTap(GameController& gc) {
    const int type = gc.getSoundType();
    if (type == SOUND_TYPE_OFF) return true;
    const char* tap = effectsFor(type).tap;
    if (tap == nullptr) return false;
    gc.playSoundEffect(tap, false);
    return true;
}

}  // namespace

void GameController::allFileNameForPath(const std::string& path, std::vector<std::string>& names) {
    // Listed in place: the working directory of the process is left alone.
    for (std::string& name : mv::FileUtils::getInstance().listDirectory(path, true)) {
        names.push_back(std::move(name));
    }
}

void GameController::preLoadSounds() {
    mv::log("preLoadSounds 1");
    std::string full = mv::FileUtils::getInstance().fullPathForFilename("sounds/Piano_mp3/A0.ogg");
    size_t slash = full.find_last_of('/');
    std::string directory = slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
    mv::log("preLoadSounds 2");
    std::vector<std::string> names;
    allFileNameForPath(directory, names);
    mv::log("preLoadSounds 3");
    for (const std::string& name : names) {
        mv::log("%s", name.c_str());
        char path[1024];
        snprintf(path, sizeof path, "sounds/Piano_mp3/%s", name.c_str());
        mv::AudioEngine::getInstance().preload(path);
    }
    // The effects of taps, misses and screens, so that the first of each is not late either.
    for (const char* effect :
         {"touch.m4a", "error.m4a", "error_piano.m4a", "error_typewriter.m4a", "typewriter.wav",
          "back.wav", "reward.wav", "add_token.wav", "cue_tick.wav"}) {
        mv::EffectPlayer::getInstance().preloadEffect(std::string("sounds/") + effect);
    }
    mv::log("preLoadSounds 4");
}

void GameController::playSoundEffect(const std::string& name, bool fullPath) {
    if (getSoundType() == SOUND_TYPE_OFF) return;
    if (fullPath) {
        playThroughEngine(name);
        return;
    }
    char path[1024];
    snprintf(path, sizeof path, "sounds/%s", name.c_str());
    mv::EffectPlayer::getInstance().playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

void GameController::playSoundForClick() {
    if (playFixedTap(*this)) return;
    char path[64];
    snprintf(path, sizeof path, "sounds/Piano_mp3/Alto_%ld.ogg", lrand48() % 7 + 1);
    playSoundEffect(path, true);
}

void GameController::playSountForError() {
    const int type = getSoundType();
    if (type == SOUND_TYPE_OFF) return;
    playSoundEffect(effectsFor(type).error, false);
}

void GameController::playCueTick() {
    mv::EffectPlayer::getInstance().playEffect("sounds/cue_tick.wav", false, 1.0f, 0.0f, 1.0f);
}

void GameController::playPianoSount() {
    if (keyForNextNote >= 0) {
        playArmedKey();
        return;
    }
    if (playFixedTap(*this)) return;
    if (!songNotes.IsArray()) return;
    auto step = songNoteFiles.find(noteIndex);
    if (step == songNoteFiles.end()) return;
    // Every note of a chord starts in this same call, so they sound together.
    for (const std::string& file : step->second) playThroughEngine(file);
    noteIndex += 1;
    if (loopLast > 0 && noteIndex > loopLast) {
        noteIndex = loopFirst;
        return;
    }
    if (noteIndex == static_cast<int>(songNotes.Size()) + 1) setMusic();
}

void GameController::makeSongNoteFiles() {
    songNoteFiles.clear();
    if (!songNotes.IsArray()) return;
    for (const Value& s : songNotes.GetArray()) {
        // The first step of an ID is the one played, as the song file lists them.
        auto made = songNoteFiles.emplace(mv::json::getInt(s, "ID"), std::vector<std::string>());
        if (!made.second) continue;
        for (const char* key : {"Tone", "Chord_1", "Chord_2", "Chord_3", "Chord_4", "Chord_5"}) {
            std::string note = mv::json::getString(s, key);
            if (note == "null" || note.empty()) continue;
            made.first->second.push_back("sounds/Piano_mp3/" + note + ".ogg");
        }
    }
}

std::vector<const GameController::Value*> GameController::playableSongs() {
    std::vector<const Value*> songs;
    if (!musicData.IsArray()) return songs;
    const Value& owned = mv::json::getMember(report, "game_musics");
    for (const Value& song : musicData.GetArray()) {
        const Value& state = mv::json::getMember(owned, mv::json::getString(song, "id").c_str());
        if (mv::json::getBool(song, "own")) {
            // Always owned; chosen unless the player said otherwise.
            if (!state.IsObject() || mv::json::getBool(state, "selected")) songs.push_back(&song);
        } else if (mv::json::getBool(state, "owned") && mv::json::getBool(state, "selected")) {
            songs.push_back(&song);
        }
    }
    return songs;
}

void GameController::setMusic() {
    noteIndex = 1;
    clearStepLoop();
    int n = static_cast<int>(playableSongs().size());
    int p = getPlayIndex();
    if (getPlayMode()) {
        p = p < INT32_MAX ? p + 1 : p;  // a damaged record may hold the largest position
    } else {
        p = fn()->randomFrom(1, n);
    }
    if (p > n || p < 1) p = 1;
    // The song whose notes are loaded is the current song, so its id is taken from the same
    // playable position (the catalogue's own "index" can differ once songs are deselected).
    std::vector<const Value*> songs = playableSongs();
    musicId = songs.empty() ? std::string()
                            : mv::json::getString(*songs[static_cast<size_t>(p - 1)], "id");
    // A replay shown again leaves the record as it was, the place in the song list too, and
    // plays the song its run played (the same random draw is taken above all the same).
    if (replay::playing()) {
        if (!loadReplayedSong()) getMusicVec(p);
        return;
    }
    const bool loaded = getMusicVec(p);
    setPlayIndex(loaded ? p : 1);
}

bool GameController::loadReplayedSong() {
    const std::string& played = replay::playbackMusic();
    Document song;
    if (played.empty() || !getMusicData(played, song)) return false;
    musicId = played;
    songNotes.SetArray();
    songNoteFiles.clear();
    Document notes;
    if (getSongNotes(played, notes)) songNotes.Swap(notes);
    makeSongNoteFiles();
    return true;
}

bool GameController::getMusicVec(int position) {
    songNotes.SetArray();
    songNoteFiles.clear();
    std::vector<const Value*> songs = playableSongs();
    mv::log("musics count %d:", static_cast<int>(songs.size()));
    if (songs.empty()) return false;
    if (position < 1 || position > static_cast<int>(songs.size())) return false;
    const Value& song = *songs[static_cast<size_t>(position - 1)];
    std::string id = mv::json::getString(song, "id");
    mv::log("music:%s", id.c_str());
    Document notes;
    if (getSongNotes(id, notes)) songNotes.Swap(notes);
    makeSongNoteFiles();
    return true;
}

bool GameController::getSongNotes(const std::string& id, Document& out) {
    out.SetNull();
    Document song;
    if (id.empty() || !getMusicData(id, song)) return false;
    if (mv::json::getBool(song, "own")) {
        return songs::OwnSongStore(ownSongFolder()).readNotes(id, out) && out.IsArray();
    }
    char name[1024];
    snprintf(name, sizeof name, "data/%s", mv::json::getString(song, "music").c_str());
    if (loadDataFile(name, out) && out.IsArray()) return true;
    out.SetNull();
    return false;
}

bool GameController::getCanUseMusic(Document& out) {
    if (!out.IsArray()) out.SetArray();
    auto& alloc = out.GetAllocator();
    for (const Value* song : playableSongs()) {
        Value copy;
        mv::json::deepCopy(copy, *song, alloc);
        out.PushBack(copy, alloc);
    }
    return true;
}

bool GameController::getMusicData(int index, Document& out) {
    if (!musicData.IsArray()) return false;
    for (const Value& song : musicData.GetArray()) {
        if (mv::json::getMember(song, "index").IsNumber() &&
            mv::json::getInt(song, "index") == index) {
            mv::json::deepCopy(out, song, out.GetAllocator());
            return true;
        }
    }
    return false;
}

bool GameController::getMusicData(const std::string& id, Document& out) {
    if (!musicData.IsArray()) return false;
    for (const Value& song : musicData.GetArray()) {
        if (mv::json::getString(song, "id") == id) {
            mv::json::deepCopy(out, song, out.GetAllocator());
            return true;
        }
    }
    return false;
}

int GameController::getMusicCount() {
    return musicData.IsArray() ? static_cast<int>(musicData.Size()) : 0;
}

void GameController::setPlayMode(bool inOrder) {
    fn()->replaceOrInsertMember(report, "play_mode", inOrder, report.GetAllocator());
    saveReport();
}

bool GameController::getPlayMode() {
    return mv::json::getBool(report, "play_mode");
}

void GameController::setSoundType(int type) {
    // Only a sound style of the table is ever kept.
    if (type < SOUND_TYPE_PIANO || type > SOUND_TYPE_OFF) {
        mv::log("sound type %d does not exist; the sound stays", type);
        return;
    }
    fn()->replaceOrInsertMember(report, "sound_type", type, report.GetAllocator());
    saveReport();
}

int GameController::getSoundType() {
    // A damaged record may hold any number; the game then plays the first style, the piano.
    const int type = mv::json::getInt(report, "sound_type");
    return type >= SOUND_TYPE_PIANO && type <= SOUND_TYPE_OFF ? type : SOUND_TYPE_PIANO;
}

void GameController::setPlayIndex(int position) {
    fn()->replaceOrInsertMember(report, "play_index", position, report.GetAllocator());
    saveReport();
}

int GameController::getPlayIndex() {
    return mv::json::getInt(report, "play_index");
}

// ---- a MIDI keyboard's keys ----

namespace {

const char kNoteFolder[] = "sounds/Piano_mp3/";

// The piano key of a note file ("sounds/Piano_mp3/C#4.ogg" -> 61); -1 for anything else.
int keyOfFile(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    const size_t dot = file.find_last_of('.');
    if (slash == std::string::npos || dot == std::string::npos || dot < slash) return -1;
    return songs::keyOfName(file.substr(slash + 1, dot - slash - 1));
}

}  // namespace

std::vector<int> GameController::stepKeys(int index) const {
    std::vector<int> keys;
    auto step = songNoteFiles.find(index);
    if (step == songNoteFiles.end()) return keys;
    for (const std::string& file : step->second) {
        const int key = keyOfFile(file);
        if (key >= 0) keys.push_back(key);
    }
    return keys;
}

void GameController::setKeyForNextNote(int key, float volume) {
    keyForNextNote = key;
    keyVolume = volume;
    keyNotePlayed = false;
}

bool GameController::takeKeyForNextNote() {
    const bool played = keyNotePlayed;
    keyForNextNote = -1;
    keyNotePlayed = false;
    return played;
}

void GameController::playKey(int key, float volume) {
    if (getSoundType() == SOUND_TYPE_OFF) return;
    if (key < songs::kLowestKey || key > songs::kHighestKey) return;
    mv::AudioEngine::getInstance().play2d(kNoteFolder + songs::noteName(key) + ".ogg", false,
                                          volume);
}

void GameController::playArmedKey() {
    const int key = keyForNextNote;
    keyForNextNote = -1;
    keyNotePlayed = true;
    playKey(key, keyVolume);
    auto step = songNoteFiles.find(noteIndex);
    if (step == songNoteFiles.end()) return;
    if (getSoundType() != SOUND_TYPE_OFF) {
        // The chords sound with the key, as the piano plays them with the main note.
        for (size_t i = 1; i < step->second.size(); ++i) {
            mv::AudioEngine::getInstance().play2d(step->second[i], false, keyVolume);
        }
    }
    noteIndex += 1;
    if (noteIndex == static_cast<int>(songNotes.Size()) + 1) setMusic();
}
