#include "modes/ImplementContext_Racing.h"

#include <algorithm>
#include <cstdio>

#include "board/BlockSprite.h"
#include "board/BoardFactory.h"
#include "board/TileColors.h"
#include "board/UI_Game.h"
#include "controller/GameController.h"
#include "controller/TextFill.h"
#include "engine/action/Actions.h"
#include "engine/layout/NodePath.h"
#include "engine/platform/Director.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Text.h"

namespace {

using tile_colors::kWhite;

std::string levelText(int level) {
    return fillText(GameController::getInstance()->getTidForKey("Level %d"), level);
}

void setText(mv::Node* node, const std::string& text) {
    if (auto* label = dynamic_cast<mv::Text*>(node)) label->setString(text);
}

}  // namespace

void registerBoard_ImplementContext_Racing() {
    BoardFactory::add("Racing", &createBoardOf<ImplementContext_Racing>);
}

ImplementContext_Racing* ImplementContext_Racing::create(const std::string& gameId) {
    return createBoard<ImplementContext_Racing>(gameId);
}

bool ImplementContext_Racing::init(const std::string& id) {
    if (!TapMoveContext::init(id)) return false;
    level = 1;
    target = kFirstTarget;
    timeInterval = kFirstSeconds;
    levelTaps = 0;
    return true;
}

mv::Node* ImplementContext_Racing::modeNode(const char* path) const {
    mv::Node* panel = hud ? hud->getModePanel() : nullptr;
    return panel ? mv::findNodeByPath(panel, path) : nullptr;
}

void ImplementContext_Racing::readyGame() {
    TapMoveContext::readyGame();
    announceLevel(0.f, false);
}

void ImplementContext_Racing::announceLevel(float carriedSeconds, bool rebuildAfter) {
    setText(modeNode("level_index"), levelText(level));
    setText(modeNode("level_panel/title"), levelText(level));
    setText(modeNode("level_panel/time"),
            fillText(GameController::getInstance()->getTidForKey("time"), carriedSeconds));
    setText(modeNode("level_panel/target"), std::to_string(target));

    mv::Node* panel = modeNode("level_panel");
    if (!panel) {
        // Without the panel there is nothing to wait for: the next level is laid out at once.
        if (rebuildAfter) resetForNextLevel();
        return;
    }
    const float width = mv::Director::getInstance()->getVisibleSize().width;
    const float y = panel->getPositionY();
    // A level finished while the previous announcement is still showing takes its place.
    panel->stopAllActions();
    panel->setPosition(width, y);
    std::vector<mv::FiniteTimeAction*> steps{
        mv::MoveTo::create(kPanelSlideSeconds, mv::Vec2(0.f, y)),
        mv::DelayTime::create(kPanelStaySeconds)};
    if (rebuildAfter) steps.push_back(mv::CallFunc::create([this] { resetForNextLevel(); }));
    steps.push_back(mv::MoveTo::create(kPanelSlideSeconds, mv::Vec2(-width, y)));
    panel->runAction(mv::Sequence::createFromList(steps));
}

void ImplementContext_Racing::tap(BlockSprite* tile) {
    const bool correct = tile->canTap();
    TapMoveContext::tap(tile);  // a wrong tile ends the game
    if (correct) levelTaps += 1;
    if (gameState != GAME_STATE_OVER && levelTaps >= target) nextLevel();
}

void ImplementContext_Racing::resetRow(TileList& row) {
    const int column = nextIndex();
    rowsGenerated += 1;
    if (rowsGenerated < target) {
        for (BlockSprite* tile : row) {
            if (tile->getX() == column) {
                tile->reset(true, getNextColor());
            } else {
                tile->reset(false, kWhite);
            }
        }
    } else {
        // Past the level's target: light-looking rows where every tile counts as correct.
        for (BlockSprite* tile : row) tile->reset(true, kWhite);
    }
}

void ImplementContext_Racing::nextLevel() {
    unscheduleUpdate();
    rowsGenerated = 0;
    gameState = GAME_STATE_PAUSE;

    target += kTargetStep;
    levelTaps = 0;
    level += 1;

    // Seconds left over carry into the next level.
    timeInterval = timeInterval - timer + kSecondsStep;
    timer = 0.f;

    announceLevel(timeInterval - kSecondsStep, true);
    checkUI();
}

void ImplementContext_Racing::resetForNextLevel() {
    // Only the level-change pause ends here; a game that has ended meanwhile stays ended.
    if (gameState != GAME_STATE_PAUSE) return;

    // The board finished its last moves after the clock had stopped, and with the clock no row
    // came back at the top: after a quick level the upper screen would stand empty. Catch up
    // first; the level's rows are counted from the rebuild on.
    for (int i = 0; i < getRowCount(); ++i) {
        const int bottom = bottomRow;
        checkMove();
        if (bottomRow == bottom) break;
    }
    rowsGenerated = 0;

    // The new start tile, as after a continue: column 3, in the screen's second row.
    if (!rebuildAroundStart()) return;
    gameState = GAME_STATE_READY;
}

void ImplementContext_Racing::checkUI() {
    if (!hud) return;
    hud->setScoreForInt(tapCount);
    // On the frame the time runs out the timer is a little past the level's time: no time is
    // left, never a negative one.
    const float left = std::max(0.f, timeInterval - timer);
    hud->setProgress(timeInterval > 0.f ? left / timeInterval * 100.f : 0.f);
    char text[32];
    snprintf(text, sizeof text, "%.2fs", left);
    setText(modeNode("level_time"), text);
}

void ImplementContext_Racing::doingForTime() {
    gameOver(GAME_RESULT_END);
}
