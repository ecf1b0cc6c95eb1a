/*
 * Runs the board on which the colour of a tile decides whether it may be tapped. Rows are painted
 * from the palette as they are laid out, and a tile's tappable flag is fixed then from the current
 * targets. When the interval ends, doingForTime draws new targets, repaints the swatches and puts
 * the affected tiles in graceTiles; checkUI later calls endGrace, which sets their flags by the
 * new targets alone. Tiles store no palette index, so these steps recover it from the tile's
 * colour.
 */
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
#include "engine/scene/Sprite.h"
#include "engine/ui/Panel.h"
#include "modes/DistanceScore.h"

namespace {

using tile_colors::kWhite;

int randomFrom(int low, int high) {
    return common_function::instance()->randomFrom(low, high);
}

// The swatch pulse: a quick swell and settle.
mv::FiniteTimeAction* pulse() {
    // The three steps take 0.19 seconds together and end at scale 1, the swatch's resting size.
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
    palette = tile_colors::palette(colourSafe);
    chooseColors();
    return true;
}

void ImplementContex_Yanse::chooseColors() {
    // b is never 0 or 8, so the two targets always differ.
    const int a = randomFrom(1, 8);
    const int b = randomFrom(1, 7);
    firstColorIndex = a - 1;
    // The second index is the first moved on by b places round the eight colours. With a = 3 and b
    // = 7 the first is 2, s is 10 % 8 = 2 and the second is 1; with b = 5, s is 0 and the second
    // is 7. The literal 8 has to match the palette size.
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
            // Hiding the parent takes the whole holder away, so with one target "color2_bg"
            // disappears and not just its inner panel.
            if (mv::Node* holder = node->getParent()) holder->setVisible(false);
            continue;
        }
        if (auto* panel = dynamic_cast<mv::Panel*>(node)) {
            panel->setBackGroundColor(mv::Color3B(palette[indices[slot - 1]]));
        }
        showSwatchShape(node, indices[slot - 1]);
        if (withPulse) {
            // A pulse still running would fight the new one over the scale, so it is stopped and
            // the size put back first.
            node->stopAllActions();
            node->setScale(1.f);
            node->runAction(pulse());
        }
    }
}

const std::string& ImplementContex_Yanse::shapeFrame(int paletteIndex) {
    // Built on the first call and handed out by reference, so new rows make no strings. The index
    // is not checked: it must be 0 to 7, and a -1 from paletteIndexOf has to be filtered out by
    // the caller.
    static const std::string kFrames[tile_colors::kPaletteSize] = {
        "res/images/cue_shape_0.png", "res/images/cue_shape_1.png", "res/images/cue_shape_2.png",
        "res/images/cue_shape_3.png", "res/images/cue_shape_4.png", "res/images/cue_shape_5.png",
        "res/images/cue_shape_6.png", "res/images/cue_shape_7.png"};
    return kFrames[paletteIndex];
}

void ImplementContex_Yanse::showSwatchShape(mv::Node* swatchNode, int paletteIndex) {
    if (!colourCues) return;
    // The shape is looked up by name and reused, so a change of colour swaps its picture instead
    // of stacking another sprite on the swatch.
    auto* shape = dynamic_cast<mv::Sprite*>(swatchNode->getChildByName(kSwatchShapeName));
    if (!shape) {
        shape = mv::Sprite::create();
        if (!shape) return;
        shape->setName(kSwatchShapeName);
        shape->setAnchorPoint(mv::Vec2(0.5f, 0.5f));
        swatchNode->addChild(shape, 1);
    }
    shape->setSpriteFrame(shapeFrame(paletteIndex));
    const mv::Size box = swatchNode->getContentSize();
    shape->setPosition(box.width / 2, box.height / 2);
    // Scales by the shorter side: a picture 100 wide in an 80 by 60 box gets 0.72 * 60 / 100 =
    // 0.432. A picture of no width keeps its scale, which avoids a division by zero.
    const float width = shape->getContentSize().width;
    if (width > 0.f) shape->setScale(kSwatchShapeWidth * std::min(box.width, box.height) / width);
}

void ImplementContex_Yanse::paint(BlockSprite* tile, bool tappable, int paletteIndex) {
    // The exact palette value goes into the tile, because paletteIndexOf later finds the index by
    // comparing for equality.
    tile->reset(tappable, palette[paletteIndex]);
    if (colourCues) tile->setMark(shapeFrame(paletteIndex));
}

void ImplementContex_Yanse::afterRestart() {
    // The continue lays its start row out in the first target colour without this mode's
    // layout: every coloured tile gets its shape back.
    if (!colourCues) return;
    for (BlockSprite* tile : blocks) {
        const int k = paletteIndexOf(tile);
        if (k >= 0 && !tile->isTaped()) tile->setMark(shapeFrame(k));
    }
}

void ImplementContex_Yanse::readyGame() {
    MoveContext::readyGame();
    paintSwatches(false);
}

void ImplementContex_Yanse::resetRow(TileList& row) {
    // A recycled row is a fresh one: its tiles leave the grace.
    if (!graceTiles.empty()) {
        // A tile left in the list would be excused by needsTap in its new row too, and could pass
        // untapped while the grace runs.
        graceTiles.erase(std::remove_if(graceTiles.begin(), graceTiles.end(),
                                        [&row](BlockSprite* t) {
                                            return std::find(row.begin(), row.end(), t) !=
                                                   row.end();
                                        }),
                         graceTiles.end());
    }
    const int column = nextIndex();
    // The colour comes from the whole palette, not just the targets, so a row may hold nothing to
    // tap.
    const int k = randomFrom(0, tile_colors::kPaletteSize - 1);
    for (BlockSprite* tile : row) {
        if (tile->getX() == column) {
            paint(tile, isTargetColor(k), k);
        } else {
            tile->reset(false, kWhite);
        }
    }
}

void ImplementContex_Yanse::resetAllBlocks() {
    // Ids start at 2, so row 1 is not laid out here.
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
                paint(tile, true, firstColorIndex);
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
    // Any grace still open is settled while its own targets are current; after chooseColors,
    // endGrace would judge those tiles by the wrong colours.
    endGrace();
    chooseColors();
    paintSwatches(true);
    startGrace(oldFirst, oldSecond);
}

int ImplementContex_Yanse::paletteIndexOf(const BlockSprite* tile) const {
    for (int k = 0; k < tile_colors::kPaletteSize; ++k) {
        if (tile->getBlockColor() == palette[k]) return k;
    }
    // The colour is not in the palette; callers must test for this before using the index.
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
        // If the target goes from 2 to 5, a tile of colour 5 was laid out untappable and is
        // repainted here, one of colour 2 is tappable already and joins as it is, and one of
        // colour 3 was skipped above.
        if (!tile->canTap()) paint(tile, true, k);
        graceTiles.push_back(tile);
    }
}

void ImplementContex_Yanse::endGrace() {
    for (BlockSprite* tile : graceTiles) {
        if (tile->isTaped()) continue;
        const int k = paletteIndexOf(tile);
        // The old targets no longer count: after a change from 2 to 5, a tile of colour 2 loses
        // its tap and one of colour 5 keeps it.
        const bool target = k >= 0 && isTargetColor(k);
        if (tile->canTap() != target && k >= 0) paint(tile, target, k);
        // One already leaving the screen is not asked for any more.
        if (target && boardY(tile) < 0.f) tile->setDrag(true);
    }
    graceTiles.clear();
    graceRunning = false;
}

bool ImplementContex_Yanse::needsTap(const BlockSprite* tile) const {
    // The grace can only turn the base's yes into a no, never the reverse.
    return MoveContext::needsTap(tile) && !isGraceTile(tile);
}

void ImplementContex_Yanse::dogingForHint() {
    if (hud) hud->showHint(GameController::getInstance()->getTidForKey("tip_color"));
}

// The comparison relies on the timer counting from the last change; one left at 15 would end the
// grace at once.
void ImplementContex_Yanse::checkUI() {
    // checkUI runs every playing frame after the clock: the grace ends with its time.
    if (graceRunning && timer >= kGraceSeconds) endGrace();
    if (hud) hud->setScoreForString(distance_score::text(rowsPassed));
}

float ImplementContex_Yanse::getScore() const {
    // Whole units only: 11 rows give 2, matching the "2M" on show.
    return static_cast<float>(distance_score::units(rowsPassed));
}

std::string ImplementContex_Yanse::getScoreStr() const {
    return distance_score::text(rowsPassed);
}

mv::Color4F ImplementContex_Yanse::restartColor() {
    // Being a palette colour, it is recognised by afterRestart, which can then give the start tile
    // its shape.
    return palette[firstColorIndex];
}
