#include "KeyboardPlay.h"

#include "board/KeyfallContext.h"
#include "board/PlayLayer.h"
#include "controller/GameController.h"
#include "framework/ScreenKeys.h"

namespace desktop {
namespace {

using namespace mv::sdl::key;
const int kFourLanes[] = {kD, kF, kJ, kK};
const int kFiveLanes[] = {kD, kF, kSpace, kJ, kK};
const int kSixLanes[] = {kS, kD, kF, kJ, kK, kL};

template <size_t N>
int find(const int (&keys)[N], int scancode) {
    for (size_t i = 0; i < N; ++i) {
        if (keys[i] == scancode) return static_cast<int>(i);
    }
    return -1;
}

// The board in play, while it takes touches: ready for its start tile or playing. Over a lost
// game the game-over dialog has the screen, and a lane key must not press its buttons.
const KeyfallContext* boardInPlay() {
    PlayLayer* layer = GameController::getInstance()->getCurrentPlayLayer();
    auto* board = layer ? dynamic_cast<const KeyfallContext*>(layer->getContext()) : nullptr;
    // A paused game has its dialog over it, and its count: the keys wait.
    if (!board || board->isHeld()) return nullptr;
    const int state = board->getGameState();
    return state == GAME_STATE_READY || state == GAME_STATE_PLAYING ? board : nullptr;
}

std::optional<mv::sdl::ViewPoint> lanePoint(int scancode) {
    const KeyfallContext* board = boardInPlay();
    if (!board) return std::nullopt;
    const int lane = laneForKey(scancode, static_cast<int>(board->getGridSize().width));
    mv::Vec2 point;
    // The lane is tested first, so the board is never asked about lane -1. The board may still
    // refuse a valid lane, and then the key makes no touch.
    if (lane < 0 || !board->lanePoint(lane, point)) return std::nullopt;
    return mv::sdl::ViewPoint{point.x, point.y};  // world points are design points
}

void menuKey(int scancode) {
    if (scancode == kEscape) {
        screen_keys::pressBack();
    } else if (scancode == kReturn || scancode == kKeypadEnter) {
        screen_keys::pressConfirm();
    }
}

}  // namespace

int laneForKey(int scancode, int columns) {
    switch (columns) {
        case 4:
            return find(kFourLanes, scancode);
        case 5:
            return find(kFiveLanes, scancode);
        case 6:
            return find(kSixLanes, scancode);
        default:
            return -1;
    }
}

mv::sdl::KeyHandlers gameKeyHandlers() {
    mv::sdl::KeyHandlers keys;
    keys.touchPoint = &lanePoint;
    keys.press = &menuKey;
    return keys;
}

}  // namespace desktop
