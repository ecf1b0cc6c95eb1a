#pragma once
// The few calls the controller makes into the board and the screen manager, gathered in one
// place so that the rest of the controller only speaks of games, scenes and screens.

#include "common/GameDefines.h"

namespace mv {
class Node;
class Scene;
}  // namespace mv

class PlayLayer;

namespace controller_links {

mv::Scene* createMainScene();
mv::Scene* createPlayScene();

// Score and correct taps of the board of a play layer; 0 and 0 without a board.
void boardResult(PlayLayer* layer, float& score, int& tapCount);
// Seconds the board was in play (0 without a board).
double boardPlaySeconds(PlayLayer* layer);
// The board's GAME_RESULT_* (none without a board).
int boardOutcome(PlayLayer* layer);
void boardContinue(PlayLayer* layer);
// Whether the board of a play layer has failed and may still be continued.
bool boardWaitsForContinue(PlayLayer* layer);

// The app goes to the background: a game in play waits in its pause dialog.
void pauseForBackground();

void cleanAllScreens();
void showScreen(GAME_UI id, mv::Node* parent, bool keepOthers);
void closeScreen(GAME_UI id, int index);
// Whether instance 0 of the screen is registered.
bool screenShown(GAME_UI id);
void showGetReward(bool showBox, int amount);

}  // namespace controller_links
