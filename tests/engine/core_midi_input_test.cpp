// The engine's MIDI input: the bytes a keyboard sends read as notes, notes posted from another
// thread delivered on this one in order, keyboards coming and going told once, keys held let go.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/event/MidiInput.h"
#include "engine/event/NotificationCenter.h"

using namespace mv;

namespace {

class MidiInputTest : public ::testing::Test {
protected:
    MidiInput& input = MidiInput::getInstance();
    std::vector<MidiNote> heard;
    void SetUp() override {
        input.reset();
        input.setNoteListener([this](const MidiNote& n) { heard.push_back(n); });
    }
    void TearDown() override {
        NotificationCenter::getInstance()->removeAllObservers(this);
        input.reset();
    }
};

struct Bytes {
    std::vector<uint8_t> bytes;
    bool note;  // read as a note at all
    bool on;
    int key;
    int velocity;
};

TEST_F(MidiInputTest, BytesReadAsNotesOnlyWhenTheyAreNotes) {
    const Bytes cases[] = {
        {{0x90, 60, 100}, true, true, 60, 100},  // key down, first channel
        {{0x9F, 21, 1}, true, true, 21, 1},      // any channel, the lightest touch
        {{0x80, 60, 64}, true, false, 60, 0},    // key up with a release speed
        {{0x90, 60, 0}, true, false, 60, 0},     // key down at velocity 0: a key up
        {{0xB0, 64, 127}, false, false, 0, 0},   // the sustain pedal
        {{0xE0, 0, 64}, false, false, 0, 0},     // pitch bend
        {{0xF8}, false, false, 0, 0},            // the clock
        {{0x90, 60}, false, false, 0, 0},        // cut short
        {{0x90, 0x80, 10}, false, false, 0, 0},  // a status byte where the key should be
        {{60, 100, 0}, false, false, 0, 0},      // no status (running status is not kept)
    };
    for (const Bytes& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        MidiNote n;
        ASSERT_EQ(MidiInput::parse(c.bytes.data(), c.bytes.size(), n), c.note);
        if (!c.note) continue;
        EXPECT_EQ(n.on, c.on);
        EXPECT_EQ(n.note, c.key);
        EXPECT_EQ(n.velocity, c.velocity);
    }
    MidiNote none;
    EXPECT_FALSE(MidiInput::parse(nullptr, 3, none));
}

TEST_F(MidiInputTest, NotesFromAnotherThreadArriveHereInTheirOrder) {
    int woken = 0;
    input.setWaker([&] { ++woken; });
    std::thread reader([&] {
        for (int key = 40; key < 80; ++key) input.post({true, key, key});
        input.post({true, 200, 100});  // no key: dropped
    });
    reader.join();
    EXPECT_TRUE(heard.empty());  // nothing before the game thread delivers
    input.deliver();
    ASSERT_EQ(heard.size(), 40u);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(heard[i].note, 40 + i);
    EXPECT_EQ(woken, 40);
    input.deliver();
    EXPECT_EQ(heard.size(), 40u);
}

// The game thread stalled (a long frame) while a keyboard sent more than waits between two
// deliveries: the notes that fit arrive in order, a key down beyond them is dropped, and a key
// up beyond them still arrives (after them), so that no key stays held.
TEST_F(MidiInputTest, NotesBeyondTheRoomDropKeysDownButNeverKeysUp) {
    constexpr int kTrill = 10, kChord = 20, kLate = 30;
    const size_t chord = 6;
    for (size_t i = 0; i + chord < MidiInput::kRoom; ++i) input.post({i % 2 == 0, kTrill, 90});
    for (size_t i = 0; i < chord; ++i) input.post({true, kChord + int(i), 90});
    input.post({true, kLate, 90});   // no room: dropped
    input.post({false, kChord, 0});  // no room, but kept
    input.post({false, kChord + 1, 0});
    input.deliver();
    ASSERT_EQ(heard.size(), MidiInput::kRoom + 2);
    for (size_t i = 0; i + chord < MidiInput::kRoom; ++i) {
        EXPECT_EQ(heard[i].note, kTrill);
        EXPECT_EQ(heard[i].on, i % 2 == 0);
    }
    for (const MidiNote& n : heard) EXPECT_NE(n.note, kLate);
    EXPECT_EQ(heard[MidiInput::kRoom].note, kChord);
    EXPECT_FALSE(heard[MidiInput::kRoom].on);
    EXPECT_EQ(heard[MidiInput::kRoom + 1].note, kChord + 1);
    EXPECT_FALSE(heard[MidiInput::kRoom + 1].on);
    // The keys still down are the chord's other four; letting go lifts exactly them.
    heard.clear();
    input.releaseHeld();
    input.deliver();
    std::vector<int> lifted;
    for (const MidiNote& n : heard) lifted.push_back(n.on ? -n.note : n.note);
    EXPECT_EQ(lifted, (std::vector<int>{kChord + 2, kChord + 3, kChord + 4, kChord + 5}));
}

TEST_F(MidiInputTest, KeyboardsComingAndGoingAreToldOnceAndHeldKeysLetGo) {
    int told = 0;
    NotificationCenter::getInstance()->addObserver(this, MidiInput::kDevicesChanged,
                                                   [&](Ref*) { ++told; });
    input.setDevices({{"a:1", "A"}});
    input.setDevices({{"a:1", "A"}, {"b:1", "B"}});
    input.deliver();
    EXPECT_EQ(told, 1);
    input.setDevices({{"a:1", "A"}, {"b:1", "B"}});  // the same list again
    input.deliver();
    EXPECT_EQ(told, 1);
    ASSERT_EQ(input.devices().size(), 2u);

    input.post({true, 60, 90});
    input.post({true, 64, 90});
    input.post({false, 60, 0});
    input.releaseHeld();  // the keyboard went away with 64 down
    input.deliver();
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_FALSE(heard[3].on);
    EXPECT_EQ(heard[3].note, 64);
}

}  // namespace
