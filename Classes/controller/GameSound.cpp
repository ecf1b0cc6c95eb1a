// Sounds of taps, clicks and errors, and the songs whose notes good taps play one by one.

#include "controller/GameController.h"
#include "controller/GameReplay.h"

#include "controller/common_function.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/EffectPlayer.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Scheduler.h"
#include "songs/SongSteps.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>

namespace {

common_function* fn() {
    return common_function::instance();
}

const std::string& notePath(int key);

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

namespace {
int gPreloadAfterFrames = 0;
int gPreloadTarget;  // identity for the scheduler only
const char kPreloadKey[] = "game.sounds.preload";
}  // namespace

void GameController::setSoundPreloadAfterFrames(int frames) {
    gPreloadAfterFrames = frames > 0 ? frames : 0;
}

void GameController::preLoadSoundsInTime() {
    if (gPreloadAfterFrames <= 0) {
        preLoadSounds();
        return;
    }
    // Fires on the frames' steps before they are drawn: the last firing comes once the frames
    // asked for are on screen.
    const int after = gPreloadAfterFrames;
    auto steps = std::make_shared<int>(0);
    mv::Director::getInstance()->getScheduler()->schedule(
        [this, steps, after](float) {
            if (++*steps <= after) return;
            preLoadSounds();
        },
        &gPreloadTarget, 0.f, static_cast<unsigned>(after), 0.f, false, kPreloadKey);
}

void GameController::preLoadSounds() {
    mv::log("preLoadSounds 1");
    notePath(songs::kLowestKey);  // the keys' note files, named once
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
    if (!currentSong || !currentSong->hasStep(noteIndex)) return;
    // Every note of a chord starts in this same call, so they sound together.
    for (const std::string& file : currentSong->filesOf(noteIndex)) playThroughEngine(file);
    lastPlayedSong = currentSong;
    noteIndex += 1;
    if (loopLast > 0 && noteIndex > loopLast) {
        noteIndex = loopFirst;
        return;
    }
    if (noteIndex == currentSong->entries() + 1) moveOnToNextSong();
}

namespace {

// The id of a catalogue entry, without a copy ("" for none).
const char* idOf(const mv::json::Value& entry) {
    const mv::json::Value& id = mv::json::getMember(entry, "id");
    return id.IsString() ? id.GetString() : "";
}

}  // namespace

bool GameController::isPlayable(const Value& entry) const {
    const Value& owned = mv::json::getMember(report, "game_musics");
    const Value& state = mv::json::getMember(owned, idOf(entry));
    if (mv::json::getBool(entry, "own")) {
        // Always owned; chosen unless the player said otherwise.
        return !state.IsObject() || mv::json::getBool(state, "selected");
    }
    return mv::json::getBool(state, "owned") && mv::json::getBool(state, "selected");
}

int GameController::playableCount() const {
    if (!musicData.IsArray()) return 0;
    int n = 0;
    for (const Value& entry : musicData.GetArray()) n += isPlayable(entry) ? 1 : 0;
    return n;
}

const GameController::Value* GameController::playableAt(int position) const {
    if (!musicData.IsArray()) return nullptr;
    int n = 0;
    for (const Value& entry : musicData.GetArray()) {
        if (isPlayable(entry) && ++n == position) return &entry;
    }
    return nullptr;
}

std::vector<const GameController::Value*> GameController::playableSongs() {
    std::vector<const Value*> songs;
    if (!musicData.IsArray()) return songs;
    for (const Value& entry : musicData.GetArray()) {
        if (isPlayable(entry)) songs.push_back(&entry);
    }
    return songs;
}

songs::SongSource GameController::songSource(const Value& entry) const {
    songs::SongSource source;
    source.id = idOf(entry);
    if (mv::json::getBool(entry, "own")) {
        source.own = true;
        source.path = ownSongFolder();
        return source;
    }
    source.name = "data/" + mv::json::getString(entry, "music");
    source.path = mv::FileUtils::getInstance().fullPathForFilename(source.name);
    return source;
}

void GameController::prepareSongs() {
    if (!songBookStale) return;
    songBookStale = false;
    std::vector<songs::SongSource> sources;
    if (musicData.IsArray()) {
        for (const Value& entry : musicData.GetArray()) {
            if (idOf(entry)[0] != '\0') sources.push_back(songSource(entry));
        }
    }
    songBook.prepare(std::move(sources));
}

void GameController::useSong(const Value* entry) {
    if (entry == nullptr) {
        currentSong = nullptr;
        return;
    }
    // A song read ahead is only looked up (nothing is read or allocated: the tap that plays a
    // song's last step comes here); one not read yet (the worker still at it, or the song
    // chosen at the first game start) is read here and now.
    if (std::shared_ptr<const songs::SongNotes> ready = songBook.find(idOf(*entry))) {
        currentSong = std::move(ready);
        return;
    }
    currentSong = songBook.get(songSource(*entry));
}

bool GameController::useReplayedSong() {
    const std::string& played = replay::playbackMusic();
    if (played.empty() || !musicData.IsArray()) return false;
    for (const Value& entry : musicData.GetArray()) {
        if (played == idOf(entry)) {
            useSong(&entry);
            return true;
        }
    }
    return false;
}

bool GameController::chooseSong() {
    noteIndex = 1;
    clearStepLoop();
    const int n = playableCount();
    int p = getPlayIndex();
    if (getPlayMode()) {
        p = p < INT32_MAX ? p + 1 : p;  // a damaged record may hold the largest position
    } else {
        p = fn()->randomFrom(1, n);
    }
    if (p > n || p < 1) p = 1;
    // The song whose notes are played is the current song, so it is taken from the same
    // playable position (the catalogue's own "index" can differ once songs are deselected).
    const Value* chosen = playableAt(p);
    // A replay shown again leaves the record as it was, the place in the song list too, and
    // plays the song its run played (the same random draw is taken above all the same).
    if (replay::playing()) {
        if (!useReplayedSong()) useSong(chosen);
        return false;
    }
    useSong(chosen);
    // The record holds a place (always, once set up): the new one is written in place.
    fn()->replaceOrInsertMember(report, "play_index", chosen ? p : 1, report.GetAllocator());
    placeUnsaved = true;
    return true;
}

void GameController::setMusic() {
    mv::log("musics count %d:", playableCount());
    if (chooseSong()) saveReport();
    lastPlayedSong = currentSong;
    if (currentSong) mv::log("music:%s", currentSong->id().c_str());
}

void GameController::moveOnToNextSong() {
    // The new place waits in memory for the game's end (see setMusic).
    chooseSong();
}

void GameController::saveUnsavedPlace() {
    if (placeUnsaved) saveReport();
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

// The note file of a piano key, kLowestKey..kHighestKey: made once, so that a key sounds without
// a string being put together.
const std::string& notePath(int key) {
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> made;
        for (int k = songs::kLowestKey; k <= songs::kHighestKey; ++k) {
            made.push_back(kNoteFolder + songs::noteName(k) + ".ogg");
        }
        return made;
    }();
    return paths[static_cast<size_t>(key - songs::kLowestKey)];
}

}  // namespace

GameController::StepKeys GameController::stepKeys(int index) const {
    StepKeys keys;
    if (!currentSong) return keys;
    for (const std::string& file : currentSong->filesOf(index)) {
        const int key = keyOfFile(file);
        if (key >= 0 && keys.count < std::size(keys.keys)) keys.keys[keys.count++] = key;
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
    mv::AudioEngine::getInstance().play2d(notePath(key), false, volume);
}

void GameController::playArmedKey() {
    const int key = keyForNextNote;
    keyForNextNote = -1;
    keyNotePlayed = true;
    playKey(key, keyVolume);
    if (!currentSong || !currentSong->hasStep(noteIndex)) return;
    const songs::SongNotes::Files files = currentSong->filesOf(noteIndex);
    if (getSoundType() != SOUND_TYPE_OFF) {
        // The chords sound with the key, as the piano plays them with the main note.
        for (size_t i = 1; i < files.size(); ++i) {
            mv::AudioEngine::getInstance().play2d(files[i], false, keyVolume);
        }
    }
    lastPlayedSong = currentSong;
    noteIndex += 1;
    if (noteIndex == currentSong->entries() + 1) moveOnToNextSong();
}
