#include "modes/ImplementContext_Zhendong.h"

#include <vector>

#include "board/BlockSprite.h"
#include "board/BoardFactory.h"
#include "board/TileColors.h"
#include "board/UI_Game.h"
#include "controller/AccessOptions.h"
#include "controller/GameController.h"
#include "controller/common_function.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"

namespace {

// One move of a shake: the height above (or below) rest and its duration.
struct ShakeStep {
    float offset;
    float seconds;
};

// Shake only: up and down by 130, 90 and 60, then back to rest; play resumes at the end.
constexpr ShakeStep kShake[] = {{130.f, 0.04f}, {-130.f, 0.04f}, {90.f, 0.03f}, {-90.f, 0.03f},
                                {60.f, 0.02f},  {-60.f, 0.01f},  {0.f, 0.01f}};
// Shake and move the tiles: a little quicker; the tiles move and play resumes before the last
// two small moves.
constexpr ShakeStep kShakeAndMove[] = {
    {130.f, 0.04f}, {-130.f, 0.03f}, {90.f, 0.02f}, {-90.f, 0.01f}, {60.f, 0.01f}};
constexpr ShakeStep kShakeAndMoveTail[] = {{-60.f, 0.01f}, {0.f, 0.01f}};

template <size_t N>
float total(const ShakeStep (&steps)[N]) {
    float sum = 0.f;
    for (const ShakeStep& s : steps) sum += s.seconds;
    return sum;
}

}  // namespace

void registerBoard_ImplementContext_Zhendong() {
    BoardFactory::add("Shaky", &createBoardOf<ImplementContext_Zhendong>);
}

ImplementContext_Zhendong* ImplementContext_Zhendong::create(const std::string& gameId) {
    return createBoard<ImplementContext_Zhendong>(gameId);
}

bool ImplementContext_Zhendong::init(const std::string& id) {
    if (!MoveContext::init(id)) return false;
    timeInterval = kFirstShake;
    // The catalogue knows 1 (shake) and 2 (shake and move); a damaged one shakes only.
    moveTiles = modeValue == 2;
    if (modeValue != 1 && modeValue != 2) {
        mv::log("Shaky: value %d is not 1 or 2, shaking without moving tiles", modeValue);
    }
    restY = getPositionY();
    return true;
}

bool ImplementContext_Zhendong::isShaking() const {
    return getActionByTag(kShakeActionTag) != nullptr;
}

float ImplementContext_Zhendong::shakeSeconds() const {
    return moveTiles ? total(kShakeAndMove) + total(kShakeAndMoveTail) : total(kShake);
}

void ImplementContext_Zhendong::doingForTime() {
    if (gameState != GAME_STATE_PLAYING) return;
    // A shake never starts from anywhere but rest.
    stopActionByTag(kShakeActionTag);
    setPositionY(restY);
    pausePlay();

    const float x = getPositionX();
    // Calm motion shakes the board by a quarter of the height, in the same time.
    const float scale = access_options::shakeScale();
    std::vector<mv::FiniteTimeAction*> steps;
    const auto addMoves = [&](const ShakeStep* begin, const ShakeStep* end) {
        for (const ShakeStep* s = begin; s != end; ++s) {
            steps.push_back(mv::MoveTo::create(s->seconds, mv::Vec2(x, restY + s->offset * scale)));
        }
    };
    if (moveTiles) {
        addMoves(std::begin(kShakeAndMove), std::end(kShakeAndMove));
        steps.push_back(mv::CallFunc::create([this] {
            shakyPos();
            resumePlay();
        }));
        addMoves(std::begin(kShakeAndMoveTail), std::end(kShakeAndMoveTail));
    } else {
        addMoves(std::begin(kShake), std::end(kShake));
        steps.push_back(mv::CallFunc::create([this] { resumePlay(); }));
    }
    mv::Action* shake = mv::Sequence::createFromList(steps);
    shake->setTag(kShakeActionTag);
    runAction(shake);

    // Drawn now, not at the end of the shake.
    timeInterval = static_cast<float>(
        common_function::instance()->randomFrom(kShortestInterval, kLongestInterval));
}

void ImplementContext_Zhendong::shakyPos() {
    const int columns = static_cast<int>(gridSize.width);
    if (columns < 2) return;
    for (int row = 1; row <= getRowCount(); ++row) {
        const TileList& tiles = tilesOfRow(row);
        const BlockSprite* waiting = nullptr;
        for (const BlockSprite* tile : tiles) {
            if (tile->canTap() && !tile->isTaped()) {
                waiting = tile;
                break;
            }
        }
        if (!waiting) continue;
        // Never the column it is in: 1 to columns - 1 columns further, wrapping round.
        const int step = common_function::instance()->randomFrom(1, columns - 1);
        const int column = (waiting->getX() - 1 + step) % columns + 1;
        for (BlockSprite* tile : tiles) {
            if (tile->getX() == column) {
                tile->reset(true, getNextColor());
            } else {
                tile->reset(false, tile_colors::kWhite);
            }
        }
    }
}

void ImplementContext_Zhendong::dogingForHint() {
    if (hud) hud->showHint(GameController::getInstance()->getTidForKey("tip_shaky"));
}
