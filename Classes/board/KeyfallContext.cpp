#include "board/KeyfallContext.h"

#include <cstdio>

#include "board/BlockSprite.h"
#include "board/UI_Game.h"
#include "controller/GameController.h"
#include "controller/common_function.h"
#include "engine/action/Actions.h"
#include "engine/event/Touch.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/event/TouchListener.h"
#include "engine/platform/Director.h"
#include "engine/scene/Layer.h"
#include "screens/UIManage.h"

namespace {

const mv::Color4F kWhite{1.f, 1.f, 1.f, 1.f};

// Seconds between the end of a game and what follows it: a failure waits a little longer, so the
// player sees what went wrong before the dialog comes up.
constexpr float kOverDelay = 1.0f;
constexpr float kFailDelay = 1.3f;

// Both ways of continuing (tokens and the video) have been used up.
constexpr int kContinuesUsedUp = 3;

// The shared palette of the random-colour modes, 8-bit RGB.
constexpr unsigned char kModePalette[8][3] = {
    {92, 3, 255},  {255, 222, 3}, {255, 80, 134}, {255, 157, 3},
    {139, 255, 3}, {0, 255, 216}, {0, 143, 17},   {202, 25, 253},
};

GameController* controller() { return GameController::getInstance(); }

}  // namespace

KeyfallContext::~KeyfallContext() {
    mv::Director::getInstance()->getTouchDispatcher()->removeListenersForNode(this);
}

bool KeyfallContext::init(const std::string& id) {
    if (!GameContext::init()) return false;

    gameId = id;
    mv::json::Value record;
    controller()->getGameData(gameId, record);
    modeRecord.SetNull();
    mv::json::deepCopy(modeRecord, record, modeRecord.GetAllocator());

    lastColumn = 2;
    colorIndex = 1;
    modeValue = mv::json::getInt(modeRecord, "value");
    modeType = mv::json::getString(modeRecord, "mode");

    gridSize = mv::Size(4.f, 4.f);
    const mv::Size window = mv::Director::getInstance()->getVisibleSize();
    tileSize = mv::Size(window.width / gridSize.width, window.height / gridSize.height);

    currentRow = 2;
    bottomRow = 1;
    timer = 0.f;
    timeInterval = 0.f;
    hintReady = true;

    blockLayer = mv::Layer::create();
    if (!blockLayer) return false;
    addChild(blockLayer);

    mv::MultiTouchListener* listener = mv::MultiTouchListener::create();
    listener->onTouchesBegan = [this](const std::vector<mv::Touch*>& t, mv::TouchEvent* e) {
        onTouchesBegan(t, e);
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
    mv::Director::getInstance()->getTouchDispatcher()->addListenerWithSceneGraphPriority(listener, this);
    return true;
}

int KeyfallContext::getRowCount() const {
    return static_cast<int>(gridSize.height) + kRowsAboveScreen;
}

// ---- tiles and rows ----

void KeyfallContext::addBlock() {
    for (BlockSprite* tile : blocks) tile->removeFromParent();
    blocks.clear();
    const int columns = static_cast<int>(gridSize.width);
    for (int row = 1; row <= getRowCount(); ++row) {
        for (int column = 1; column <= columns; ++column) {
            BlockSprite* tile = BlockSprite::createWithColor(false, kWhite, tileSize);
            if (!tile) continue;
            tile->setPosition((column - 1) * tileSize.width, (row - 1) * tileSize.height);
            tile->setX(column);
            tile->setY(row);
            blockLayer->addChild(tile);
            blocks.push_back(tile);
        }
    }
}

void KeyfallContext::blocksWithRow(int row, TileList& out) const {
    for (BlockSprite* tile : blocks) {
        if (tile->getY() == row) out.push_back(tile);
    }
}

void KeyfallContext::firstBlocks(TileList& out) const { blocksWithRow(bottomRow, out); }

bool KeyfallContext::canPass(const TileList& row) const {
    for (const BlockSprite* tile : row) {
        if (tile->canTap() && !tile->isTaped()) return false;
    }
    return true;
}

void KeyfallContext::nextRow() {
    TileList row;
    blocksWithRow(currentRow, row);
    if (canPass(row)) currentRow = nextIndex(currentRow, 1);
}

void KeyfallContext::resetRow(int row) {
    TileList tiles;
    blocksWithRow(row, tiles);
    resetRow(tiles);
}

void KeyfallContext::resetRow(TileList& row) {
    const int column = nextIndex();
    for (BlockSprite* tile : row) {
        if (tile->getX() == column) {
            tile->reset(true, getNextColor());
        } else {
            tile->reset(false, kWhite);
        }
    }
}

void KeyfallContext::placeColumns(const TileList& row) const {
    for (BlockSprite* tile : row) tile->setPositionX((tile->getX() - 1) * tileSize.width);
}

void KeyfallContext::resetAllBlocks() {
    for (int row = 2; row <= getRowCount(); ++row) {
        TileList tiles;
        blocksWithRow(row, tiles);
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
    std::vector<int> columns;
    for (int c = 1; c <= static_cast<int>(gridSize.width); ++c) {
        if (c != lastColumn) columns.push_back(c);
    }
    if (columns.empty()) return lastColumn;  // a one-column board has nowhere else to go
    const int pick = common_function::instance()->randomFrom(0, static_cast<int>(columns.size()) - 1);
    lastColumn = columns[static_cast<size_t>(pick)];
    return lastColumn;
}

int KeyfallContext::nextIndex(int a, int b) const {
    const int rows = getRowCount();
    int id = (a + b) % rows;
    if (id <= 0) id += rows;
    return id;
}

mv::Color4F KeyfallContext::getNextColor() {
    if (modeType == "Variable_speed" && modeValue == 2) {
        const auto& c = kModePalette[common_function::instance()->randomFrom(0, 7)];
        return mv::Color4F(c[0] / 255.f, c[1] / 255.f, c[2] / 255.f, 1.f);
    }
    GameController* gc = controller();
    const mv::Color4F color = gc->getColor(gc->selectedColor(), colorIndex);
    colorIndex += 1;
    if (colorIndex > 5) colorIndex = 1;
    return color;
}

// ---- positions ----

mv::Vec2 KeyfallContext::worldOrigin(const BlockSprite* tile) const {
    return blockLayer->convertToWorldSpace(tile->getPosition());
}

bool KeyfallContext::isBoardUpsideDown() const { return getRotation() == 180.f; }

mv::Vec2 KeyfallContext::startLabelPosition(const BlockSprite* tile) const {
    const mv::Vec2 half(tileSize.width / 2, tileSize.height / 2);
    const mv::Vec2 origin = worldOrigin(tile);
    return isBoardUpsideDown() ? origin - half : origin + half;
}

// ---- game flow ----

void KeyfallContext::readyGame() {
    addBlock();
    resetAllBlocks();

    mv::Node* parent = getParent();
    UI_Base* screen = UIManage::getInstance()->showUIToParent(GAME_UI_GAME, parent ? parent : this, true);
    hud = dynamic_cast<UI_Game*>(screen);

    TileList row;
    blocksWithRow(currentRow, row);
    for (BlockSprite* tile : row) {
        if (!tile->canTap()) continue;
        if (hud) {
            hud->setStartLabelPos(startLabelPosition(tile));
            hud->startGame(true);
        }
        break;
    }
    gameState = GAME_STATE_READY;
}

void KeyfallContext::startGame() {
    gameState = GAME_STATE_PLAYING;
    scheduleUpdate();
    if (hud) hud->startGame(false);
}

void KeyfallContext::gameOver(GAME_RESULT result) {
    // One end per game: a second end while the first one's follow-up is pending would record
    // the game twice.
    if (gameState == GAME_STATE_OVER) return;
    gameState = GAME_STATE_OVER;
    gameResult = result;
    unscheduleUpdate();
    const float delay = result == GAME_RESULT_FAIL ? kFailDelay : kOverDelay;
    runAction(mv::Sequence::create(mv::DelayTime::create(delay),
                                   mv::CallFunc::create([this, result] { afterGameOver(result); })));
}

void KeyfallContext::afterGameOver(GAME_RESULT result) {
    switch (result) {
    case GAME_RESULT_SUCCESS:
    case GAME_RESULT_END:
        controller()->gameOver();
        break;
    case GAME_RESULT_FAIL:
        if (controller()->canContinue() != kContinuesUsedUp) {
            UIManage::getInstance()->showUI(GAME_UI_OVER_DIALOG, true);
        } else {
            controller()->gameOver();
        }
        break;
    default:
        break;
    }
}

void KeyfallContext::continueGame() {
    const bool upsideDown = isBoardUpsideDown();
    const float lowY = upsideDown ? mv::Director::getInstance()->getVisibleSize().height - 1.5f * tileSize.height
                                  : 0.5f * tileSize.height;
    const float highY = lowY + tileSize.height;
    float startHeight = 0.f;
    for (BlockSprite* tile : blocks) {
        if (tile->getX() != 3) continue;
        const float y = worldOrigin(tile).y;
        if (y < lowY || y > highY) continue;
        currentRow = tile->getY();
        startHeight = tile->getPositionY();
        if (hud) {
            hud->setStartLabelPos(startLabelPosition(tile));
            hud->startGame(true);
        }
        break;
    }

    for (int row = 1; row <= getRowCount(); ++row) {
        TileList tiles;
        blocksWithRow(row, tiles);
        placeColumns(tiles);
        if (row == currentRow) {
            for (BlockSprite* tile : tiles) {
                if (tile->getX() == 3) {
                    tile->reset(true, getNextColor());
                } else {
                    tile->reset(false, kWhite);
                }
            }
        } else if (!tiles.empty() && tiles.front()->getPositionY() > startHeight) {
            resetRow(tiles);
        } else {
            for (BlockSprite* tile : tiles) tile->reset(false, kWhite);
        }
    }
    GameContext::continueGame();
}

float KeyfallContext::getScore() const { return static_cast<float>(tapCount); }

std::string KeyfallContext::getScoreStr() const {
    char text[32];
    snprintf(text, sizeof text, "%d", tapCount);
    return text;
}

int KeyfallContext::getTapCount() const { return tapCount; }

// ---- taps and touches ----

void KeyfallContext::tap(BlockSprite* tile) {
    if (tile->canTap()) {
        tapCount += 1;
        controller()->playPianoSount();
        tile->beTaped(false, tile->getBlockColor());
    } else {
        controller()->playSountForError();
        tile->beTaped(true, tile->getBlockColor());
    }
}

bool KeyfallContext::touchDarkTile(const mv::Vec2& point) {
    const int rows = getRowCount();
    for (int k = 0; k < rows; ++k) {
        TileList row;
        blocksWithRow(nextIndex(bottomRow, k), row);
        if (canPass(row)) continue;
        for (BlockSprite* tile : row) {
            if (gameState == GAME_STATE_READY && tile->getY() != currentRow) continue;
            if (!tile->canTap() || tile->isTaped()) continue;
            // A generous target: the tile grown by half a tile on every side.
            const mv::Rect area(tile->getPosition() - mv::Vec2(tileSize.width / 2, tileSize.height / 2),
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
        const mv::Vec2 point = blockLayer->convertToNodeSpace(touch->getLocation());
        if (touchDarkTile(point)) {
            // The start tile starts the game, unless the tap itself just ended or paused it.
            if (gameState == GAME_STATE_READY) startGame();
        } else if (gameState != GAME_STATE_READY) {
            touchLightTile(point);
        }
    }
}

// ---- frame update and timer ----

void KeyfallContext::update(float dt) {
    if (gameState != GAME_STATE_PLAYING) return;
    checkTime(dt);
    checkUI();
}

void KeyfallContext::checkTime(float dt) {
    timer += dt;
    if (timer > timeInterval - kHintLead && timeInterval != 0.f && hintReady) {
        hintReady = false;
        dogingForHint();
    }
    if (timer > timeInterval && timeInterval != 0.f) {
        doingForTime();
        timer = 0.f;
        hintReady = true;
    }
}

void KeyfallContext::doingForTime() {}

void KeyfallContext::dogingForHint() {}

void KeyfallContext::checkUI() {
    if (hud) hud->setScoreForInt(tapCount);
}
