/*
 * Runs the scrolling board from a raised starting speed and reports the current speed, divided by
 * ten, as both the live display and the score.
 */
#include "modes/ImplementContext_Rush.h"

#include <cstdio>

#include "board/BoardFactory.h"
#include "board/UI_Game.h"

void registerBoard_ImplementContext_Rush() {
    BoardFactory::add("Rush", &createBoardOf<ImplementContext_Rush>);
}

ImplementContext_Rush* ImplementContext_Rush::create(const std::string& gameId) {
    return createBoard<ImplementContext_Rush>(gameId);
}

bool ImplementContext_Rush::init(const std::string& id) {
    if (!MoveContext::init(id)) return false;
    speed += kHeadStart;
    return true;
}

void ImplementContext_Rush::checkUI() {
    if (hud) hud->setScoreForString(getScoreStr());
}

float ImplementContext_Rush::getScore() const {
    return speed / 10.f;
}

std::string ImplementContext_Rush::getScoreStr() const {
    char text[32];
    // A speed of 42 reads "4.20/s"; the divisor must match getScore, or the shown and returned
    // scores would differ.
    snprintf(text, sizeof text, "%.2f/s", speed / 10.f);
    return text;
}
