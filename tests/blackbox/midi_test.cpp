// A MIDI keyboard through the program: the driver's `midi` keys in Practice (a wrong key blinks
// and ends nothing, the song's notes move on), and, where the machine has an ALSA sequencer, a
// keyboard of the test's own (a sequencer client with a port) plugged in while the game runs,
// found, and played into the board end to end.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#ifdef MIRAVEL_HAS_ALSA
#include <alsa/asoundlib.h>
#endif

#include <fstream>
#include <string>
#include <vector>

#include "support/DriverProcess.h"

using testsupport::DriverProcess;
using testsupport::TempDir;

namespace {

constexpr int kPlaying = 3;  // GAME_STATE_PLAYING
constexpr int kOver = 2;     // GAME_STATE_OVER

std::vector<std::string> driverArgs(const TempDir& dir) {
    return {"--writable", dir.path(), "--clock", "1700000000", "--seed", "5", "--headless"};
}

// The MIDI number of a piano bank name ("C4" 60, "A#0" 22).
int keyOf(const std::string& name) {
    static const char* const kNames[] = {"C",  "C#", "D",  "D#", "E",  "F",
                                         "F#", "G",  "G#", "A",  "A#", "B"};
    for (int pc = 0; pc < 12; ++pc) {
        const std::string n = kNames[pc];
        if (name.compare(0, n.size(), n) == 0 && name.size() == n.size() + 1 &&
            name[n.size()] >= '0' && name[n.size()] <= '9') {
            return (name[n.size()] - '0' + 1) * 12 + pc;
        }
    }
    return -1;
}

// The keys of every step of the song in play: main note first.
std::vector<std::vector<int>> songKeys(DriverProcess& drive) {
    const std::string music = drive.ok("state")["musicId"].GetString();
    std::vector<std::vector<int>> steps;
    const rapidjson::Document song = drive.ok("song " + music);
    for (const auto& step : song["steps"].GetArray()) {
        steps.emplace_back();
        for (const auto& note : step.GetArray()) steps.back().push_back(keyOf(note.GetString()));
    }
    return steps;
}

// A key no note of the steps around `index` (the one before, this one): a wrong key there.
int wrongKey(const std::vector<std::vector<int>>& steps, size_t index) {
    for (int key = 100; key > 21; --key) {
        bool used = false;
        for (size_t s = index > 0 ? index - 1 : 0; s <= index && s < steps.size(); ++s) {
            for (int k : steps[s]) used = used || k == key;
        }
        if (!used) return key;
    }
    return -1;
}

int errorTiles(const rapidjson::Document& board) {
    int n = 0;
    for (const auto& t : board["tiles"].GetArray()) n += t["error"].GetBool() ? 1 : 0;
    return n;
}

}  // namespace

TEST(MidiThroughTheDriver, InPracticeAWrongKeyBlinksAndTheSongsNotesGoOn) {
    TempDir dir;
    DriverProcess drive(driverArgs(dir));
    drive.ok("frames 10");
    drive.ok("start practice");
    drive.ok("frames 40");
    const std::vector<std::vector<int>> steps = songKeys(drive);
    ASSERT_GT(steps.size(), 3u);

    // The first step's note is the start tile.
    EXPECT_EQ(std::string(
                  drive.ok("midi on " + std::to_string(steps[0][0]) + " 90")["press"].GetString()),
              "tap");
    drive.ok("midi off " + std::to_string(steps[0][0]));
    drive.ok("frames 20");
    rapidjson::Document board = drive.ok("board");
    ASSERT_EQ(board["state"].GetInt(), kPlaying);
    ASSERT_EQ(board["tapCount"].GetInt(), 1);

    // Wrong keys, one after another: each blinks a light tile and sounds, none ends the game.
    for (int i = 0; i < 3; ++i) {
        const int wrong = wrongKey(steps, 1);
        ASSERT_GT(wrong, 0);
        drive.ok("sounds");
        EXPECT_EQ(
            std::string(drive.ok("midi on " + std::to_string(wrong) + " 64")["press"].GetString()),
            "wrong")
            << i;
        drive.ok("midi off " + std::to_string(wrong));
        drive.ok("frames 5");
        board = drive.ok("board");
        EXPECT_EQ(board["state"].GetInt(), kPlaying) << i;
        EXPECT_EQ(board["tapCount"].GetInt(), 1) << i;
        EXPECT_GE(errorTiles(board), 1) << i;
    }

    // The song goes on with its next notes, struck with their chords.
    for (size_t s = 1; s < 3; ++s) {
        std::string chord = "midi on";
        for (int key : steps[s]) chord += " " + std::to_string(key) + " 100";
        drive.ok(chord);
        std::string up = "midi off";
        for (int key : steps[s]) up += " " + std::to_string(key);
        drive.ok(up);
        drive.ok("frames 20");
    }
    board = drive.ok("board");
    EXPECT_EQ(board["tapCount"].GetInt(), 3);
    EXPECT_EQ(board["state"].GetInt(), kPlaying);
    EXPECT_EQ(drive.ok("state")["noteIndex"].GetInt(), 4);
}

TEST(MidiThroughTheDriver, ClassicEndsOnAWrongKeyAndBadKeysAreRefused) {
    TempDir dir;
    DriverProcess drive(driverArgs(dir));
    drive.ok("frames 10");
    drive.ok("start classic_25");
    drive.ok("frames 40");
    const std::vector<std::vector<int>> steps = songKeys(drive);
    ASSERT_FALSE(steps.empty());

    // Commands the driver refuses change nothing.
    for (const char* bad : {"midi on", "midi on 60", "midi on 128 100", "midi on 60 200",
                            "midi off", "midi off x", "midi press 60", "midi on -1 10"}) {
        rapidjson::Document answer;
        drive.send(bad, answer);
        EXPECT_FALSE(answer["ok"].GetBool()) << bad;
    }
    EXPECT_EQ(drive.ok("board")["tapCount"].GetInt(), 0);

    drive.ok("midi on " + std::to_string(steps[0][0]) + " 100");
    drive.ok("frames 5");
    const int wrong = wrongKey(steps, 1);
    EXPECT_EQ(
        std::string(drive.ok("midi on " + std::to_string(wrong) + " 100")["press"].GetString()),
        "wrong");
    drive.ok("frames 5");
    rapidjson::Document board = drive.ok("board");
    EXPECT_EQ(board["state"].GetInt(), kOver);
    EXPECT_EQ(std::string(board["endReason"].GetString()), "wrong_tile");
    EXPECT_EQ(board["tapCount"].GetInt(), 1);
}

TEST(MidiThroughTheDriver, TheSettingListensOnlyWhenOnAndSaysWhyItCannot) {
    const bool sequencer = access("/dev/snd/seq", R_OK | W_OK) == 0;
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "turned on" : "off");
        TempDir dir;
        if (on) {
            std::ofstream settings(dir.path() + "/settings.json");
            settings << R"({"midi_input":true})";
        }
        DriverProcess drive(driverArgs(dir));
        const rapidjson::Document midi = drive.ok("midi");
        // On a machine without a sequencer the keyboard stays off and says why; it never
        // claims to listen.
        const bool listens = on && sequencer;
        EXPECT_EQ(midi["listening"].GetBool(), listens);
        EXPECT_EQ(std::string(midi["problem"].GetString()).empty(), !on || sequencer)
            << midi["problem"].GetString();
        if (!on) {
            EXPECT_EQ(midi["devices"].Size(), 0u);
        }
    }
}

// The keyboard the test plugs in: a sequencer client "Test keys" with one port others read.
TEST(MidiThroughAlsa, AKeyboardPluggedInWhileTheGameRunsIsFoundAndPlays) {
#ifndef MIRAVEL_HAS_ALSA
    GTEST_SKIP() << "this build has no ALSA (libasound2-dev was not found), so there is no "
                    "sequencer to plug a keyboard into";
#else
    if (access("/dev/snd/seq", R_OK | W_OK) != 0) {
        GTEST_SKIP() << "this machine has no ALSA sequencer (/dev/snd/seq is missing: the "
                        "snd-seq kernel module is not loaded), so no virtual keyboard can be "
                        "plugged in; the key events are tested below the device instead";
    }
    TempDir dir;
    // The player turned the keyboard on (every keyboard) in an earlier session.
    {
        std::ofstream settings(dir.path() + "/settings.json");
        settings << R"({"midi_input":true})";
    }
    DriverProcess drive(driverArgs(dir));
    drive.ok("frames 10");
    rapidjson::Document midi = drive.ok("midi");
    ASSERT_TRUE(midi["listening"].GetBool()) << midi["problem"].GetString();

    snd_seq_t* seq = nullptr;
    ASSERT_GE(snd_seq_open(&seq, "default", SND_SEQ_OPEN_OUTPUT, 0), 0);
    snd_seq_set_client_name(seq, "Test keys");
    const int port = snd_seq_create_simple_port(
        seq, "Test keys out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    ASSERT_GE(port, 0);

    // Plugged in: the game finds it, by its announcement, within a few frames.
    bool found = false;
    for (int i = 0; i < 100 && !found; ++i) {
        drive.ok("frames 2");
        usleep(10000);
        const rapidjson::Document now = drive.ok("midi");
        for (const auto& d : now["devices"].GetArray()) {
            found = found || std::string(d["id"].GetString()) == "Test keys:Test keys out";
        }
    }
    ASSERT_TRUE(found);

    drive.ok("start classic_25");
    drive.ok("frames 40");
    const std::vector<std::vector<int>> steps = songKeys(drive);
    ASSERT_GT(steps.size(), 2u);
    const auto send = [&](int key, int velocity) {
        snd_seq_event_t ev;
        snd_seq_ev_clear(&ev);
        snd_seq_ev_set_source(&ev, static_cast<unsigned char>(port));
        snd_seq_ev_set_subs(&ev);
        snd_seq_ev_set_direct(&ev);
        snd_seq_ev_set_noteon(&ev, 0, key, velocity);
        ASSERT_GE(snd_seq_event_output_direct(seq, &ev), 0);
    };
    for (size_t s = 0; s < 2; ++s) {
        send(steps[s][0], 100);
        send(steps[s][0], 0);  // the key up, as keyboards send it
    }
    int taps = 0;
    for (int i = 0; i < 100 && taps < 2; ++i) {
        drive.ok("frames 1");
        usleep(10000);
        taps = drive.ok("board")["tapCount"].GetInt();
    }
    EXPECT_EQ(taps, 2);
    snd_seq_close(seq);

    // Unplugged: gone from the list.
    for (int i = 0; i < 100 && found; ++i) {
        drive.ok("frames 2");
        usleep(10000);
        found = false;
        const rapidjson::Document now = drive.ok("midi");
        for (const auto& d : now["devices"].GetArray()) {
            found = found || std::string(d["id"].GetString()) == "Test keys:Test keys out";
        }
    }
    EXPECT_FALSE(found);
#endif
}

namespace {

std::string textOf(DriverProcess& drive, const std::string& path) {
    const rapidjson::Document node = drive.ok("node " + path);
    return node["text"].IsString() ? node["text"].GetString() : "";
}

}  // namespace

// The settings page's MIDI keyboard page, with keyboards of the driver's own plugged in and out
// while it is open; the choices outlive a restart.
TEST(MidiSettingsPage, FollowsKeyboardsPluggedInAndKeepsTheChoices) {
    TempDir dir;
    {
        DriverProcess drive(driverArgs(dir));
        drive.ok("frames 40");
        drive.ok("tap-node day_sign/ok_btn");
        drive.ok("frames 300");
        drive.ok("tap-node settingBtn");
        drive.ok("frames 60");
        drive.ok("tap-node btn_midi");
        drive.ok("frames 60");
        EXPECT_EQ(textOf(drive, "midi/btn_midi_on/on_text"), "MIDI keyboard: OFF");
        EXPECT_EQ(textOf(drive, "midi/status_text"), "Turn it on to play with a MIDI keyboard");

        drive.ok("midi plug alpha:1 Alpha Keys");
        drive.ok("tap-node midi/btn_midi_on");
        EXPECT_EQ(textOf(drive, "midi/btn_midi_on/on_text"), "MIDI keyboard: ON");
        EXPECT_EQ(textOf(drive, "midi/status_text"), "Keyboards found: 1");
        drive.ok("midi plug beta:2 Beta");
        drive.ok("frames 1");
        EXPECT_EQ(textOf(drive, "midi/status_text"), "Keyboards found: 2");

        // The keyboard row goes round: every keyboard, each one found, every keyboard again.
        for (const char* shown : {"Keyboard: Alpha Keys", "Keyboard: Beta", "Keyboard: every one",
                                  "Keyboard: Alpha Keys"}) {
            drive.ok("tap-node midi/btn_midi_device");
            EXPECT_EQ(textOf(drive, "midi/btn_midi_device/device_text"), shown);
        }
        EXPECT_EQ(std::string(drive.ok("midi")["device"].GetString()), "alpha:1");
        // The chosen one unplugged: still the choice, shown by its id, until it comes back.
        drive.ok("midi unplug alpha:1");
        drive.ok("frames 1");
        EXPECT_EQ(textOf(drive, "midi/status_text"), "Keyboards found: 1");
        EXPECT_EQ(textOf(drive, "midi/btn_midi_device/device_text"), "Keyboard: alpha:1");
        rapidjson::Document answer;
        drive.send("midi unplug alpha:1", answer);
        EXPECT_FALSE(answer["ok"].GetBool());

        drive.ok("tap-node midi/btn_midi_any");
        EXPECT_EQ(textOf(drive, "midi/btn_midi_any/any_text"), "Notes: any key");
    }
    DriverProcess again(driverArgs(dir));
    const rapidjson::Document midi = again.ok("midi");
    EXPECT_EQ(std::string(midi["device"].GetString()), "alpha:1");
    EXPECT_TRUE(midi["anyKey"].GetBool());
    EXPECT_EQ(midi["listening"].GetBool(), access("/dev/snd/seq", R_OK | W_OK) == 0);
}

// With one thumb chosen, the page's rows and its back arrow stand in the lower half, in order.
TEST(MidiSettingsPage, OneThumbBringsItsRowsDown) {
    TempDir dir;
    {
        std::ofstream settings(dir.path() + "/settings.json");
        settings << R"({"access_one_thumb":true})";
    }
    DriverProcess drive(driverArgs(dir));
    drive.ok("frames 40");
    drive.ok("tap-node day_sign/ok_btn");
    drive.ok("frames 300");
    drive.ok("tap-node settingBtn");
    drive.ok("frames 60");
    drive.ok("tap-node btn_midi");
    drive.ok("frames 60");
    float above = 1e9f;
    for (const char* row : {"midi/btn_midi_on", "midi/btn_midi_device", "midi/btn_midi_any"}) {
        const rapidjson::Document node = drive.ok("node " + std::string(row));
        const float midY = node["rect"][1].GetFloat() + node["rect"][3].GetFloat() / 2;
        EXPECT_LT(midY, 2208.f / 2) << row;
        EXPECT_LT(midY, above) << row;
        above = midY;
    }
    const rapidjson::Document back = drive.ok("node midi/closeBtn");
    EXPECT_LT(back["rect"][1].GetFloat() + back["rect"][3].GetFloat() / 2, 2208.f / 2);
}
