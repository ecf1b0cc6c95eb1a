#include "modes/ImplementContex_Yanse.h"

#include <algorithm>

#include "board/BlockSprite.h"
#include "board/BoardFactory.h"
#include "board/TileColors.h"
#include "board/UI_Game.h"
#include "controller/GameController.h"
#include "controller/common_function.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/layout/NodePath.h"
#include "engine/ui/Panel.h"
#include "modes/DistanceScore.h"

namespace {

using tile_colors::kWhite;

int randomFrom(int low, int high) {
    return common_function::instance()->randomFrom(low, high);
}

// The swatch pulse: a quick swell and settle.
mv::FiniteTimeAction* pulse() {
    return mv::Sequence::create(mv::ScaleTo::create(0.1f, 1.3f), mv::ScaleTo::create(0.06f, 0.7f),
                                mv::ScaleTo::create(0.03f, 1.0f));
}

}  // namespace

void registerBoard_ImplementContex_Yanse() {
    BoardFactory::add("Color", &createBoardOf<ImplementContex_Yanse>);
}

ImplementContex_Yanse* ImplementContex_Yanse::create(const std::string& gameId) {
    return createBoard<ImplementContex_Yanse>(gameId);
}

bool ImplementContex_Yanse::init(const std::string& id) {
    if (!MoveContext::init(id)) return false;
    // The catalogue knows one or two targets. Anything else is a damaged entry: it is played
    // with one target rather than with none, which would leave nothing to tap.
    targetCount = modeValue == 2 ? 2 : 1;
    if (modeValue != 1 && modeValue != 2) {
        mv::log("Color: game %s has value %d, played with one target colour", gameId.c_str(),
                modeValue);
    }
    timeInterval = kChangeSeconds;
    chooseColors();
    return true;
}

void ImplementContex_Yanse::chooseColors() {
    // b is never 0 or 8, so the two targets always differ.
    const int a = randomFrom(1, 8);
    const int b = randomFrom(1, 7);
    firstColorIndex = a - 1;
    const int s = (a + b) % 8;
    secondColorIndex = s != 0 ? s - 1 : 7;
}

bool ImplementContex_Yanse::isTargetColor(int paletteIndex) const {
    return paletteIndex == firstColorIndex ||
           (targetCount == 2 && paletteIndex == secondColorIndex);
}

mv::Node* ImplementContex_Yanse::swatch(int slot) const {
    mv::Node* panel = hud ? hud->getModePanel() : nullptr;
    if (!panel) return nullptr;
    return mv::findNodeByPath(panel, slot == 1 ? "color1_bg/Panel" : "color2_bg/Panel");
}

void ImplementContex_Yanse::paintSwatches(bool withPulse) {
    const int indices[2] = {firstColorIndex, secondColorIndex};
    for (int slot = 1; slot <= 2; ++slot) {
        mv::Node* node = swatch(slot);
        if (!node) continue;
        if (slot > targetCount) {
            if (mv::Node* holder = node->getParent()) holder->setVisible(false);
            continue;
        }
        if (auto* panel = dynamic_cast<mv::Panel*>(node)) {
            panel->setBackGroundColor(mv::Color3B(tile_colors::kPalette[indices[slot - 1]]));
        }
        if (withPulse) {
            node->stopAllActions();
            node->setScale(1.f);
            node->runAction(pulse());
        }
    }
}

void ImplementContex_Yanse::readyGame() {
    MoveContext::readyGame();
    paintSwatches(false);
}

void ImplementContex_Yanse::resetRow(TileList& row) {
    // A recycled row is a fresh one: its tiles leave the grace.
    if (!graceTiles.empty()) {
        graceTiles.erase(std::remove_if(graceTiles.begin(), graceTiles.end(),
                                        [&row](BlockSprite* t) {
                                            return std::find(row.begin(), row.end(), t) !=
                                                   row.end();
                                        }),
                         graceTiles.end());
    }
    const int column = nextIndex();
    const int k = randomFrom(0, tile_colors::kPaletteSize - 1);
    for (BlockSprite* tile : row) {
        if (tile->getX() == column) {
            tile->reset(isTargetColor(k), tile_colors::kPalette[k]);
        } else {
            tile->reset(false, kWhite);
        }
    }
}

void ImplementContex_Yanse::resetAllBlocks() {
    for (int id = 2; id <= getRowCount(); ++id) {
        TileList tiles = tilesOfRow(id);
        placeColumns(tiles);
        if (id != currentRow) {
            resetRow(tiles);
            continue;
        }
        // The first row to tap always shows the first target colour.
        const int column = nextIndex();
        for (BlockSprite* tile : tiles) {
            if (tile->getX() == column) {
                tile->reset(true, tile_colors::kPalette[firstColorIndex]);
            } else {
                tile->reset(false, kWhite);
            }
        }
    }
}

void ImplementContex_Yanse::doingForTime() {
    // Rows to come take the new targets; tiles already laid out get a grace time, in which
    // the old and the new target colours both count.
    const int oldFirst = firstColorIndex, oldSecond = secondColorIndex;
    endGrace();
    chooseColors();
    paintSwatches(true);
    startGrace(oldFirst, oldSecond);
}

int ImplementContex_Yanse::paletteIndexOf(const BlockSprite* tile) {
    for (int k = 0; k < tile_colors::kPaletteSize; ++k) {
        if (tile->getBlockColor() == tile_colors::kPalette[k]) return k;
    }
    return -1;
}

bool ImplementContex_Yanse::isGraceTile(const BlockSprite* tile) const {
    return std::find(graceTiles.begin(), graceTiles.end(), tile) != graceTiles.end();
}

void ImplementContex_Yanse::startGrace(int oldFirst, int oldSecond) {
    graceTiles.clear();
    graceRunning = true;
    for (BlockSprite* tile : blocks) {
        if (tile->isTaped() || tile->isCheckDrag()) continue;
        const int k = paletteIndexOf(tile);
        if (k < 0) continue;
        const bool wasTarget = k == oldFirst || (targetCount == 2 && k == oldSecond);
        if (!wasTarget && !isTargetColor(k)) continue;
        if (!tile->canTap()) tile->reset(true, tile->getBlockColor());
        graceTiles.push_back(tile);
    }
}

void ImplementContex_Yanse::endGrace() {
    for (BlockSprite* tile : graceTiles) {
        if (tile->isTaped()) continue;
        const int k = paletteIndexOf(tile);
        const bool target = k >= 0 && isTargetColor(k);
        if (tile->canTap() != target) tile->reset(target, tile->getBlockColor());
        // One already leaving the screen is not asked for any more.
        if (target && boardY(tile) < 0.f) tile->setDrag(true);
    }
    graceTiles.clear();
    graceRunning = false;
}

bool ImplementContex_Yanse::needsTap(const BlockSprite* tile) const {
    return MoveContext::needsTap(tile) && !isGraceTile(tile);
}

void ImplementContex_Yanse::dogingForHint() {
    if (hud) hud->showHint(GameController::getInstance()->getTidForKey("tip_color"));
}

void ImplementContex_Yanse::checkUI() {
    // checkUI runs every playing frame after the clock: the grace ends with its time.
    if (graceRunning && timer >= kGraceSeconds) endGrace();
    if (hud) hud->setScoreForString(distance_score::text(rowsPassed));
}

float ImplementContex_Yanse::getScore() const {
    return static_cast<float>(distance_score::units(rowsPassed));
}

std::string ImplementContex_Yanse::getScoreStr() const {
    return distance_score::text(rowsPassed);
}

mv::Color4F ImplementContex_Yanse::restartColor() {
    return tile_colors::kPalette[firstColorIndex];
}
