#include "modes/PracticeCourse.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "board/BlockSprite.h"
#include "board/TileColors.h"
#include "board/UI_Game.h"
#include "controller/GameController.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Label.h"
#include "modes/PracticeStrip.h"

namespace {

const char* const kFont = "res/fonts/SourceHanSansCN-Bold.ttf";
constexpr float kNameFontSize = 96.f;
constexpr float kNameHeightShare = 0.22f;

// Whether a tile is a dark tile still to tap (the light rows past the end of a song, where
// every tile counts, are not).
bool stillToTap(const BlockSprite* tile) {
    return tile->canTap() && !tile->isTaped() && !tile->isTapedError() &&
           !tile_colors::isWhite(tile->getBlockColor());
}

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
    loopFirst = loopLast = 0;
    wrongTaps = 0;
}

int PracticeCourse::target() const {
    if (isLooped()) return INT_MAX;
    return steps > 0 ? steps : kStepsWithoutSong;
}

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

int PracticeCourse::stepOfTap(int taps) const {
    if (!isLooped()) return taps + 1;
    return loopFirst + taps % (loopLast - loopFirst + 1);
}

void PracticeCourse::nameTiles(const KeyfallContext::TileList& tiles, int taps) const {
    const bool shown = namesShown() && steps > 0;
    std::vector<std::pair<float, BlockSprite*>> waiting;
    for (BlockSprite* tile : tiles) {
        if (shown && stillToTap(tile)) {
            waiting.emplace_back(tile->getPositionY(), tile);
        } else if (mv::Label* label = labelOf(tile, false)) {
            label->setVisible(false);
        }
    }
    std::sort(waiting.begin(), waiting.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    GameController* gc = GameController::getInstance();
    // Tiles of one row share their step (a row holds one dark tile on these boards).
    int k = -1;
    float rowY = 0.f;
    for (const auto& [y, tile] : waiting) {
        if (k < 0 || y != rowY) {
            k += 1;
            rowY = y;
        }
        const int step = stepOfTap(taps + k);
        const std::string name = step <= steps ? gc->stepNoteName(step) : std::string();
        mv::Label* label = labelOf(tile, !name.empty());
        if (!label) continue;
        if (label->getString() != name) label->setString(name);
        label->setVisible(!name.empty());
    }
}

void PracticeCourse::showStrip(KeyfallContext& board, UI_Game* hud,
                               std::function<void()> onChange) {
    (void)board;
    if (!hud || strip || steps <= 0) return;
    strip = PracticeStrip::create(
        steps, loopFirst, loopLast,
        [this, onChange](int firstStep, int lastStep) {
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
    strip->setNamesOn(namesShown());
    hud->addChild(strip, 10);
}

void PracticeCourse::hideStrip() {
    if (!strip) return;
    strip->removeFromParent();
    strip = nullptr;
}

void PracticeCourse::noteRun(const std::string& gameId, int taps, float seconds, bool won) const {
    GameController::PracticeRun run;
    run.songId = song;
    run.gameId = gameId;
    run.steps = taps;
    run.wrongTaps = wrongTaps;
    run.seconds = seconds;
    run.wholeSong = won && !isLooped();
    GameController::getInstance()->notePracticeRun(run);
}
