#include "board/KeyfallContext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "board/BlockSprite.h"
#include "board/GhostMarker.h"
#include "board/TileColors.h"
#include "board/UI_Game.h"
#include "controller/AccessOptions.h"
#include "controller/GameController.h"
#include "controller/GameGhost.h"
#include "controller/GameReplay.h"
#include "controller/common_function.h"
#include "engine/action/Actions.h"
#include "engine/event/Touch.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/event/TouchListener.h"
#include "engine/platform/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "framework/UIManage.h"

namespace {

// The tiles' layer. The board's rows fill the design area exactly; a screen of another shape
// shows the sky beyond it, and the tiles waiting above or gone below stay out of sight there.
class BoardArea : public mv::Layer {
public:
    static BoardArea* create() { return createWith(new BoardArea()); }
    void visit(mv::Renderer& renderer, const mv::AffineTransform& parentToWorld) override {
        mv::Director* director = mv::Director::getInstance();
        const mv::Rect area(mv::Vec2(), director->getVisibleSize());
        if (director->getViewRect() == area) {
            mv::Layer::visit(renderer, parentToWorld);
            return;
        }
        renderer.pushClip(area);
        mv::Layer::visit(renderer, parentToWorld);
        renderer.popClip();
    }
};

// Seconds between the end of a game and what follows it: a failure waits a little longer, so the
// player sees what went wrong before the dialog comes up.
constexpr float kOverDelay = 1.0f;
constexpr float kFailDelay = 1.3f;

// Both ways of continuing (tokens and the video) have been used up.
constexpr int kContinuesUsedUp = 3;

GameController* controller() {
    return GameController::getInstance();
}

// Holds or lets go a node and everything below it: updates, timers, actions and touch
// listeners of a paused node stand still.
void pauseTree(mv::Node* node, bool pause) {
    if (!node) return;
    if (pause) {
        node->pause();
    } else {
        node->resume();
    }
    for (mv::Node* child : node->getChildren()) pauseTree(child, pause);
}

long long frameNow() {
    return static_cast<long long>(mv::Director::getInstance()->getTotalFrames());
}

}  // namespace

// The listener's callbacks capture this, so they must leave the dispatcher before the board is
// gone.
KeyfallContext::~KeyfallContext() {
    mv::Director::getInstance()->getTouchDispatcher()->removeListenersForNode(this);
}

bool KeyfallContext::init(const std::string& id) {
    if (!GameContext::init()) return false;

    gameId = id;
    mv::json::Document record;
    controller()->getGameData(gameId, record);
    modeRecord.SetNull();
    mv::json::deepCopy(modeRecord, record, modeRecord.GetAllocator());

    lastColumn = 2;
    colorIndex = 1;
    modeValue = mv::json::getInt(modeRecord, "value");
    modeType = mv::json::getString(modeRecord, "mode");

    setGrid(4, 4);

    currentRow = 2;
    bottomRow = 1;
    timer = 0.f;
    timeInterval = 0.f;
    hintReady = true;
    cueTickReady = true;
    colourSafe = access_options::colourSafe();
    colourCues = access_options::colourCues();
    cueTicks = access_options::cueTicks();

    blockLayer = BoardArea::create();
    if (!blockLayer) return false;
    addChild(blockLayer);

    mv::MultiTouchListener* listener = mv::MultiTouchListener::create();
    listener->onTouchesBegan = [this](const std::vector<mv::Touch*>& t, mv::TouchEvent* e) {
        // The board is the design area: a finger on the screen beyond it (a tall phone's top or
        // bottom) touches no tile.
        const mv::Director* director = mv::Director::getInstance();
        const mv::Rect area(mv::Vec2(), director->getVisibleSize());
        if (director->getViewRect() == area) {
            onTouchesBegan(t, e);
            return;
        }
        std::vector<mv::Touch*> onBoard;
        for (mv::Touch* touch : t) {
            if (area.containsPoint(touch->getLocation())) onBoard.push_back(touch);
        }
        if (!onBoard.empty()) onTouchesBegan(onBoard, e);
    };
    listener->onTouchesMoved = [this](const std::vector<mv::Touch*>& t, mv::TouchEvent* e) {
        onTouchesMoved(t, e);
    };
    listener->onTouchesEnded = [this](const std::vector<mv::Touch*>& t, mv::TouchEvent* e) {
        onTouchesEnded(t, e);
    };
    listener->onTouchesCancelled = [this](const std::vector<mv::Touch*>& t, mv::TouchEvent* e) {
        onTouchesCancelled(t, e);
    };
    mv::Director::getInstance()->getTouchDispatcher()->addListenerWithSceneGraphPriority(listener,
                                                                                         this);
    return true;
}

void KeyfallContext::setGrid(int columns, int rows) {
    gridSize = mv::Size(static_cast<float>(columns > 0 ? columns : 1),
                        static_cast<float>(rows > 0 ? rows : 1));
    const mv::Size window = mv::Director::getInstance()->getVisibleSize();
    tileSize = mv::Size(window.width / gridSize.width, window.height / gridSize.height);
}

int KeyfallContext::getRowCount() const {
    return static_cast<int>(gridSize.height) + kRowsAboveScreen;
}

// ---- tiles and rows ----

void KeyfallContext::addBlock() {
    for (BlockSprite* tile : blocks) tile->removeFromParent();
    blocks.clear();
    rowTable.assign(static_cast<size_t>(getRowCount()) + 1, TileList());
    const int columns = static_cast<int>(gridSize.width);
    recycledRow.clear();
    recycledRow.reserve(static_cast<size_t>(std::max(columns, 1)));
    for (int row = 1; row <= getRowCount(); ++row) {
        for (int column = 1; column <= columns; ++column) {
            BlockSprite* tile = BlockSprite::createWithColor(false, tile_colors::kWhite, tileSize);
            if (!tile) continue;
            if (colourSafe) tile->setErrorColor(tile_colors::kSafeErrorColor);
            tile->setPosition((column - 1) * tileSize.width, (row - 1) * tileSize.height);
            tile->setX(column);
            tile->setY(row);
            blockLayer->addChild(tile);
            blocks.push_back(tile);
            rowTable[static_cast<size_t>(row)].push_back(tile);
        }
    }
}

// Returns the shared empty list for row 0, negative rows, rows past the end and any row before
// addBlock(). The reference points into rowTable, so it must not be kept across another
// addBlock().
const KeyfallContext::TileList& KeyfallContext::tilesOfRow(int row) const {
    static const TileList kNone;
    if (row <= 0 || static_cast<size_t>(row) >= rowTable.size()) return kNone;
    return rowTable[static_cast<size_t>(row)];
}

// Appends to out without clearing it, so several rows can be gathered in one list.
void KeyfallContext::blocksWithRow(int row, TileList& out) const {
    const TileList& tiles = tilesOfRow(row);
    out.insert(out.end(), tiles.begin(), tiles.end());
}

void KeyfallContext::firstBlocks(TileList& out) const {
    blocksWithRow(bottomRow, out);
}

// A dark tile that needs several taps blocks its row until the last one has arrived. A row of
// light tiles passes, and so does an empty row.
bool KeyfallContext::canPass(const TileList& row) const {
    for (const BlockSprite* tile : row) {
        if (tile->canTap() && !tile->isTaped()) return false;
    }
    return true;
}

// Moves on by one row at most per call, even if the following row is cleared too.
void KeyfallContext::nextRow() {
    if (canPass(tilesOfRow(currentRow))) currentRow = nextIndex(currentRow, 1);
}

void KeyfallContext::resetRow(int row) {
    // resetRow() takes a list it may change, so it gets a copy: the tiles are shared, but rowTable
    // keeps its own order and contents.
    TileList tiles = tilesOfRow(row);
    resetRow(tiles);
}

void KeyfallContext::resetRow(TileList& row) {
    // Drawn once per row, before the loop, because each call also stores the column as the one the
    // next row must avoid.
    const int column = nextIndex();
    for (BlockSprite* tile : row) {
        if (tile->getX() == column) {
            tile->reset(true, getNextColor());
        } else {
            tile->reset(false, tile_colors::kWhite);
        }
    }
}

// Restores only x, from the tile's fixed column; y is left alone so that scrolled rows stay at
// their height.
void KeyfallContext::placeColumns(const TileList& row) const {
    for (BlockSprite* tile : row) tile->setPositionX((tile->getX() - 1) * tileSize.width);
}

void KeyfallContext::resetAllBlocks() {
    for (int row = 2; row <= getRowCount(); ++row) {
        TileList tiles = tilesOfRow(row);
        placeColumns(tiles);
        if (row == currentRow) {
            // The start row always follows the plain rule, whatever a mode does with its rows.
            KeyfallContext::resetRow(tiles);
        } else {
            resetRow(tiles);
        }
    }
}

int KeyfallContext::nextIndex() {
    // Any column but the last one, each as likely; counted rather than listed, as this runs
    // for every new row.
    const int width = static_cast<int>(gridSize.width);
    int free = 0;
    for (int c = 1; c <= width; ++c) {
        if (c != lastColumn) ++free;
    }
    // With one column the starting value 2 still leaves column 1 free on the first call; from then
    // on column 1 is the last one and is simply repeated.
    if (free == 0) return lastColumn;  // a one-column board has nowhere else to go
    int pick = common_function::instance()->randomFrom(0, free - 1);
    for (int c = 1; c <= width; ++c) {
        if (c == lastColumn) continue;
        // Counts down over the allowed columns. With four columns, lastColumn 2 and pick 1, column
        // 1 lowers pick to 0, column 2 is skipped and column 3 is taken.
        if (pick-- == 0) {
            lastColumn = c;
            break;
        }
    }
    return lastColumn;
}

// Steps b rows from a, wrapping within 1 to the row count. With 6 rows, (6, 1) gives 1, while (1,
// -1) and (1, 5) both reach 0 and become 6. The correction adds the row count once, which is
// enough because the remainder is always greater than -rows.
int KeyfallContext::nextIndex(int a, int b) const {
    const int rows = getRowCount();
    int id = (a + b) % rows;
    if (id <= 0) id += rows;
    return id;
}

mv::Color4F KeyfallContext::getNextColor() {
    if (modeType == "Variable_speed" && modeValue == 2) {
        return tile_colors::palette(
            colourSafe)[common_function::instance()->randomFrom(0, tile_colors::kPaletteSize - 1)];
    }
    GameController* gc = controller();
    // The colour-safe tiles stand in for the chosen theme while the choice is on.
    const mv::Color4F color = colourSafe ? tile_colors::safeThemeColor(colorIndex)
                                         : gc->getColor(gc->selectedColor(), colorIndex);
    colorIndex += 1;
    if (colorIndex > 5) colorIndex = 1;
    return color;
}

// ---- positions ----

mv::Vec2 KeyfallContext::worldOrigin(const BlockSprite* tile) const {
    return blockLayer->convertToWorldSpace(tile->getPosition());
}

// Normalises to 0 up to 360 first, so 540 and -180 both count as a half turn. The small tolerance
// absorbs rounding in the angle.
bool KeyfallContext::isUpsideDown(float degrees) {
    float angle = std::fmod(degrees, 360.f);
    if (angle < 0.f) angle += 360.f;
    return std::fabs(angle - 180.f) < 0.01f;
}

bool KeyfallContext::isBoardUpsideDown() const {
    return isUpsideDown(getRotation());
}

bool KeyfallContext::isBlockLayerUpsideDown() const {
    return isUpsideDown(blockLayer->getRotation());
}

bool KeyfallContext::isTileUpsideDown() const {
    return isUpsideDown(getRotation() + blockLayer->getRotation());
}

mv::Vec2 KeyfallContext::startLabelPosition(const BlockSprite* tile) const {
    return startLabelPosition(tile, isTileUpsideDown());
}

mv::Vec2 KeyfallContext::startLabelPosition(const BlockSprite* tile, bool upsideDown) const {
    const mv::Vec2 half(tileSize.width / 2, tileSize.height / 2);
    const mv::Vec2 origin = worldOrigin(tile);
    // The tile's origin is its bottom-left corner in its own terms. After a half turn the tile
    // extends left and down from that point on screen, so its centre lies at minus half a tile
    // instead of plus.
    return upsideDown ? origin - half : origin + half;
}

// Picks, within the restart column, the tile whose origin is nearest to the middle of the band.
// With tiles 100 high and origins at 60 and 160, the distances to 100 are 40 and 60, so the first
// wins. On a tie the tile created earlier stays; null means that no tile has that column.
BlockSprite* KeyfallContext::findRestartTile(bool upsideDown) const {
    const float th = tileSize.height;
    const float windowHeight = mv::Director::getInstance()->getVisibleSize().height;
    // The middle of the band: one tile height above the bottom edge, or below the top edge.
    const float middle = upsideDown ? windowHeight - th : th;
    const int column = restartColumn();
    // Measured in the board's own coordinates (through the block layer only): a board turned or
    // shaken as a whole restarts on the same tile as one at rest.
    const mv::AffineTransform toBoard = blockLayer->getNodeToParentTransform();
    BlockSprite* best = nullptr;
    float bestDistance = 0.f;
    for (BlockSprite* tile : blocks) {
        if (tile->getX() != column) continue;
        const float distance = std::fabs(toBoard.apply(tile->getPosition()).y - middle);
        if (!best || distance < bestDistance) {
            best = tile;
            bestDistance = distance;
        }
    }
    return best;
}

bool KeyfallContext::isStartTileAt(const mv::Vec2& worldPoint) const {
    if (gameState != GAME_STATE_READY) return false;
    const mv::Vec2 point = blockLayer->convertToNodeSpace(worldPoint);
    for (const BlockSprite* tile : tilesOfRow(currentRow)) {
        if (!tile->canTap() || tile->isTaped()) continue;
        if (mv::Rect(tile->getPosition(), tileSize).containsPoint(point)) return true;
    }
    return false;
}

void KeyfallContext::showStartOn(const BlockSprite* tile, bool upsideDown) {
    // Set even without a HUD, since touchDarkTile() accepts only this row while the game is ready.
    currentRow = tile->getY();
    if (hud) {
        hud->setStartLabelPos(startLabelPosition(tile, upsideDown));
        hud->startGame(true);
    }
}

// ---- game flow ----

void KeyfallContext::readyGame() {
    addBlock();
    resetAllBlocks();

    mv::Node* parent = getParent();
    UI_Base* screen =
        UIManage::getInstance()->showUIToParent(GAME_UI_GAME, parent ? parent : this, true);
    hud = dynamic_cast<UI_Game*>(screen);

    for (BlockSprite* tile : tilesOfRow(currentRow)) {
        if (!tile->canTap()) continue;
        if (hud) {
            hud->setStartLabelPos(startLabelPosition(tile));
            hud->startGame(true);
        }
        break;
    }
    gameState = GAME_STATE_READY;
    showScoreBeforePlay();
    addGhost();
}

void KeyfallContext::addGhost() {
    const ghost::Run& run = ghost::current();
    if (!ghost::showsFor(gameId) || run.gameType != modeType || getChildByName(GhostMarker::kName))
        return;
    if (GhostMarker* marker = GhostMarker::create(run)) {
        addChild(marker, GhostMarker::kZOrder);
        marker->follow();
    }
}

void KeyfallContext::startGame() {
    gameState = GAME_STATE_PLAYING;
    endReason = EndReason::None;
    lastMistake = EndReason::None;
    scheduleUpdate();
    if (hud) hud->startGame(false);
}

void KeyfallContext::gameOver(GAME_RESULT result) {
    // One end per game: a second end while the first one's follow-up is pending would record
    // the game twice.
    if (gameState == GAME_STATE_OVER) return;
    gameState = GAME_STATE_OVER;
    continueOffered = false;
    gameResult = result;
    endReason = reasonForEnd(result);
    unscheduleUpdate();
    if (hud && endReason != EndReason::None) hud->showEndReason(endReason);
    const float delay = result == GAME_RESULT_FAIL ? kFailDelay : kOverDelay;
    runAction(
        mv::Sequence::create(mv::DelayTime::create(delay),
                             mv::CallFunc::create([this, result] { afterGameOver(result); })));
}

KeyfallContext::EndReason KeyfallContext::reasonForEnd(GAME_RESULT result) const {
    if (result == GAME_RESULT_SUCCESS) return EndReason::None;
    if (lastMistakeFrame == frameNow() && lastMistake != EndReason::None) return lastMistake;
    if (inTimedEvent) return EndReason::TimeUp;
    return EndReason::Other;
}

void KeyfallContext::noteMistake(EndReason reason) {
    lastMistake = reason;
    lastMistakeFrame = frameNow();
}

bool KeyfallContext::canHold() const {
    if (held) return false;
    return gameState == GAME_STATE_READY || gameState == GAME_STATE_PLAYING ||
           gameState == GAME_STATE_PAUSE;
}

void KeyfallContext::holdPlay() {
    if (held) return;
    held = true;
    heldWhileMoving = gameState != GAME_STATE_READY;
    pauseTree(this, true);
    pauseTree(hud, true);
}

void KeyfallContext::releasePlay() {
    if (!held) return;
    held = false;
    pauseTree(this, false);
    pauseTree(hud, false);
}

void KeyfallContext::afterGameOver(GAME_RESULT result) {
    // The dialog or the result page says the rest.
    if (hud) hud->hideEndReason();
    switch (result) {
        case GAME_RESULT_SUCCESS:
        case GAME_RESULT_END:
            controller()->gameOver();
            break;
        case GAME_RESULT_FAIL:
            if (controller()->canContinue() != kContinuesUsedUp) {
                continueOffered = true;
                UIManage::getInstance()->showUI(GAME_UI_OVER_DIALOG, true);
            } else {
                controller()->gameOver();
            }
            break;
        default:
            break;
    }
}

BlockSprite* KeyfallContext::rebuildAroundStart() {
    // The band is found in the board's own coordinates, which turn only with the block layer;
    // the label goes where the tile shows on screen.
    BlockSprite* start = findRestartTile(isBlockLayerUpsideDown());
    if (!start) return nullptr;
    showStartOn(start, isTileUpsideDown());
    const float startHeight = start->getPositionY();

    for (int row = 1; row <= getRowCount(); ++row) {
        TileList tiles = tilesOfRow(row);
        placeColumns(tiles);
        if (row == currentRow) {
            resetRestartRow(tiles);
        } else if (!tiles.empty() && tiles.front()->getPositionY() > startHeight) {
            resetRow(tiles);
        } else {
            resetRowBelowStart(tiles);
        }
    }
    // Nothing waits to be tapped below the start row, whatever a mode laid out there (compared
    // on the tiles' own y, the start tile's included, so no rounding between spaces can leave
    // one behind).
    clearTapsBelow(startHeight);
    return start;
}

void KeyfallContext::resetRestartRow(const TileList& row) {
    for (BlockSprite* tile : row) {
        if (isRestartDark(tile)) {
            tile->reset(true, restartColor());
        } else {
            tile->reset(false, tile_colors::kWhite);
        }
    }
}

bool KeyfallContext::isRestartDark(const BlockSprite* tile) const {
    return tile->getX() == restartColumn();
}

// Rows under the start get no dark tile, so canPass() holds for them at once and nothing below the
// start is left to tap.
void KeyfallContext::resetRowBelowStart(TileList& row) {
    for (BlockSprite* tile : row) tile->reset(false, tile_colors::kWhite);
}

// Clears each dark tile whose origin is strictly below y in block-layer coordinates, whether
// tapped or not; one exactly at y is kept.
void KeyfallContext::clearTapsBelow(float y) {
    for (BlockSprite* tile : blocks) {
        if (tile->canTap() && tile->getPositionY() < y) tile->reset(false, tile_colors::kWhite);
    }
}

void KeyfallContext::continueGame() {
    if (!continueOffered) return;
    continueOffered = false;
    beforeRestart();
    if (!rebuildAroundStart()) return;
    restartMotion();
    afterRestart();
    GameContext::continueGame();
}

float KeyfallContext::getScore() const {
    return static_cast<float>(tapCount);
}

std::string KeyfallContext::getScoreStr() const {
    char text[32];
    snprintf(text, sizeof text, "%d", tapCount);
    return text;
}

int KeyfallContext::getTapCount() const {
    return tapCount;
}

// ---- taps and touches ----

void KeyfallContext::tap(BlockSprite* tile) {
    if (tile->canTap()) {
        tapCount += 1;
        // The run's progress, for a ghost that races it later.
        replay::noteCorrectTap(ghost::playMilliseconds(playSeconds), gameState == GAME_STATE_READY);
        controller()->playPianoSount();
        tile->beTaped(false, tile->getBlockColor());
    } else {
        noteMistake(EndReason::WrongTile);
        controller()->playSountForError();
        tile->beTaped(true, tile->getBlockColor());
        endOnWrongTile();
    }
}

void KeyfallContext::endOnWrongTile() {
    const GAME_RESULT result = wrongTileResult();
    if (result != GAME_RESULT_NONE) gameOver(result);
}

bool KeyfallContext::touchDarkTile(const mv::Vec2& point) {
    const int rows = getRowCount();
    for (int k = 0; k < rows; ++k) {
        const TileList& row = tilesOfRow(nextIndex(bottomRow, k));
        if (canPass(row)) continue;
        for (BlockSprite* tile : row) {
            if (gameState == GAME_STATE_READY && tile->getY() != currentRow) continue;
            if (!tile->canTap() || tile->isTaped()) continue;
            // A generous target: the tile grown by half a tile on every side.
            const mv::Rect area(
                tile->getPosition() - mv::Vec2(tileSize.width / 2, tileSize.height / 2),
                tileSize * 2.f);
            if (area.containsPoint(point)) {
                tap(tile);
                return true;
            }
        }
    }
    return false;
}

void KeyfallContext::touchLightTile(const mv::Vec2& point) {
    for (BlockSprite* tile : blocks) {
        // Dark tiles are skipped even when already cleared, so tapping one again is no error. A
        // light tile counts as wrong once, until reset() clears its mark.
        if (tile->canTap() || tile->isTapedError()) continue;
        if (mv::Rect(tile->getPosition(), tileSize).containsPoint(point)) {
            tap(tile);
            return;
        }
    }
}

void KeyfallContext::onTouchesBegan(const std::vector<mv::Touch*>& touches, mv::TouchEvent*) {
    for (mv::Touch* touch : touches) {
        // Checked per touch: once one finger has ended the game the others count for nothing.
        if (gameState == GAME_STATE_OVER || gameState == GAME_STATE_PAUSE) return;
        // Tile positions are in the block layer's space, so converting the touch once covers both
        // scrolling and rotation.
        const mv::Vec2 point = blockLayer->convertToNodeSpace(touch->getLocation());
        if (touchDarkTile(point)) {
            // The start tile starts the game, unless the tap itself just ended or paused it.
            if (gameState == GAME_STATE_READY) startGame();
        } else if (gameState != GAME_STATE_READY) {
            // Reached only when no dark tile took the touch. While the game is ready a miss is
            // ignored.
            touchLightTile(point);
        }
    }
}

// ---- frame update and timer ----

void KeyfallContext::update(float dt) {
    if (gameState != GAME_STATE_PLAYING) return;
    playSeconds += static_cast<double>(dt);
    checkTime(dt);
    checkUI();
}

void KeyfallContext::checkTime(float dt) {
    timer += dt;
    if (timer > timeInterval - kHintLead && timeInterval != 0.f && hintReady) {
        hintReady = false;
        dogingForHint();
    }
    if (timer > timeInterval - kCueTickLead && timeInterval != 0.f && cueTickReady) {
        cueTickReady = false;
        if (cueTicks && warnsWithTick()) controller()->playCueTick();
    }
    if (timer > timeInterval && timeInterval != 0.f) {
        inTimedEvent = true;
        doingForTime();
        inTimedEvent = false;
        // An event that ended the game leaves the clock where it stopped, so the screen shows
        // the time as it ran out rather than a fresh period.
        if (gameState == GAME_STATE_OVER) return;
        timer = 0.f;
        hintReady = true;
        cueTickReady = true;
    }
}

// Does nothing here, as does dogingForHint(); checkTime() still restarts the period after calling
// it.
void KeyfallContext::doingForTime() {}

void KeyfallContext::dogingForHint() {}

// Runs after checkTime() in the same frame, so the score is refreshed even on the frame in which
// the timer ends the game.
void KeyfallContext::checkUI() {
    if (hud) hud->setScoreForInt(tapCount);
}
