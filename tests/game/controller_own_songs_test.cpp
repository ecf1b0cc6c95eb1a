// The player's own songs in the controller: an imported MIDI file joins the catalogue after the
// built-in songs, owned, chosen and free; its notes play; it survives a restart, a damaged file
// (its backup takes over; with both damaged only that song is gone and its bytes are kept) and a
// record restored from its backup; it can be removed; a bad file stores nothing.

#include "controller_env.h"

#include <filesystem>

#include "tests/support/MidiWriter.h"

using namespace controller_test;

namespace {

namespace fs = std::filesystem;

class OwnSongsTest : public ControllerTest {
protected:
    // A MIDI file of the given keys, a quarter note each, with a chord under the first.
    std::string midiFile(const std::string& name, const std::vector<int>& keys,
                         const std::string& title = "") {
        midi_writer::Track t;
        if (!title.empty()) t.name(title);
        int64_t tick = 0;
        for (int key : keys) {
            t.note(tick, 480, key);
            tick += 480;
        }
        t.note(0, 480, 48, 1);
        t.note(0, 480, 55, 1);
        return writeBytes(name, midi_writer::file(0, 480, {t}));
    }
    std::string writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = dir_ + "/../" + fs::path(dir_).filename().string() + "-" + name;
        writeFile(path, std::string(bytes.begin(), bytes.end()));
        made_.push_back(path);
        return path;
    }
    void TearDown() override {
        for (const std::string& p : made_) fs::remove(p);
        ControllerTest::TearDown();
    }

    songs::OwnSong import(GameController* gc, const std::string& path) {
        songs::OwnSong song;
        EXPECT_EQ(gc->importSong(path, song), songs::ImportProblem::None);
        return song;
    }

    std::vector<std::string> ownFiles() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) {
            const std::string n = e.path().filename().string();
            if (n.rfind("own_song_", 0) == 0) names.push_back(n);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::vector<std::string> catalogueIds(GameController* gc) {
        std::vector<std::string> ids;
        for (int n = 1; n <= gc->getMusicCount(); ++n) {
            GameController::Document song;
            gc->getMusicData(n, song);
            ids.push_back(mv::json::getString(song, "id"));
        }
        return ids;
    }

private:
    std::vector<std::string> made_;
};

}  // namespace

TEST_F(OwnSongsTest, AnImportedSongFollowsTheBuiltInOnesOwnedChosenAndPlays) {
    GameController* gc = boot();
    const int tokens = gc->getToken();
    const songs::OwnSong song = import(gc, midiFile("tune.mid", {72, 74, 76}, "My Tune"));
    EXPECT_TRUE(songs::OwnSongStore::isOwnId(song.id));
    EXPECT_EQ(song.title, "My Tune");
    EXPECT_EQ(song.steps, 3);

    EXPECT_EQ(catalogueIds(gc),
              (std::vector<std::string>{"three", "two", "priced", "broken", song.id}));
    GameController::Document entry;
    ASSERT_TRUE(gc->getMusicData(5, entry));
    EXPECT_EQ(gc->songTitle(entry), "My Tune");
    EXPECT_EQ(mv::json::getInt(entry, "price"), 0);
    EXPECT_TRUE(gc->isOwnSong(song.id));
    EXPECT_TRUE(gc->haveBuy(song.id));
    EXPECT_TRUE(gc->isSelectedMusic(song.id));
    EXPECT_EQ(gc->getToken(), tokens);  // free
    EXPECT_TRUE(gc->buyMusic(song.id));
    EXPECT_EQ(gc->getToken(), tokens);

    // Its notes, as the driver's "song" shows them and as good taps play them.
    GameController::Document notes;
    ASSERT_TRUE(gc->getSongNotes(song.id, notes));
    ASSERT_EQ(notes.Size(), 3u);
    EXPECT_EQ(mv::json::getString(notes[0], "Tone"), "C5");
    EXPECT_EQ(mv::json::getString(notes[0], "Chord_1"), "C3");
    EXPECT_EQ(mv::json::getString(notes[0], "Chord_2"), "G3");
    EXPECT_EQ(mv::json::getString(notes[0], "Chord_3"), "null");
    // Only the own song chosen: its notes are the ones the board plays.
    for (const char* id : {"three", "two", "broken"}) gc->selectMusic(id);
    gc->setMusic();
    EXPECT_EQ(gc->getMusicId(), song.id);
    audio_->takeStarts();
    gc->playPianoSount();
    std::vector<std::string> started;
    for (const mv::SoundStart& s : audio_->takeStarts()) started.push_back(s.path);
    EXPECT_EQ(started,
              (std::vector<std::string>{"sounds/Piano_mp3/C5.ogg", "sounds/Piano_mp3/C3.ogg",
                                        "sounds/Piano_mp3/G3.ogg"}));

    // Unchosen and chosen again, like any owned song.
    EXPECT_FALSE(gc->selectMusic(song.id));
    EXPECT_FALSE(gc->isSelectedMusic(song.id));
    EXPECT_TRUE(gc->selectMusic(song.id));
}

TEST_F(OwnSongsTest, TheSameFileTwiceIsOneSongAndANewOneComesAfter) {
    GameController* gc = boot();
    const std::string path = midiFile("a.mid", {60, 62});
    const songs::OwnSong first = import(gc, path);
    const songs::OwnSong again = import(gc, path);
    EXPECT_EQ(again.id, first.id);
    const songs::OwnSong second = import(gc, midiFile("b.mid", {64, 65, 67}));
    EXPECT_NE(second.id, first.id);
    EXPECT_EQ(catalogueIds(gc).size(), 6u);
    EXPECT_EQ(gc->songNumber(first.id), 5);
    EXPECT_EQ(gc->songNumber(second.id), 6);
    // The title of a file without names is its file name.
    EXPECT_NE(first.title.find("a"), std::string::npos);
    EXPECT_EQ(ownFiles().size(), 4u);  // each song and its backup
}

TEST_F(OwnSongsTest, SongsSurviveARestartDamageAndALostRecord) {
    GameController* gc = boot();
    const songs::OwnSong a = import(gc, midiFile("a.mid", {60, 62}, "Alpha"));
    const songs::OwnSong b = import(gc, midiFile("b.mid", {64, 65, 67}, "Beta"));
    const songs::OwnSong c = import(gc, midiFile("c.mid", {69, 71}, "Gamma"));
    gc->selectMusic(c.id);  // unchosen: the record keeps that
    const songs::OwnSongStore store(dir_ + "/");

    gc = boot();
    EXPECT_EQ(catalogueIds(gc),
              (std::vector<std::string>{"three", "two", "priced", "broken", a.id, b.id, c.id}));
    EXPECT_FALSE(gc->isSelectedMusic(c.id));

    // A's file is damaged: its backup takes over and the file is written again; B's file and
    // its backup are both damaged: B alone is gone, both bytes kept aside.
    writeFile(store.pathOf(a.id), "{\"id\": \"own_");
    writeFile(store.pathOf(b.id), "garbage");
    writeFile(store.pathOf(b.id) + ".backup", "");
    gc = boot();
    EXPECT_EQ(catalogueIds(gc),
              (std::vector<std::string>{"three", "two", "priced", "broken", a.id, c.id}));
    GameController::Document notes;
    EXPECT_TRUE(gc->getSongNotes(a.id, notes));
    EXPECT_EQ(notes.Size(), 2u);
    int aside = 0;
    for (const std::string& n : ownFiles()) aside += n.find(".damaged-") != std::string::npos;
    EXPECT_EQ(aside, 3);  // A's file, B's file and B's empty backup
    mv::json::Document doc;
    EXPECT_TRUE(mv::json::parse(doc, readFile(store.pathOf(a.id))));

    // The record damaged: read from its backup, the songs are all there and C stays unchosen.
    writeFile(recordPath(), "{\"is_used\": tr");
    gc = boot();
    EXPECT_EQ(catalogueIds(gc).size(), 6u);
    EXPECT_TRUE(gc->haveBuy(a.id));
    EXPECT_TRUE(gc->isSelectedMusic(a.id));
    EXPECT_FALSE(gc->isSelectedMusic(c.id));
    // The record and its backup lost: a fresh record, and the songs are still the player's.
    fs::remove(recordPath());
    fs::remove(recordPath() + ".backup");
    gc = boot();
    EXPECT_EQ(catalogueIds(gc).size(), 6u);
    EXPECT_TRUE(gc->haveBuy(c.id));
    EXPECT_TRUE(gc->isSelectedMusic(c.id));
}

TEST_F(OwnSongsTest, ARemovedSongIsGoneWithItsFilesAndTheSongPlayingMovesOn) {
    GameController* gc = boot();
    const songs::OwnSong a = import(gc, midiFile("a.mid", {60, 62}, "Alpha"));
    const songs::OwnSong b = import(gc, midiFile("b.mid", {64, 65, 67}, "Beta"));
    for (const char* id : {"three", "two", "broken"}) gc->selectMusic(id);
    gc->selectMusic(b.id);
    gc->setMusic();
    ASSERT_EQ(gc->getMusicId(), a.id);

    EXPECT_FALSE(gc->removeOwnSong("three"));  // built-in songs stay
    EXPECT_TRUE(gc->removeOwnSong(a.id));
    EXPECT_FALSE(gc->isOwnSong(a.id));
    EXPECT_EQ(catalogueIds(gc),
              (std::vector<std::string>{"three", "two", "priced", "broken", b.id}));
    EXPECT_EQ(gc->songNumber(b.id), 5);
    EXPECT_NE(gc->getMusicId(), a.id);
    EXPECT_FALSE(
        mv::json::hasMember(mv::json::getMember(gc->getRecord(), "game_musics"), a.id.c_str()));
    EXPECT_EQ(ownFiles().size(), 2u);
    gc = boot();
    EXPECT_EQ(catalogueIds(gc).size(), 5u);
}

TEST_F(OwnSongsTest, ABadFileStoresNothingAndSaysWhy) {
    GameController* gc = boot();
    const std::string record = readFile(recordPath());
    midi_writer::Track drums;
    drums.note(0, 480, 42, 9);
    const std::vector<uint8_t> good = midi_writer::file(0, 480, {drums});
    const struct {
        std::string path;
        songs::ImportProblem problem;
    } cases[] = {
        {dir_ + "/no-such.mid", songs::ImportProblem::Unreadable},
        {dir_, songs::ImportProblem::Unreadable},  // a folder
        {writeBytes("text.mid", {'h', 'i'}), songs::ImportProblem::NotMidi},
        {writeBytes("drums.mid", good), songs::ImportProblem::OnlyDrums},
        {writeBytes("cut.mid", std::vector<uint8_t>(good.begin(), good.begin() + 20)),
         songs::ImportProblem::Truncated},
        {writeBytes("big.mid", std::vector<uint8_t>(midi::kMaxFileBytes + 1, 'M')),
         songs::ImportProblem::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        mv::takeLogLines();
        songs::OwnSong song;
        EXPECT_EQ(gc->importSong(c.path, song), c.problem);
        EXPECT_TRUE(song.id.empty());
        bool logged = false;
        for (const std::string& line : mv::takeLogLines()) {
            logged = logged || line.find(songs::problemText(c.problem)) != std::string::npos;
        }
        EXPECT_TRUE(logged);
    }
    EXPECT_TRUE(ownFiles().empty());
    EXPECT_EQ(readFile(recordPath()), record);
    EXPECT_EQ(gc->getMusicCount(), 4);
}
