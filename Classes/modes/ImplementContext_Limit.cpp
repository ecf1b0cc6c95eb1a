#include "modes/ImplementContext_Limit.h"

#include <algorithm>
#include <cstdio>

#include "board/BoardFactory.h"
#include "board/UI_Game.h"
#include "engine/layout/NodePath.h"
#include "engine/ui/Text.h"

void registerBoard_ImplementContext_Limit() {
    BoardFactory::add("Limit", &createBoardOf<ImplementContext_Limit>);
}

ImplementContext_Limit* ImplementContext_Limit::create(const std::string& gameId) {
    return createBoard<ImplementContext_Limit>(gameId);
}

bool ImplementContext_Limit::init(const std::string& id) {
    if (!TapMoveContext::init(id)) return false;
    timeInterval = static_cast<float>(modeValue);
    return true;
}

void ImplementContext_Limit::doingForTime() {
    gameOver(GAME_RESULT_END);
}

void ImplementContext_Limit::checkUI() {
    KeyfallContext::checkUI();
    if (!hud || timeInterval <= 0.f) return;
    // The bar empties as the time runs out. On the frame the time is up the timer stands a
    // little past the limit: the bar stays empty.
    hud->setProgress(std::max(0.f, 100.f - timer / timeInterval * 100.f));
    // The seconds left, beside the score.
    mv::Node* panel = hud->getModePanel();
    if (auto* left =
            panel ? dynamic_cast<mv::Text*>(mv::findNodeByPath(panel, "time_left")) : nullptr) {
        char text[32];
        snprintf(text, sizeof text, "%.2fs", std::max(0.f, timeInterval - timer));
        left->setString(text);
    }
}
