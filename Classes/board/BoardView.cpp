/*
 * Copies the state of a running board into plain values, from the general to the particular. What
 * every GameContext can tell comes first; a dynamic_cast to KeyfallContext then opens the clock,
 * rows, block layer, ghost and tiles, and another to MoveContext adds the speed. A part the board
 * does not have keeps the defaults of BoardView.
 */
#include "board/BoardView.h"

#include "board/BlockSprite.h"
#include "board/GhostMarker.h"
#include "board/KeyfallContext.h"
#include "board/MoveContext.h"
#include "board/PlayLayer.h"
#include "board/UI_Game.h"
#include "controller/GameController.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

const char* endReasonName(KeyfallContext::EndReason reason) {
    switch (reason) {
        case KeyfallContext::EndReason::TimeUp:
            return "time_up";
        case KeyfallContext::EndReason::WrongTile:
            return "wrong_tile";
        case KeyfallContext::EndReason::MissedTile:
            return "missed_tile";
        case KeyfallContext::EndReason::Other:
            return "other";
        case KeyfallContext::EndReason::None:
            // Leaves the switch for the empty string below, so a game without an end reason reads
            // as "".
            break;
    }
    return "";
}

BoardView describeBoard() {
    PlayLayer* layer = GameController::getInstance()->getCurrentPlayLayer();
    return describeBoard(layer ? layer->getContext() : nullptr);
}

BoardView describeBoard(const GameContext* board) {
    BoardView view;
    if (!board) return view;
    view.present = true;
    view.state = board->getGameState();
    view.result = board->getGameResult();
    view.score = board->getScore();
    view.scoreText = board->getScoreStr();
    view.tapCount = board->getTapCount();
    view.boardRotation = board->getRotation();

    const auto* keyfall = dynamic_cast<const KeyfallContext*>(board);
    // A board of another kind is still reported as present, with its state and score but no tiles.
    if (!keyfall) return view;
    view.timer = keyfall->getTimer();
    view.timeInterval = keyfall->getTimeInterval();
    view.currentRow = keyfall->getCurrentRow();
    view.bottomRow = keyfall->getBottomRow();
    view.paused = keyfall->isHeld();
    view.counting = keyfall->getHud() && keyfall->getHud()->isCounting();
    view.endReason = endReasonName(keyfall->getEndReason());
    view.grid = keyfall->getGridSize();
    view.tile = keyfall->getTileSize();
    if (const mv::Layer* blocks = keyfall->getBlockLayer()) {
        view.layerX = blocks->getPositionX();
        view.layerY = blocks->getPositionY();
        view.layerRotation = blocks->getRotation();
    }
    if (const auto* marker =
            dynamic_cast<const GhostMarker*>(keyfall->getChildByName(GhostMarker::kName))) {
        // Worked out afresh, since the marker refreshes its own place only when it is visited for
        // drawing. With 12 taps in the best run by now and 9 by the player, rowsAhead is 3.
        const GhostMarker::Place place = GhostMarker::placeOn(*keyfall, marker->getRun());
        view.hasGhost = true;
        view.ghostTaps = place.taps;
        view.ghostRowsAhead = place.rowsAhead;
        view.ghostY = place.y;
        view.ghostPinned = place.pinned;
    }
    if (const auto* moving = dynamic_cast<const MoveContext*>(board)) {
        view.hasSpeed = true;
        view.speed = moving->getSpeed();
        view.rowsPassed = moving->getRowsPassed();
    }
    for (const BlockSprite* tile : keyfall->getBlocks()) {
        TileView t;
        t.column = tile->getX();
        t.row = tile->getY();
        t.dark = tile->canTap();
        t.tapped = tile->isTaped();
        t.error = tile->isTapedError();
        t.needed = tile->getTapsRequired();
        t.received = tile->getTapsReceived();
        t.drag = tile->isCheckDrag();
        t.color = tile->getBlockColor();
        // The frame name outlives the picture: a tap that leaves more to come fades the image and
        // hides it, while the name stays until reset(). Hence the visibility test; during the fade
        // the image still counts as shown.
        if (tile->getImage() && tile->getImage()->isVisible()) t.image = tile->getImageFrameName();
        if (const auto* note = dynamic_cast<const mv::Label*>(tile->getChildByName("note_name"))) {
            if (note->isVisible()) t.note = note->getString();
        }
        t.mark = tile->getMarkFrameName();
        const mv::Size& size = tile->getBlockSize();
        // Goes through the transforms of all the tile's parents, so the rectangle follows both the
        // scrolling layer and a turned board.
        t.rect = tile->getNodeToWorldTransform().apply(mv::Rect(0.f, 0.f, size.width, size.height));
        const mv::AffineTransform toBoard = keyfall->getBlockLayer()->getNodeToParentTransform();
        // Stops at the block layer's parent, which keeps the board's own rotation out. In an
        // unturned, unscaled layer with its origin at y = -100, a tile at y = 552 gives 452.
        t.boardY = toBoard.apply(tile->getPosition()).y;
        view.tiles.push_back(t);
    }
    return view;
}
