#include "modes/ImplementContext_Shift.h"

#include "board/BlockSprite.h"
#include "board/BoardFactory.h"
#include "engine/action/Actions.h"
#include "engine/platform/Director.h"

void registerBoard_ImplementContext_Shift() {
    BoardFactory::add("Shift", &createBoardOf<ImplementContext_Shift>);
}

ImplementContext_Shift* ImplementContext_Shift::create(const std::string& gameId) {
    return createBoard<ImplementContext_Shift>(gameId);
}

bool ImplementContext_Shift::init(const std::string& id) {
    if (!MoveContext::init(id)) return false;
    timeInterval = kShiftInterval;
    shiftPending = false;
    return true;
}

void ImplementContext_Shift::resetRow(TileList& row) {
    // A recycled tile that slid last time goes back among the others.
    for (BlockSprite* tile : row) tile->setLocalZOrder(0);
    MoveContext::resetRow(row);
    if (!shiftPending) return;
    // A row without an untapped dark tile leaves the request pending for the next row.
    for (BlockSprite* tile : row) {
        if (tile->canTap() && !tile->isTaped()) {
            startSliding(tile);
            shiftPending = false;
            return;
        }
    }
}

void ImplementContext_Shift::startSliding(BlockSprite* tile) {
    const float width = mv::Director::getInstance()->getVisibleSize().width;
    const float y = tile->getPositionY();
    // Speed 30 gives 1 s per slide and speed 60 gives 0.5 s. The speed is read once, so a running
    // slide keeps its pace when the board speeds up.
    const float seconds = speed > 0.f ? kSlideDistanceFactor / speed : kSlideDistanceFactor;
    const mv::Vec2 left(0.f, y);
    const mv::Vec2 right(width - tileSize.width, y);
    // From the left half to the right first, from the right half to the left.
    const bool leftHalf = tile->getX() <= 2;
    // A tile starting between the two ends covers less ground in its first slide yet takes the
    // same time, so it moves slower until its first turn.
    mv::Action* slide = mv::RepeatForever::create(
        mv::Sequence::create(mv::MoveTo::create(seconds, leftHalf ? right : left),
                             mv::MoveTo::create(seconds, leftHalf ? left : right)));
    slide->setTag(kMoveActionTag);
    tile->runAction(slide);
    tile->setLocalZOrder(kSlidingZOrder);
}

void ImplementContext_Shift::doingForTime() {
    // A flag, not a count: two intervals without a new row still yield one sliding tile.
    shiftPending = true;
}

void ImplementContext_Shift::beforeRestart() {
    // The continue lays rows out again and stops every tile's actions: none slides any more.
    for (BlockSprite* tile : getBlocks()) tile->setLocalZOrder(0);
}
