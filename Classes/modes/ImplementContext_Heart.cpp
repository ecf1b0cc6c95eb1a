/*
 * Plays the scrolling board on a stock that mistakes wear down. Wrong taps reach the stock through
 * tap(), missed tiles through checkDrag() and drag(); both paths change it in heart(), which also
 * redraws the number, and then call gameOver() if it is empty. Both also place a broken heart
 * through showLoss(). The score does not depend on the stock: it is worked out from rowsPassed.
 */
#include "modes/ImplementContext_Heart.h"

#include <cstdio>

#include "board/BlockSprite.h"
#include "board/BoardFactory.h"
#include "board/UI_Game.h"
#include "engine/action/Actions.h"
#include "engine/layout/NodePath.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "modes/DistanceScore.h"

namespace {

const char* const kBrokenHeartFrame = "res/images/image_mistake_heart.png";
// Where the broken heart goes when the tile is below the screen: a wrong tap, a missed tile.
constexpr float kWrongTapFallbackY = 400.f;
constexpr float kMissFallbackY = 200.f;
constexpr float kLossLift = 100.f;

// A quick swell and settle.
mv::FiniteTimeAction* pulse() {
    return mv::Sequence::create(mv::ScaleTo::create(0.1f, 1.2f), mv::ScaleTo::create(0.06f, 0.9f),
                                mv::ScaleTo::create(0.03f, 1.0f));
}

}  // namespace

void registerBoard_ImplementContext_Heart() {
    BoardFactory::add("Heartbeat", &createBoardOf<ImplementContext_Heart>);
}

ImplementContext_Heart* ImplementContext_Heart::create(const std::string& gameId) {
    return createBoard<ImplementContext_Heart>(gameId);
}

bool ImplementContext_Heart::init(const std::string& id) {
    if (!MoveContext::init(id)) return false;
    hearts = kStartHearts;
    return true;
}

void ImplementContext_Heart::readyGame() {
    MoveContext::readyGame();
    heart(0);
}

// The stock changes even when there is no panel to show it, and a delta of 0 just redraws the
// number. With 3 hearts left, a loss of 5 gives 0, not -2.
void ImplementContext_Heart::heart(int delta) {
    hearts += delta;
    if (hearts < 0) hearts = 0;
    mv::Node* panel = hud ? hud->getModePanel() : nullptr;
    if (auto* number = dynamic_cast<mv::Text*>(
            panel ? mv::findNodeByPath(panel, "heart_bg/heart_num") : nullptr)) {
        char text[32];
        snprintf(text, sizeof text, "%d", hearts);
        number->setString(text);
    }
}

void ImplementContext_Heart::tap(BlockSprite* tile) {
    // Read before the base handles the tap, so the outcome rests on the tile as it was when
    // touched.
    const bool correct = tile->canTap();
    MoveContext::tap(tile);
    if (correct) {
        heart(kGain);
        mv::Node* panel = hud ? hud->getModePanel() : nullptr;
        if (mv::Node* picture = panel ? mv::findNodeByPath(panel, "heart_bg/heart") : nullptr) {
            // A quick second tap can land while the last pulse still runs; without the stop and
            // the reset to 1, two pulses would drive the scale at once.
            picture->stopAllActions();
            picture->setScale(1.f);
            picture->runAction(pulse());
        }
    } else {
        heart(-kLoss);
        showLoss(tile, kWrongTapFallbackY);
    }
    if (hearts <= 0) gameOver(GAME_RESULT_FAIL);
}

void ImplementContext_Heart::showLoss(const BlockSprite* tile, float fallbackY) {
    mv::Sprite* broken = mv::Sprite::createWithSpriteFrameName(kBrokenHeartFrame);
    if (!broken) return;
    broken->setName(kBrokenHeartName);
    mv::Vec2 spot =
        worldOrigin(tile) + mv::Vec2(tileSize.width / 2, tileSize.height / 2 + kLossLift);
    // A missed tile 240 high at y -250 gives -250 + 120 + 100 = -30, so its heart is shown at the
    // fallback height instead.
    if (spot.y < 0.f) spot.y = fallbackY;
    broken->setPosition(convertToNodeSpace(spot));
    addChild(broken);  // after the block layer: above the tiles
    broken->runAction(mv::Sequence::create(
        mv::ScaleTo::create(0.1f, 1.2f), mv::ScaleTo::create(0.06f, 0.9f),
        mv::ScaleTo::create(0.03f, 1.0f), mv::FadeOut::create(0.5f), mv::RemoveSelf::create()));
}

void ImplementContext_Heart::checkDrag() {
    const float limit = -tileSize.height;
    for (BlockSprite* tile : tilesOfRow(bottomRow)) {
        if (!tile->canTap() || tile->isTaped() || tile->isCheckDrag()) continue;
        if (worldOrigin(tile).y >= limit) continue;
        // Only this tile is marked: it costs its hearts once, and its row may then leave.
        tile->setDrag(true);
        showLoss(tile, kMissFallbackY);
        // The reason is noted before drag(), because that call may end the game.
        noteMistake(EndReason::MissedTile);
        drag();
        // Once a loss has ended the game, the other tiles of the row must cost nothing more.
        if (gameState != GAME_STATE_PLAYING) return;
    }
}

void ImplementContext_Heart::drag() {
    heart(-kLoss);
    if (hearts <= 0) gameOver(GAME_RESULT_FAIL);
}

void ImplementContext_Heart::afterRestart() {
    hearts = kStartHearts;
    heart(0);
}

void ImplementContext_Heart::checkUI() {
    if (hud) hud->setScoreForString(distance_score::text(rowsPassed));
}

float ImplementContext_Heart::getScore() const {
    return static_cast<float>(distance_score::units(rowsPassed));
}

std::string ImplementContext_Heart::getScoreStr() const {
    return distance_score::text(rowsPassed);
}
