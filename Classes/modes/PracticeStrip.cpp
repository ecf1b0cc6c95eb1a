/*
 * Lets the player choose which steps to practise, by two taps on a bar of cells or by one slide
 * along it, and switch the note names on or off. Touches become step numbers through stepAt, and
 * showPart and refreshTexts repaint the cells and texts from the stored state. Choices leave
 * through the two callbacks given to create, with 0, 0 meaning the whole song. Steps count from 1,
 * so 0 is free to mean no step, no pick or no part.
 */
#include "modes/PracticeStrip.h"

#include <algorithm>
#include <cstdio>

#include "controller/GameController.h"
#include "controller/TextFill.h"
#include "engine/event/TouchInput.h"
#include "engine/scene/ColorLayer.h"
#include "engine/ui/Text.h"

namespace {

const char* const kFont = "res/fonts/SourceHanSansCN-Bold.ttf";
// The strip covers the bottom row of the board, which stays light and takes no taps while the
// board waits for its start tile in the row above.
constexpr float kX = 40.f, kY = 40.f, kWidth = 1162.f, kHeight = 470.f;
constexpr float kBarX = 30.f, kBarY = 205.f, kBarHeight = 135.f;
// Two buttons fit side by side: the left one spans 30 to 565 and the right one starts at 1162 - 30
// - 535 = 597, leaving 32 between them.
constexpr float kButtonY = 30.f, kButtonHeight = 150.f, kButtonWidth = 535.f;
const mv::Color3B kCellOut(205, 210, 220);
const mv::Color3B kCellIn(30, 196, 140);
const mv::Color3B kCellPicked(255, 96, 134);
const mv::Color4B kDarkText(52, 60, 84, 255);
const mv::Color4B kWhiteText(255, 255, 255, 255);
const mv::Color4B kGreyText(120, 128, 148, 255);

std::string tid(const char* key) {
    return GameController::getInstance()->getTidForKey(key);
}

mv::Panel* makeButton(const char* name, float x, const mv::Color3B& colour) {
    mv::Panel* button = mv::Panel::create();
    button->setName(name);
    button->setBackGroundColorType(mv::PanelBackground::Solid);
    button->setBackGroundColor(colour);
    button->setContentSize(mv::Size(kButtonWidth, kButtonHeight));
    button->setPosition(x, kButtonY);
    button->setTouchEnabled(true);
    button->setSwallowTouches(true);
    return button;
}

mv::Text* makeText(mv::Node* parent, const char* name, float x, float y, float size,
                   const mv::Color4B& colour) {
    mv::Text* text = mv::Text::create("", kFont, size);
    text->setName(name);
    text->setPosition(x, y);
    text->setTextColor(colour);
    text->setTouchEnabled(false);
    parent->addChild(text);
    return text;
}

}  // namespace

// The strip is returned autoreleased, so the caller has to add it to a parent to keep it. A strip
// that fails to set up is deleted here.
PracticeStrip* PracticeStrip::create(int steps, int first, int last,
                                     std::function<void(int, int)> onPick,
                                     std::function<void(bool)> onNames) {
    PracticeStrip* strip = new PracticeStrip();
    strip->onPick = std::move(onPick);
    strip->onNames = std::move(onNames);
    if (strip->init() && strip->initStrip(steps, first, last)) {
        strip->autorelease();
        return strip;
    }
    delete strip;
    return nullptr;
}

bool PracticeStrip::initStrip(int stepCount, int first, int last) {
    // At least one step, since the cell width and firstStepOfCell divide by a count taken from
    // this.
    steps = std::max(stepCount, 1);
    setName(kName);
    setBackGroundColorType(mv::PanelBackground::Solid);
    setBackGroundColor(mv::Color3B(255, 255, 255));
    setBackGroundColorOpacity(240);
    setContentSize(mv::Size(kWidth, kHeight));
    setPosition(kX, kY);
    // The whole strip keeps its taps from the board under it.
    setTouchEnabled(true);
    setSwallowTouches(true);

    caption = makeText(this, "caption", kWidth / 2, 430.f, 50.f, kDarkText);
    hint = makeText(this, "hint", kWidth / 2, 378.f, 36.f, kGreyText);

    const float barWidth = kWidth - 2 * kBarX;
    bar = mv::Panel::create();
    bar->setName("steps");
    bar->setContentSize(mv::Size(barWidth, kBarHeight));
    bar->setPosition(kBarX, kBarY);
    bar->setTouchEnabled(true);
    bar->setSwallowTouches(true);
    bar->addTouchEventListener([this](mv::Ref*, mv::TouchPhase phase) { onBarTouch(phase); });
    addChild(bar);
    // One cell a step; a long song (the player's own can have thousands) shares its steps out
    // over at most kMaxCells cells, each named after its first step.
    const int cellCount = std::min(steps, kMaxCells);
    // The bar is 1162 - 60 = 1102 wide, so 100 cells would be 11.02 each and drawn 9.02 wide with
    // the gap.
    const float cell = barWidth / static_cast<float>(cellCount);
    // A gap between cells while they are wide enough to show one.
    const float gap = cell >= 6.f ? 2.f : 0.f;
    for (int i = 0; i < cellCount; ++i) {
        mv::ColorLayer* c = mv::ColorLayer::create(mv::Color4B(255, 255, 255, 255),
                                                   std::max(cell - gap, 1.f), kBarHeight);
        // Room enough for "step_", the ten digits of the largest int and the closing zero.
        char name[24];
        snprintf(name, sizeof name, "step_%d", firstStepOfCell(i));
        c->setName(name);
        c->setPosition(cell * static_cast<float>(i), 0.f);
        bar->addChild(c);
        cells.push_back(c);
    }

    mv::Panel* whole = makeButton("whole_song", kBarX, mv::Color3B(160, 168, 186));
    whole->addTouchEventListener([this](mv::Ref*, mv::TouchPhase phase) {
        if (phase != mv::TouchPhase::Ended) return;
        // Drops a first step still waiting for its partner before the repaint, or its cell would
        // stay marked.
        pickedFirst = 0;
        showPart(0, 0);
        shownFirst = shownLast = 0;
        if (this->onPick) this->onPick(0, 0);
    });
    makeText(whole, "caption", kButtonWidth / 2, kButtonHeight / 2, 52.f, kWhiteText)
        ->setString(tid("practice_whole_song"));
    addChild(whole);

    mv::Panel* namesButton =
        makeButton("note_names", kWidth - kBarX - kButtonWidth, mv::Color3B(30, 196, 140));
    namesButton->addTouchEventListener([this](mv::Ref*, mv::TouchPhase phase) {
        if (phase != mv::TouchPhase::Ended) return;
        names = !names;
        refreshTexts();
        if (this->onNames) this->onNames(names);
    });
    namesCaption =
        makeText(namesButton, "caption", kButtonWidth / 2, kButtonHeight / 2, 52.f, kWhiteText);
    addChild(namesButton);

    // Comes after the cells and captions are made, because it colours and fills them. It does not
    // call onPick, so opening the strip changes no loop.
    showPart(first, last);
    shownFirst = first;
    shownLast = last;
    return true;
}

void PracticeStrip::setNamesOn(bool on) {
    names = on;
    refreshTexts();
}

// Gives 0 outside the bar. The position is scaled to steps, not cells, so a step inside a shared
// cell can be picked: with 100 steps, x = 551 of 1102 gives 50 + 1 = 51. The limits at the end
// guard against rounding.
int PracticeStrip::stepAt(const mv::Vec2& world) const {
    if (!bar) return 0;
    const mv::Vec2 local = bar->convertToNodeSpace(world);
    const mv::Size size = bar->getContentSize();
    if (local.x < 0 || local.x >= size.width || local.y < 0 || local.y >= size.height) return 0;
    const int step = static_cast<int>(local.x / size.width * static_cast<float>(steps)) + 1;
    return std::min(std::max(step, 1), steps);
}

// Spreads the steps as evenly as whole numbers allow: 10 steps over 4 cells would start at 1, 3, 6
// and 8. One past the last cell gives steps + 1, which refreshTexts uses to find where the last
// cell ends. The product is taken in long long so that it cannot overflow.
int PracticeStrip::firstStepOfCell(int cell) const {
    const int count = std::min(steps, kMaxCells);
    return static_cast<int>(static_cast<long long>(cell) * steps / count) + 1;
}

// Tells a tap from a slide by whether the finger reached another step. While it slides only the
// picture changes; onPick is called once, when the finger lifts, so the board is not laid out
// again for each step passed.
void PracticeStrip::onBarTouch(mv::TouchPhase phase) {
    switch (phase) {
        case mv::TouchPhase::Began:
            downStep = stepAt(bar->getTouchBeganPosition());
            dragged = false;
            break;
        case mv::TouchPhase::Moved: {
            // A finger that slides along the strip lays the part from where it went down.
            const int step = stepAt(bar->getTouchMovePosition());
            // Small movements within the first step still count as a tap. Once sliding, coming
            // back to that step is accepted and shows a part of one step.
            if (downStep == 0 || step == 0 || (step == downStep && !dragged)) break;
            dragged = true;
            dragStep = step;
            // A slide replaces a pick begun by a tap.
            pickedFirst = 0;
            showPart(std::min(downStep, step), std::max(downStep, step));
            break;
        }
        case mv::TouchPhase::Ended:
            if (!dragged) {
                // A touch that began outside the cells passes 0 here, which pickStep ignores.
                pickStep(downStep);
            } else {
                const int step = stepAt(bar->getTouchEndPosition());
                // A finger lifted off the bar ends the part at the last step it touched: down on
                // 12, last seen on 5, lifted above the bar gives 5 to 12.
                const int end = step != 0 ? step : dragStep;
                const int a = std::min(downStep, end), b = std::max(downStep, end);
                showPart(a, b);
                if (onPick) onPick(a, b);
            }
            downStep = 0;
            dragged = false;
            break;
        case mv::TouchPhase::Cancelled:
            // The part stays what it was before the finger went down.
            if (dragged) showPart(shownFirst, shownLast);
            downStep = 0;
            dragged = false;
            break;
    }
}

// The first tap is only remembered and marked; the second completes the part, in either order, so
// 9 then 4 gives 4 to 9. Tapping one step twice gives a part of that step alone.
void PracticeStrip::pickStep(int step) {
    if (step < 1 || step > steps) return;
    if (pickedFirst == 0) {
        pickedFirst = step;
        refreshTexts();
        return;
    }
    const int a = std::min(pickedFirst, step), b = std::max(pickedFirst, step);
    // Cleared before showPart repaints, so that no cell stays marked and the hint asks for a first
    // step again.
    pickedFirst = 0;
    showPart(a, b);
    shownFirst = a;
    shownLast = b;
    if (onPick) onPick(a, b);
}

// Changes the picture alone and calls nothing back, which lets a slide use it as a preview. A last
// step of 0 shows the whole song.
void PracticeStrip::showPart(int first, int last) {
    partFirst = first;
    partLast = last;
    refreshTexts();
}

void PracticeStrip::refreshTexts() {
    for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
        // A cell of several steps shows as in the part when any of them is.
        const int from = firstStepOfCell(i), to = firstStepOfCell(i + 1) - 1;
        // The two ranges overlap: a cell of steps 3 to 5 is in a part 5 to 8, because 5 >= 5 and 3
        // <= 8.
        const bool in = partLast == 0 || (to >= partFirst && from <= partLast);
        // With no pick waiting, pickedFirst is 0 and matches no cell, as from is at least 1.
        const bool picked = pickedFirst >= from && pickedFirst <= to;
        cells[static_cast<size_t>(i)]->setColor(picked ? kCellPicked : in ? kCellIn : kCellOut);
    }
    if (caption) {
        // The numbers are filled in from the innermost call outwards: first step, last step, then
        // the song's step count.
        caption->setString(
            partLast > 0
                ? fillText(fillText(fillText(tid("practice_section"), partFirst), partLast), steps)
                : fillText(tid("practice_whole"), steps));
    }
    if (hint) hint->setString(tid(pickedFirst > 0 ? "practice_pick_last" : "practice_pick_first"));
    if (namesCaption)
        namesCaption->setString(tid(names ? "practice_names_on" : "practice_names_off"));
}
