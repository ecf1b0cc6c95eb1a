// Importing MIDI files through the program: `miravel --import` and the driver's `import` and
// `song`, a bad file refused with a reason and nothing stored, and an imported song played by
// every kind of game that plays songs.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/DriverProcess.h"

namespace fs = std::filesystem;
using testsupport::DriverProcess;
using testsupport::TempDir;

namespace {

// Ends in a slash, so a fixture's file name is appended to it directly.
const std::string kMidi = std::string(MIRAVEL_FIXTURES_DIR) + "/midi/";

// What one finished run of the program left behind. exitCode stays -1 when the command could not
// be started or did not exit normally, so it cannot be mistaken for the 0 and 2 the tests expect.
struct RunResult {
    int exitCode = -1;
    std::string out, err;
};

// Runs the program through the shell and waits for it. popen carries only standard output, so
// standard error is sent to a file and read back afterwards. The arguments are pasted into the
// command line unquoted, so the shell splits them at spaces and a path must contain none. The
// error file has a temporary folder of its own, which keeps it out of the writable folder whose
// files the tests list.
RunResult run(const std::string& args) {
    TempDir errDir;
    const std::string errFile = errDir.path() + "/err";
    const std::string command = std::string(MIRAVEL_BIN) + " " + args + " 2>" + errFile;
    RunResult r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
    // pclose waits for the program to end, so the error file is complete when it is read below.
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    std::stringstream s;
    s << in.rdbuf();
    r.err = s.str();
    return r;
}

// Names only, without their folder, and not those inside subfolders. The folder must exist, or the
// iterator throws.
std::set<std::string> filesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// The note names of one step in their stored order, parted by single spaces, so one comparison
// checks both the notes and which comes first. An empty step gives an empty string.
std::string joinedNames(const rapidjson::Value& step) {
    std::string out;
    for (const auto& n : step.GetArray())
        out += (out.empty() ? "" : " ") + std::string(n.GetString());
    return out;
}

}  // namespace

// The command line and the driver share one writable folder, one after the other: the driver can
// show the song only if the first process stored it there.
TEST(Import, TheCommandLinePrintsTheSongAndTheDriverShowsItsSteps) {
    TempDir dir;
    RunResult r = run("--import " + kMidi + "ode_chords.mid --writable " + dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    rapidjson::Document answer;
    answer.Parse(r.out.c_str());
    ASSERT_TRUE(answer.IsObject()) << r.out;
    const std::string id = answer["musicId"].GetString();
    // With a start position of 0, rfind tries index 0 alone, so a result of 0 means the id begins
    // with the prefix.
    EXPECT_EQ(id.rfind("own_", 0), 0u);
    EXPECT_STREQ(answer["title"].GetString(), "Ode to Joy");
    EXPECT_EQ(answer["steps"].GetInt(), 15);
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1);  // one line

    DriverProcess drive({"--writable", dir.path(), "--clock", "1700000000"});
    rapidjson::Document song = drive.ok("song " + id);
    ASSERT_EQ(song["steps"].Size(), 15u);
    EXPECT_EQ(joinedNames(song["steps"][0]), "F#4 D3 F#3 A3");  // the main note first
    EXPECT_EQ(joinedNames(song["steps"][1]), "F#4");
    // Any song: the built-in ones too, "null" left out.
    rapidjson::Document builtIn = drive.ok("song ode_to_joy");
    EXPECT_GT(builtIn["steps"].Size(), 100u);
    for (const auto& step : builtIn["steps"].GetArray()) {
        ASSERT_GE(step.Size(), 1u);
        for (const auto& n : step.GetArray()) EXPECT_STRNE(n.GetString(), "null");
    }
    rapidjson::Document none;
    // Sent with send, as a failure is the expected answer here and its ok field is what is
    // checked.
    drive.send("song no_such_song", none);
    EXPECT_FALSE(none["ok"].GetBool());

    // The driver imports too; the same file again is the same song.
    rapidjson::Document again = drive.ok("import " + kMidi + "ode_chords.mid");
    EXPECT_EQ(again["musicId"].GetString(), id);
    rapidjson::Document other = drive.ok("import " + kMidi + "twinkle.mid");
    EXPECT_STRNE(other["musicId"].GetString(), id.c_str());
    EXPECT_EQ(other["steps"].GetInt(), 14);
    rapidjson::Document record = drive.ok("record");
    EXPECT_TRUE(record["record"]["game_musics"].HasMember(other["musicId"].GetString()));
    EXPECT_EQ(drive.quit(), 0);
}

// Three kinds of bad file go through the command line, each checked for its exit code, an empty
// standard output and its own reason. The driver then refuses the first of them in its answer, and
// the folder is searched for a stored song.
TEST(Import, ABadFileIsRefusedWithAReasonAndStoresNothing) {
    TempDir dir;
    TempDir files;
    // The name ends in .mid although the content is plain text, so the refusal has to come from
    // reading the file.
    const std::string text = files.path() + "/notes.mid";
    std::ofstream(text) << "not music at all";
    const std::string cut = files.path() + "/cut.mid";
    {
        std::ifstream in(kMidi + "twinkle.mid", std::ios::binary);
        // The extra parentheses round the first iterator keep this from being parsed as a function
        // declaration.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The first half of a real song: it starts as a MIDI file does and ends too early, which
        // must give another reason than plain text gives.
        std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    // The program's first start, so the folder holds its record and settings.
    ASSERT_EQ(run("--headless --frames 1 --writable " + dir.path()).exitCode, 0);
    const std::set<std::string> before = filesIn(dir.path());

    // Each reason is a fragment looked for inside the message, not the whole of it.
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {text, "not a MIDI file"},
        {cut, "cut short"},
        {files.path() + "/missing.mid", "cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        RunResult r = run("--import " + c.path + " --writable " + dir.path());
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find("miravel: " + c.path + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
    DriverProcess drive({"--writable", dir.path(), "--clock", "1700000000"});
    rapidjson::Document failed;
    drive.send("import " + text, failed);
    EXPECT_FALSE(failed["ok"].GetBool());
    EXPECT_NE(std::string(failed["error"].GetString()).find("not a MIDI file"), std::string::npos);
    EXPECT_EQ(drive.quit(), 0);
    std::set<std::string> after = filesIn(dir.path());
    // The search is tied to index 0, so npos means that the name does not begin with the prefix.
    for (const std::string& name : after) EXPECT_EQ(name.rfind("own_song_", 0), std::string::npos);
}

// One song is imported and made the only chosen one by editing the record on disk. Each game then
// plays from its own copy of that folder, and the piano notes it sounded are compared with the
// song's notes.
TEST(Import, EveryKindOfGamePlaysTheImportedSong) {
    TempDir dir;
    std::string id;
    std::set<std::string> notes;  // every note name of the song
    {
        DriverProcess drive({"--writable", dir.path(), "--clock", "1700000000"});
        drive.ok("frames 10");
        id = drive.ok("import " + kMidi + "both_hands.mid")["musicId"].GetString();
        const rapidjson::Document song = drive.ok("song " + id);
        for (const auto& step : song["steps"].GetArray()) {
            for (const auto& n : step.GetArray()) notes.insert(n.GetString());
        }
        // The driver has quit before the record is read and rewritten below, so the edit does not
        // compete with a running program.
        EXPECT_EQ(drive.quit(), 0);
    }
    // Every other song unchosen, as the songs page would leave them.
    const std::string recordPath = dir.path() + "/report_new.json";
    rapidjson::Document record;
    {
        std::ifstream in(recordPath);
        std::stringstream s;
        s << in.rdbuf();
        record.Parse(s.str().c_str());
    }
    ASSERT_TRUE(record.IsObject());
    for (auto& m : record["game_musics"].GetObject()) {
        // Each song's entry must already have the member, as rapidjson's operator[] asserts on a
        // missing one.
        m.value["selected"].SetBool(std::string(m.name.GetString()) == id);
    }
    {
        rapidjson::StringBuffer buf;
        rapidjson::Writer<rapidjson::StringBuffer> w(buf);
        record.Accept(w);
        // The unnamed stream is closed at the end of this statement, so the whole record is on
        // disk before the folder is copied.
        std::ofstream(recordPath) << buf.GetString();
    }

    const char* const games[] = {
        "classic_25", "arcade",      "limit_15",  "variable_speed_1", "rush",    "flash",
        "racing",     "bomb",        "bilayer",   "shaky_1",          "shift",   "color_1",
        "heartbeat",  "candlelight", "overthrow", "reverse",          "twins_1", "many_key_5",
        "relay_10",   "cloudy",      "variation"};
    for (const char* game : games) {
        SCOPED_TRACE(game);
        TempDir play;
        // A fresh copy for each game, so that what one game writes cannot change the song choice
        // or progress the next one starts with.
        fs::copy(dir.path(), play.path(), fs::copy_options::recursive);
        DriverProcess d({"--writable", play.path(), "--clock", "1700000000", "--seed", "5"});
        d.ok("frames 10");
        d.ok(std::string("start ") + game);
        d.ok("frames 40");
        // This answer is dropped; the sounds counted below come from the call made after the bot
        // has played.
        d.ok("sounds");
        d.ok("bot on");
        d.ok("frames 120");
        EXPECT_EQ(d.ok("state")["musicId"].GetString(), id);
        int own = 0, other = 0;
        const rapidjson::Document sounds = d.ok("sounds");
        for (const auto& s : sounds["sounds"].GetArray()) {
            const std::string path = s["path"].GetString();
            const std::string bank = "sounds/Piano_mp3/";
            // Sounds outside the piano bank are not counted, nor are paths containing Alto_.
            if (path.rfind(bank, 0) != 0 || path.find("Alto_") != std::string::npos) continue;
            // Cuts off the bank's folder and a four-character ending: for
            // sounds/Piano_mp3/F#4.mp3, 24 characters less 17 and 4 leaves the 3 of F#4.
            const std::string note = path.substr(bank.size(), path.size() - bank.size() - 4);
            // Both branches are int variables, so the increment lands on whichever one the
            // condition picks.
            ++(notes.count(note) ? own : other);
        }
        // Without this check a silent game would pass, as it would have no foreign notes either.
        EXPECT_GT(own, 0) << "no note of the imported song sounded";
        EXPECT_EQ(other, 0);
        d.quit();
    }
}

TEST(Import, ADroppedFileOpensTheSongsPageOrSaysWhyAndASongIsRemovedAfterAsking) {
    TempDir dir;
    TempDir files;
    const std::string text = files.path() + "/notes.mid";
    std::ofstream(text) << "not music at all";
    DriverProcess drive({"--writable", dir.path(), "--clock", "1700000000"});
    drive.ok("frames 40");
    // The sign-in card is answered first, and the frames after it give its reward time to finish
    // before a file is dropped.
    drive.ok("tap-node day_sign/ok_btn");
    drive.ok("frames 300");

    // A file that is no song: a message says why, and nothing is listed.
    rapidjson::Document bad = drive.ok("drop " + text);
    // The drop command itself succeeds even for a refused file: the refusal shows as an empty
    // musicId and a problem text, where the import command answers with ok false.
    EXPECT_STREQ(bad["musicId"].GetString(), "");
    EXPECT_STREQ(bad["problem"].GetString(), "it is not a MIDI file");
    drive.ok("frames 30");
    EXPECT_STREQ(drive.ok("node dialog_4/content_text")["text"].GetString(),
                 "This file cannot be imported: it is not a MIDI file.");
    drive.ok("tap-node dialog_4/ok_btn");
    drive.ok("frames 30");

    // A song: the songs page opens at it (song 18, after the 17 built-in ones), with a message.
    rapidjson::Document good = drive.ok("drop " + kMidi + "both_hands.mid");
    EXPECT_TRUE(good["problem"].IsNull());
    drive.ok("frames 60");
    EXPECT_STREQ(drive.ok("node dialog_4/content_text")["text"].GetString(),
                 "\"Minuet in G\" is one of your songs now: 16 notes to tap.");
    drive.ok("tap-node dialog_4/ok_btn");
    drive.ok("frames 30");
    EXPECT_STREQ(drive.ok("node song_18/song_name")["text"].GetString(), "Minuet in G");
    EXPECT_TRUE(drive.ok("node song_18/own_mark")["visible"].GetBool());
    // The last built-in song is checked too, so a mark shown on every row would fail.
    EXPECT_FALSE(drive.ok("node song_17/own_mark")["visible"].GetBool());
    EXPECT_TRUE(drive.ok("node import_song")["visible"].GetBool());

    // Removing asks first; cancel keeps it, ok removes it.
    drive.ok("tap-node song_18/remove_btn");
    drive.ok("frames 30");
    EXPECT_STREQ(drive.ok("node dialog_2/content_text")["text"].GetString(),
                 "Remove \"Minuet in G\" from your songs?");
    drive.ok("tap-node dialog_2/cancel_btn");
    drive.ok("frames 30");
    EXPECT_TRUE(drive.ok("record")["record"]["game_musics"].HasMember(good["musicId"].GetString()));
    drive.ok("tap-node song_18/remove_btn");
    drive.ok("frames 30");
    drive.ok("tap-node dialog_2/ok_btn");
    drive.ok("frames 30");
    rapidjson::Document none;
    drive.send("node song_18", none);
    // The list had 18 songs, so with the imported one gone no row 18 is left to find.
    EXPECT_FALSE(none["ok"].GetBool());
    EXPECT_FALSE(
        drive.ok("record")["record"]["game_musics"].HasMember(good["musicId"].GetString()));
    EXPECT_EQ(drive.quit(), 0);
    // The record no longer lists the song, and after the quit its stored file must be gone from
    // the folder as well.
    for (const std::string& name : filesIn(dir.path())) {
        EXPECT_EQ(name.rfind("own_song_", 0), std::string::npos) << name;
    }
}
