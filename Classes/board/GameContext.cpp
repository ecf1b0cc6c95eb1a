/*
 * Supplies the plain defaults of a game: the flow methods just store a state, and the score
 * getters return zero or an empty string.
 */
#include "board/GameContext.h"

bool GameContext::init() {
    if (!mv::Layer::init()) return false;
    gameState = GAME_STATE_NONE;
    return true;
}

void GameContext::readyGame() {
    gameState = GAME_STATE_READY;
}

void GameContext::startGame() {
    gameState = GAME_STATE_PLAYING;
}

void GameContext::gameOver() {
    gameState = GAME_STATE_OVER;
}

void GameContext::setResult(GAME_RESULT result) {
    gameResult = result;
}

void GameContext::continueGame() {
    // Ready rather than playing: only startGame() sets the playing state here.
    gameState = GAME_STATE_READY;
}

float GameContext::getScore() const {
    return 0.f;
}

std::string GameContext::getScoreStr() const {
    return std::string();
}

int GameContext::getTapCount() const {
    return 0;
}
