#include "board/MidiKeys.h"

#include <algorithm>

#include "board/KeyfallContext.h"
#include "board/PlayLayer.h"
#include "controller/GameController.h"
#include "controller/MidiOptions.h"
#include "engine/event/TouchInput.h"
#include "engine/platform/Director.h"

namespace midi_keys {
namespace {

// The fingers of the keys held, by key, where each went down: room for every key, so that a
// key press allocates nothing.
struct Finger {
    bool down = false;
    mv::Vec2 at;
};
Finger gHeld[128];

Press gLast = Press::None;

// The board in play while it takes touches, as for the lane keys: ready for its start tile or
// playing, not paused.
KeyfallContext* boardInPlay() {
    PlayLayer* layer = GameController::getInstance()->getCurrentPlayLayer();
    auto* board = layer ? dynamic_cast<KeyfallContext*>(layer->getContext()) : nullptr;
    if (!board || board->isHeld()) return nullptr;
    const int state = board->getGameState();
    return state == GAME_STATE_READY || state == GAME_STATE_PLAYING ? board : nullptr;
}

void touch(mv::TouchPhase phase, int key, const mv::Vec2& at) {
    // Kept with their room, one for each touch a touch may set off (a tap that ends the game
    // lifts the other keys); deeper than that, one made for the moment.
    static mv::TouchInput kept[2];
    static int depth = 0;
    mv::TouchInput own;
    mv::TouchInput& input = depth < 2 ? kept[depth] : own;
    input.phase = phase;
    input.points.clear();
    input.points.push_back({kFingerBase + key, at.x, at.y});
    ++depth;
    mv::Director::getInstance()->handleTouchInput(input);
    --depth;
}

void lift(int key) {
    if (key < 0 || key > 127 || !gHeld[key].down) return;
    gHeld[key].down = false;
    const mv::Vec2 at = gHeld[key].at;
    touch(mv::TouchPhase::Ended, key, at);
}

bool contains(const GameController::StepKeys& keys, size_t from, int key) {
    return keys.size() > from && std::find(keys.begin() + from, keys.end(), key) != keys.end();
}

// What a key means for the step the next good tap plays.
Press meaning(int key) {
    GameController* gc = GameController::getInstance();
    const GameController::StepKeys step = gc->stepKeys(gc->getNoteIndex());
    // A song without notes to check against (none chosen) takes every key.
    if (midi_options::anyKey() || step.empty() || step.front() == key) return Press::Tap;
    if (contains(step, 1, key) || contains(gc->stepKeys(gc->getNoteIndex() - 1), 1, key)) {
        return Press::Chord;
    }
    return Press::Wrong;
}

}  // namespace

const char* pressName(Press press) {
    switch (press) {
        case Press::Tap:
            return "tap";
        case Press::Chord:
            return "chord";
        case Press::Wrong:
            return "wrong";
        case Press::None:
            break;
    }
    return "none";
}

void install() {
    mv::MidiInput::getInstance().setNoteListener([](const mv::MidiNote& note) { play(note); });
    midi_options::apply();
}

Press play(const mv::MidiNote& note) {
    if (!note.on || note.velocity <= 0) {
        lift(note.note);
        return Press::None;
    }
    // The same key again without its key up (a message lost): the old finger lifts first.
    lift(note.note);
    gLast = Press::None;
    KeyfallContext* board = boardInPlay();
    if (!board) return gLast;
    GameController* gc = GameController::getInstance();
    const float volume = midi_options::volumeForVelocity(note.velocity);
    Press press = meaning(note.note);
    mv::Vec2 at;
    // The right note with no dark tile on screen yet is early, not wrong: it only sounds.
    if (press == Press::Tap && !board->nextTilePoint(at)) press = Press::Chord;
    if (press == Press::Wrong && !board->missPoint(at)) press = Press::Chord;
    if (press == Press::Tap) gc->setKeyForNextNote(note.note, volume);
    if (press != Press::Chord) {
        gHeld[note.note] = {true, at};
        touch(mv::TouchPhase::Began, note.note, at);
    }
    // The key sounds whatever it did, once: a good tap has sounded it already.
    const bool sounded = press == Press::Tap && gc->takeKeyForNextNote();
    if (!sounded) gc->playKey(note.note, volume);
    gLast = press;
    return press;
}

Press lastPress() {
    return gLast;
}

void releaseAll() {
    for (int key = 0; key < 128; ++key) lift(key);
    gLast = Press::None;
}

}  // namespace midi_keys
