/*
 * Turns a count of good taps, which the caller passes in and this code does not keep, into the
 * step to play, the progress and the names on the tiles. begin() has to run first, since it loads
 * the steps and names and resets the loop and the wrong taps that the rest reads. The strip's
 * choices come back through setLoop and clearLoop, which change the controller's loop and the one
 * here together. The strip and the stop button hang in the in-game screen with a raw pointer kept
 * here, and noteRun turns the final state into a record for the controller.
 */
#include "modes/PracticeCourse.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "board/BlockSprite.h"
#include "board/TileColors.h"
#include "board/UI_Game.h"
#include "controller/GameController.h"
#include "engine/event/TouchInput.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "modes/PracticeStrip.h"

namespace {

const char* const kFont = "res/fonts/SourceHanSansCN-Bold.ttf";
// Gives nameTiles a string to refer to when a step has no entry in names, so no string is copied
// per tile and frame.
const std::string kNone;
constexpr float kNameFontSize = 96.f;
constexpr float kNameHeightShare = 0.22f;
// The stop button of a looped part: low in the middle of the bottom row. A dark tile still to tap
// never has its middle there (the slow board stops while a tile's middle is a good way above
// the screen's edge; the waiting board's tile is a row higher), so a tap meant for a tile does
// not press it.
constexpr float kStopWidth = 300.f, kStopHeight = 110.f;
constexpr float kStopX = (1242.f - kStopWidth) / 2, kStopY = 16.f;

// Whether a tile is a dark tile still to tap (the light rows past the end of a song, where
// every tile counts, are not).
bool stillToTap(const BlockSprite* tile) {
    return tile->canTap() && !tile->isTaped() && !tile->isTapedError() &&
           !tile_colors::isWhite(tile->getBlockColor());
}

// With make false a tile without a label gives null, so hiding names does not create labels just
// to hide them.
mv::Label* labelOf(BlockSprite* tile, bool make) {
    auto* label = dynamic_cast<mv::Label*>(tile->getChildByName(PracticeCourse::kNoteLabelName));
    if (label || !make) return label;
    label = mv::Label::createWithTTF("", kFont, kNameFontSize);
    label->setName(PracticeCourse::kNoteLabelName);
    label->setAnchorPoint(mv::Vec2(0.5f, 0.5f));
    label->setTextColor(mv::Color4B(255, 255, 255, 255));
    const mv::Size& size = tile->getBlockSize();
    // Low on the tile, clear of the start label in its middle.
    label->setPosition(size.width / 2, size.height * kNameHeightShare);
    tile->addChild(label, 2);
    return label;
}

}  // namespace

bool PracticeCourse::namesShown() {
    return mv::SettingsStore::getInstance().getBoolForKey(kNamesKey, true);
}

void PracticeCourse::setNamesShown(bool on) {
    mv::SettingsStore::getInstance().setBoolForKey(kNamesKey, on);
}

void PracticeCourse::begin() {
    GameController* gc = GameController::getInstance();
    song = gc->getMusicId();
    steps = gc->songStepCount();
    names.clear();
    // Step s is stored at index s - 1, which nameTiles relies on.
    for (int s = 1; s <= steps; ++s) names.push_back(gc->stepNoteName(s));
    loopFirst = loopLast = 0;
    wrongTaps = 0;
}

// INT_MAX stands for a game without an end. Otherwise the result is above 0 even for a song
// without steps, so progressPercent can divide by it.
int PracticeCourse::target() const {
    if (isLooped()) return INT_MAX;
    return steps > 0 ? steps : kStepsWithoutSong;
}

// The controller decides first: when it refuses the part, the fields here keep their values and
// the names still follow the steps being played.
bool PracticeCourse::setLoop(int firstStep, int lastStep) {
    if (!GameController::getInstance()->setStepLoop(firstStep, lastStep)) return false;
    loopFirst = firstStep;
    loopLast = lastStep;
    return true;
}

void PracticeCourse::clearLoop() {
    GameController::getInstance()->clearStepLoop();
    loopFirst = loopLast = 0;
}

// In a loop of steps 5 to 8, six good taps give 5 + 6 % 4 = 7; in the whole song they give step 7
// as well, by plain counting.
int PracticeCourse::stepOfTap(int taps) const {
    if (!isLooped()) return taps + 1;
    return loopFirst + taps % (loopLast - loopFirst + 1);
}

// A loop of 4 steps stands at 50 after six taps (6 % 4 = 2 of 4) and falls back to 0 as each round
// is completed.
float PracticeCourse::progressPercent(int taps) const {
    if (isLooped()) {
        const int length = loopLast - loopFirst + 1;
        return static_cast<float>(taps % length) / static_cast<float>(length) * 100.f;
    }
    return std::min(static_cast<float>(taps) / static_cast<float>(target()) * 100.f, 100.f);
}

void PracticeCourse::nameTiles(const KeyfallContext::TileList& tiles, int taps) const {
    const bool shown = namesShown() && steps > 0;
    waiting.clear();
    for (BlockSprite* tile : tiles) {
        if (shown && stillToTap(tile)) {
            waiting.emplace_back(tile->getPositionY(), tile);
        } else if (mv::Label* label = labelOf(tile, false)) {
            // The label stays on the tile, hidden, and is used again when the tile next has a name
            // to show.
            label->setVisible(false);
        }
    }
    std::sort(waiting.begin(), waiting.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Tiles of one row share their step (a row holds one dark tile on these boards).
    int k = -1;
    float rowY = 0.f;
    for (const auto& [y, tile] : waiting) {
        // A new height means a new row: tiles at heights 300, 300 and 700 get k 0, 0 and 1. The
        // sort above is what brings equal heights together.
        if (k < 0 || y != rowY) {
            k += 1;
            rowY = y;
        }
        const int step = stepOfTap(taps + k);
        // In the whole song, tiles above the last step would run past the end of names; they get
        // no name.
        const std::string& name = step <= steps ? names[static_cast<size_t>(step - 1)] : kNone;
        mv::Label* label = labelOf(tile, !name.empty());
        if (!label) continue;
        // This runs every frame, so the text is set only when it differs.
        if (label->getString() != name) label->setString(name);
        label->setVisible(!name.empty());
    }
}

// The callback keeps a pointer to this course, so the course has to outlive the strip or call
// hideStrip first. A song without steps gets no strip, as there is nothing to pick from.
void PracticeCourse::showStrip(UI_Game* hud, std::function<void()> onChange) {
    if (!hud || strip || steps <= 0) return;
    strip = PracticeStrip::create(
        steps, loopFirst, loopLast,
        [this, onChange](int firstStep, int lastStep) {
            // The strip reports the whole song as first step 0.
            if (firstStep == 0) {
                clearLoop();
            } else if (!setLoop(firstStep, lastStep)) {
                return;
            }
            if (onChange) onChange();
        },
        [onChange](bool on) {
            setNamesShown(on);
            if (onChange) onChange();
        });
    if (!strip) return;
    // Sets the strip's switch without calling back, so opening the strip neither writes the
    // setting nor calls onChange.
    strip->setNamesOn(namesShown());
    hud->addChild(strip, 10);
}

void PracticeCourse::hideStrip() {
    if (!strip) return;
    strip->removeFromParent();
    // showStrip does nothing while this is set, so it must be cleared for the strip to open again.
    strip = nullptr;
}

void PracticeCourse::showStop(UI_Game* hud, std::function<void()> onStop) {
    if (!hud || stopButton) return;
    mv::Panel* button = mv::Panel::create();
    button->setName("practice_stop");
    button->setBackGroundColorType(mv::PanelBackground::Solid);
    button->setBackGroundColor(mv::Color3B(255, 96, 134));
    button->setContentSize(mv::Size(kStopWidth, kStopHeight));
    button->setPosition(kStopX, kStopY);
    button->setTouchEnabled(true);
    button->setSwallowTouches(true);
    button->addTouchEventListener([onStop](mv::Ref*, mv::TouchPhase phase) {
        // Acts when the finger lifts, not when it goes down.
        if (phase == mv::TouchPhase::Ended && onStop) onStop();
    });
    mv::Text* caption =
        mv::Text::create(GameController::getInstance()->getTidForKey("practice_stop"), kFont, 52.f);
    caption->setName("caption");
    caption->setPosition(kStopWidth / 2, kStopHeight / 2);
    caption->setTextColor(mv::Color4B(255, 255, 255, 255));
    caption->setTouchEnabled(false);
    button->addChild(caption);
    hud->addChild(button, 10);
    stopButton = button;
}

void PracticeCourse::hideStop() {
    if (!stopButton) return;
    stopButton->removeFromParent();
    stopButton = nullptr;
}

void PracticeCourse::noteRun(const std::string& gameId, int taps, float seconds, bool won) const {
    GameController::PracticeRun run;
    run.songId = song;
    run.gameId = gameId;
    run.steps = taps;
    run.wrongTaps = wrongTaps;
    run.seconds = seconds;
    // A looped part never counts as the whole song, even one that runs from the first step to the
    // last.
    run.wholeSong = won && !isLooped();
    GameController::getInstance()->notePracticeRun(run);
}
