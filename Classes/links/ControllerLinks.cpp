/*
 * Plain functions through which other code reaches the scenes, the running board and the screens,
 * each handing its call on and keeping no state here. The board queries go through the layer's
 * current context and fall back to a neutral answer when there is no layer or no context. The
 * screen calls go to the one UIManage instance.
 */
#include "controller/ControllerLinks.h"

#include "board/GameContext.h"
#include "board/GamePause.h"
#include "board/KeyfallContext.h"
#include "board/PlayLayer.h"
#include "controller/GameReplay.h"
#include "framework/UIManage.h"
#include "screens/MainLayer.h"

namespace controller_links {

mv::Scene* createMainScene() {
    return MainLayer::createScene();
}

mv::Scene* createPlayScene() {
    return PlayLayer::createScene();
}

void boardResult(PlayLayer* layer, float& score, int& tapCount) {
    GameContext* board = layer ? layer->getContext() : nullptr;
    score = board ? board->getScore() : 0.f;
    tapCount = board ? board->getTapCount() : 0;
}

double boardPlaySeconds(PlayLayer* layer) {
    // The cast of a null pointer gives null, so a missing layer, a missing context and a board of
    // another kind all end as 0 seconds.
    const auto* board = dynamic_cast<const KeyfallContext*>(layer ? layer->getContext() : nullptr);
    return board ? board->getPlaySeconds() : 0.0;
}

int boardOutcome(PlayLayer* layer) {
    GameContext* board = layer ? layer->getContext() : nullptr;
    return board ? board->getGameResult() : GAME_RESULT_NONE;
}

void pauseForBackground() {
    // A watched replay's board is the replay's: the window coming and going changes nothing of
    // it (the frames just stop). A game being played keeps the pause in its replay.
    if (replay::playing()) return;
    replay::noteKey(replay::Key::Background);
    game_pause::toBackground();
}

void boardContinue(PlayLayer* layer) {
    GameContext* board = layer ? layer->getContext() : nullptr;
    if (board) board->continueGame();
}

bool boardWaitsForContinue(PlayLayer* layer) {
    GameContext* board = layer ? layer->getContext() : nullptr;
    // Both tests count: a game that is over with another result does not wait.
    return board && board->getGameState() == GAME_STATE_OVER &&
           board->getGameResult() == GAME_RESULT_FAIL;
}

void cleanAllScreens() {
    UIManage::getInstance()->cleanAllUI();
}

void showScreen(GAME_UI id, mv::Node* parent, bool keepOthers) {
    UIManage::getInstance()->showUIToParent(id, parent, keepOthers);
}

void closeScreen(GAME_UI id, int index) {
    UIManage::getInstance()->closeUI(id, index);
}

bool screenShown(GAME_UI id) {
    // The look-up key is the id times 100, so id 3 asks for 300, while showing and closing take
    // the plain id.
    return UIManage::getInstance()->getUI(id * 100) != nullptr;
}

void showGetReward(bool showBox, int amount) {
    UIManage::getInstance()->showGetReward(showBox, amount);
}

}  // namespace controller_links
