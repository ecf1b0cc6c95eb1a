/*
 * Scrolls a board that can be turned upside down and carries out its turns. An animated turn
 * pauses play, runs as one tagged action on the whole node and finishes in endTurn, which takes
 * the direction from the rotation reached and resumes play. Scrolling moves blockLayer inside that
 * node, so it needs no case for the rotation.
 */
#include "modes/TurningContext.h"

#include "controller/AccessOptions.h"
#include "controller/GameController.h"
#include "engine/action/Actions.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Layer.h"

void TurningContext::checkMove() {
    blockLayer->setPositionY(blockLayer->getPositionY() - speed);
    const int rows = getRowCount();
    // One move can take more than one row out, so recycling repeats until recycleBottomRow returns
    // false; the row count caps it at one pass over the board.
    for (int i = 0; i < rows; ++i) {
        if (!recycleBottomRow()) break;
    }
}

void TurningContext::drag() {
    gameOver(GAME_RESULT_FAIL);
    GameController::getInstance()->playSountForError();
    // Up one row in the board's own coordinates, whichever way the board is turned.
    const mv::Vec2 back(blockLayer->getPositionX(), blockLayer->getPositionY() + tileSize.height);
    blockLayer->runAction(mv::Sequence::create(mv::MoveTo::create(kSlideBackSeconds, back),
                                               mv::DelayTime::create(kSlideHoldSeconds)));
}

bool TurningContext::isTurning() const {
    return getActionByTag(kTurnActionTag) != nullptr;
}

void TurningContext::turnNow(float degrees) {
    stopActionByTag(kTurnActionTag);
    setRotation(degrees);
    direction = isTurned() ? 1 : -1;
}

void TurningContext::turnTo(float degrees) {
    if (gameState != GAME_STATE_PLAYING) return;
    stopActionByTag(kTurnActionTag);
    pausePlay();
    mv::Action* turn = nullptr;
    if (access_options::calmMotion()) {
        // Calm motion never spins the board: a veil dims the screen, the board is turned over
        // under it in one step halfway through, and the veil clears; the turn takes as long.
        const float half = kTurnSeconds / 2.f;
        // Stopping the board's action does not stop the veil's own, so a veil left by a turn cut
        // short goes before a new one is added.
        removeChildByName(kVeilName);
        if (mv::ColorLayer* veil = mv::ColorLayer::create(mv::Color4B(0, 0, 0, 255))) {
            veil->setName(kVeilName);
            veil->setOpacity(0);
            veil->setFillsView(true);
            addChild(veil, kVeilZ);
            veil->runAction(mv::Sequence::create(mv::FadeTo::create(half, kVeilOpacity),
                                                 mv::FadeTo::create(half, 0),
                                                 mv::RemoveSelf::create()));
        }
        // With kTurnSeconds at 0.5 the rotation is set at 0.25 s, as the veil reaches its darkest,
        // and endTurn runs at 0.5 s.
        turn = mv::Sequence::create(mv::DelayTime::create(half),
                                    mv::CallFunc::create([this, degrees] { setRotation(degrees); }),
                                    mv::DelayTime::create(half),
                                    mv::CallFunc::create([this] { endTurn(); }));
    } else {
        turn = mv::Sequence::create(mv::RotateTo::create(kTurnSeconds, degrees),
                                    mv::CallFunc::create([this] { endTurn(); }));
    }
    // Both kinds of turn need this tag: isTurning and the stops find them by it.
    turn->setTag(kTurnActionTag);
    runAction(turn);
}

void TurningContext::endTurn() {
    direction = isTurned() ? 1 : -1;
    resumePlay();
}
