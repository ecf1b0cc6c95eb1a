#pragma once
// The tile board every mode plays on. It keeps a pool of tiles on its own block layer (the
// visible rows plus three waiting above the screen), numbers the rows as a cycle, decides where
// each new dark tile goes and what colour it gets, maps touches to tiles, counts correct taps,
// runs the game timer with an optional periodic event and a warning before it, and drives the
// in-game screen.
//
// Two boards build on it: the tap-advance board (TapMoveContext), which moves one row per
// completed row, and the scrolling board, which moves on its own. A mode derives from one of
// them and overrides a few of the virtual operations below; when it overrides one, the base
// behaviour runs only if the mode calls it.
//
// Note for modes: resetRow and nextIndex are overloaded. A mode that overrides
// resetRow(std::vector<BlockSprite*>&) should add `using KeyfallContext::resetRow;` to keep the
// row-id form visible.

#include <string>
#include <vector>

#include "board/GameContext.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Json.h"

namespace mv {
class Layer;
class Touch;
class TouchEvent;
}  // namespace mv

class BlockSprite;
class UI_Game;

class KeyfallContext : public GameContext {
public:
    using TileList = std::vector<BlockSprite*>;

    // Why a game ended, as the board tells the player before the dialog or the result.
    enum class EndReason {
        None,        // still playing, or a game won
        TimeUp,      // the clock ran out
        WrongTile,   // a tile that was not to be tapped was tapped
        MissedTile,  // a tile to tap left the screen
        Other,       // any other end a mode has (the candle went out, ...)
    };

    // Rows kept above the visible ones, waiting to scroll in.
    static constexpr int kRowsAboveScreen = 3;
    // Seconds before the periodic event at which the warning fires.
    static constexpr float kHintLead = 1.5f;
    // With cue ticks, the tick sounds this long before the timed event of a mode that warns.
    static constexpr float kCueTickLead = 0.5f;
    // Tag of the block layer's row-advance move, and of a tile's sideways move.
    static constexpr int kMoveActionTag = 1024;

    // ---- virtual operations (the ones modes override) ----
    // Reads the game's catalogue record and builds the geometry; no tiles yet.
    using GameContext::init;
    virtual bool init(const std::string& gameId);
    using GameContext::gameOver;
    // Ends play with a result and, after a short delay, hands over to the controller or to the
    // game-over dialog.
    virtual void gameOver(GAME_RESULT result);
    // Recolours one row as a fresh row: one dark tile in a new column, the others light.
    virtual void resetRow(TileList& row);
    // Lays out every row for a new game (row 1 stays light, currentRow gets the start tile).
    virtual void resetAllBlocks();
    // A tap on a tile: the note and the count for a dark tile; for a light one (a wrong tile)
    // the error sound, its blink, and the end of the game where wrongTileResult() says so.
    virtual void tap(BlockSprite* tile);
    // How a wrong tile ends the game: the result, or GAME_RESULT_NONE where play goes on (base,
    // and the modes that count wrong tiles their own way). The scrolling board answers
    // GAME_RESULT_FAIL, the tap-advance board GAME_RESULT_END.
    virtual GAME_RESULT wrongTileResult() const { return GAME_RESULT_NONE; }
    // The periodic timed event; base does nothing.
    virtual void doingForTime();
    // The warning shortly before the timed event; base does nothing.
    virtual void dogingForHint();
    // Whether the timed event is a sudden change a player must be warned of (a shake, a turn,
    // a flash, a speed jump, a row changing, new targets): with cue ticks a tick sounds just
    // before it. Base: no (a clock running out is no surprise).
    virtual bool warnsWithTick() const { return false; }
    // Per-frame refresh of the in-game screen; base shows the tap count.
    virtual void checkUI();
    // The score before the first tap, in the mode's own form ("0M", "4.20/s", the time left);
    // base: the plain count the screen starts with.
    virtual void showScoreBeforePlay() {}
    // ---- the continue (see continueGame) ----
    // Column of the start tile a continue lays down; base 3.
    virtual int restartColumn() const { return 3; }
    // Whether a tile of the start row a continue lays down is dark; base: the restartColumn()
    // tile.
    virtual bool isRestartDark(const BlockSprite* tile) const;
    // Colour of each dark tile of that start row, asked once per tile; base getNextColor().
    virtual mv::Color4F restartColor() { return getNextColor(); }
    // A row below that start row; base: all light. Whatever it lays down, no tile to tap is left
    // below the start row.
    virtual void resetRowBelowStart(TileList& row);
    // Before the board is laid out again; base nothing.
    virtual void beforeRestart() {}
    // How the board gets moving again once the start tile is tapped; base nothing (the
    // tap-advance board moves with the taps; the scrolling board restarts slowly).
    virtual void restartMotion() {}
    // After the board is laid out again, for the mode's own counters and marks; base nothing.
    virtual void afterRestart() {}
    // Where a key for a lane means to touch: lanes are the screen's columns from the left (a
    // turned board keeps them), and the point, in world coordinates, lies on the tile a player
    // would mean. Base (scrolling boards): of the lane's tiles on screen, the lowest that still
    // needs a tap, else the lowest of them (a wrong tap); while ready, the start row's tile.
    // False when the lane has no tile on screen.
    virtual bool lanePoint(int lane, mv::Vec2& worldPoint) const;
    // The tile a key of a MIDI keyboard that plays the step's note means: the next dark tile,
    // the lowest (in the board's own order) still to tap with any part on screen; while ready,
    // the start row's. Null when there is none. The tap-advance board looks at its current row
    // only.
    virtual const BlockSprite* nextDarkTile() const;
    // Where such a key presses: on nextDarkTile(), where a lane key would. False: nowhere.
    bool nextTilePoint(mv::Vec2& worldPoint) const;
    // Where a key that is no note of the step presses: a light tile of the next dark tile's row,
    // the one farthest from that row's dark tiles, on its side away from them and low in it, so
    // that no dark tile's enlarged target takes the touch. False when the row has no such tile.
    bool missPoint(mv::Vec2& worldPoint) const;

    void readyGame() override;
    void startGame() override;
    // The one continue of every board: taken only while a failed game waits in its game-over
    // dialog (any other call, during play, during the game-over delay, a second one, changes
    // nothing). Then beforeRestart(), the board laid out again around a fresh start tile
    // (rebuildAroundStart), restartMotion(), afterRestart(), and the board waits for its start
    // tile. Boards and modes change it through those hooks, never by overriding it.
    void continueGame() final;
    float getScore() const override;
    std::string getScoreStr() const override;
    int getTapCount() const override;

    void update(float dt) override;
    // Touches: only the ones that begin do anything.
    virtual void onTouchesBegan(const std::vector<mv::Touch*>& touches, mv::TouchEvent* event);
    virtual void onTouchesMoved(const std::vector<mv::Touch*>& touches, mv::TouchEvent* event) {}
    virtual void onTouchesEnded(const std::vector<mv::Touch*>& touches, mv::TouchEvent* event) {}
    virtual void onTouchesCancelled(const std::vector<mv::Touch*>& touches, mv::TouchEvent* event) {
    }

    // ---- operations the boards and modes share ----
    // Builds the tile pool: (visible rows + 3) rows of columns light tiles.
    void addBlock();
    // Appends the tiles of a row, in column order.
    void blocksWithRow(int row, TileList& out) const;
    // The tiles of a row, in column order (empty for an unknown row id).
    const TileList& tilesOfRow(int row) const;
    // The tiles of the bottom row.
    void firstBlocks(TileList& out) const;
    // True unless the row still holds a dark tile that is not cleared.
    bool canPass(const TileList& row) const;
    // Moves currentRow on when its row is complete.
    void nextRow();
    // Collects the row's tiles and runs the virtual resetRow on them.
    void resetRow(int row);
    // Column of the next dark tile: never the column of the previous one.
    int nextIndex();
    // The row id b rows after row a (the ids form a cycle).
    int nextIndex(int a, int b) const;
    // Colour of the next dark tile: the theme's five colours in turn.
    mv::Color4F getNextColor();
    // The timer step: the warning, then the periodic event.
    void checkTime(float dt);

    // ---- the player's pause ----
    // Whether the player may pause now: the board waits for its start tile or is in play (a
    // mode's own pause included), and is not held already.
    bool canHold() const;
    // Holds the board and its in-game screen still: updates, timers, actions and touches stop
    // where they are, so the game's clock stands still. Nothing about the game changes.
    void holdPlay();
    // Lets a held board go on from where it stood.
    void releasePlay();
    bool isHeld() const { return held; }
    // Whether the board was moving when it was held (a game in play rather than one waiting for
    // its first tap): such a game goes on only after a count.
    bool wasMovingWhenHeld() const { return heldWhileMoving; }

    // Why the game ended (None while it goes on, and after a win).
    EndReason getEndReason() const { return endReason; }

    // ---- read access (the in-game screen, the driver, tests) ----
    const std::string& getModeType() const { return modeType; }
    const std::string& getGameId() const { return gameId; }
    const mv::json::Value& getModeRecord() const { return modeRecord; }
    const mv::Size& getGridSize() const { return gridSize; }
    const mv::Size& getTileSize() const { return tileSize; }
    // Rows in the board: visible rows + 3.
    int getRowCount() const;
    mv::Layer* getBlockLayer() const { return blockLayer; }
    const TileList& getBlocks() const { return blocks; }
    int getCurrentRow() const { return currentRow; }
    int getBottomRow() const { return bottomRow; }
    int getModeValue() const { return modeValue; }
    float getTimer() const { return timer; }
    // Seconds the board has been in play (frames while playing; waits for a start tile, level
    // changes, dialogs and pauses do not count): the moment a ghost is compared at.
    double getPlaySeconds() const { return playSeconds; }
    float getTimeInterval() const { return timeInterval; }
    int getTarget() const { return target; }
    // True while a failed game waits in its game-over dialog for a continue.
    bool isContinueOffered() const { return continueOffered; }
    // Whether a point on screen lies on a tile of the start row still to tap, while the board
    // waits for its first tap (at the start, after a continue).
    bool isStartTileAt(const mv::Vec2& worldPoint) const;
    UI_Game* getHud() const { return hud; }

    // Whether an angle in degrees (179.9999, -180, 540, ...) turns a node upside down: the angle
    // normalised to [0, 360) lies within a hundredth of a degree of 180.
    static bool isUpsideDown(float degrees);

    const char* kindName() const override { return "KeyfallContext"; }

protected:
    KeyfallContext() = default;
    ~KeyfallContext() override;

    // The body of every board's create(game id): constructs, runs init(id), returns the board
    // autoreleased, or deletes it and returns null.
    template <typename Board>
    static Board* createBoard(const std::string& id) {
        Board* board = new Board();
        KeyfallContext* base = board;
        if (base->init(id)) {
            base->autorelease();
            return board;
        }
        delete base;
        return nullptr;
    }

    // Sets the grid (columns, visible rows) and the tile size that fills the window with it. A
    // mode with another grid calls it in init, after the base init and before the tiles exist.
    void setGrid(int columns, int rows);
    // Re-applies the column positions of a row's tiles.
    void placeColumns(const TileList& row) const;
    // The centre of a tile on screen: its world origin plus half a tile, or minus half a tile
    // when the tiles show upside down (isTileUpsideDown).
    mv::Vec2 startLabelPosition(const BlockSprite* tile) const;
    mv::Vec2 startLabelPosition(const BlockSprite* tile, bool upsideDown) const;
    // World position of a tile's origin, through the block layer.
    mv::Vec2 worldOrigin(const BlockSprite* tile) const;
    // Whether the board object itself is upside down (turned by 180 degrees, in any form).
    bool isBoardUpsideDown() const;
    // Whether the tiles show upside down on screen: the board and its block layer turned
    // together by 180 degrees.
    bool isTileUpsideDown() const;
    // Whether the block layer is turned over inside the board (the start band of a continue is
    // then counted from the top).
    bool isBlockLayerUpsideDown() const;
    // The restart tile of a continue: of the tiles in restartColumn(), the one whose origin in
    // the board's own coordinates lies nearest the middle of the start band (the second row,
    // counted from the top when upsideDown: a block layer turned over inside the board). Never
    // null on a built board.
    BlockSprite* findRestartTile(bool upsideDown) const;
    // Makes the tile's row the current row and shows the start label on the tile.
    void showStartOn(const BlockSprite* tile, bool upsideDown);
    // The board a continue restarts on (Racing's next level too): finds the restart tile,
    // shows the start label on it, and in row-id order lays each row out again: the start row
    // with resetRestartRow, a row above it (in the board's own y) with resetRow, a row below it
    // with resetRowBelowStart; then clears every tile still to tap below the start row. Returns
    // the start tile, or null (nothing changed). The game state is the caller's.
    BlockSprite* rebuildAroundStart();
    // The start row of a continue: dark where isRestartDark (in restartColor()), light elsewhere.
    void resetRestartRow(const TileList& row);
    // Clears every tile still to tap whose own y lies below y.
    void clearTapsBelow(float y);
    // The screen column (0 from the left) a tile's centre lies in.
    int laneOf(const BlockSprite* tile) const;
    // Whether any part of the tile is on screen.
    bool isOnScreen(const BlockSprite* tile) const;
    // The world point a key presses on a tile: just above and right of its centre in the
    // board's own coordinates, so that no tile of a lower row, nor the tile to its left, can
    // take the touch with its enlarged target.
    mv::Vec2 lanePressPoint(const BlockSprite* tile) const;
    // The marker of the player's best run, where this game races one (GhostMarker).
    void addGhost();
    // The end of the game a wrong tile brings, where wrongTileResult() names one.
    void endOnWrongTile();
    // A mistake the player just made (a wrong tile, a missed tile). A game that ends in the same
    // frame ends for that reason; an end without one is the clock's (from the timed event) or
    // a mode's own.
    void noteMistake(EndReason reason);
    // The tile pass of the base touch handler for one touch; true when a dark tile was hit.
    bool touchDarkTile(const mv::Vec2& point);
    void touchLightTile(const mv::Vec2& point);

    std::string modeType;
    std::string gameId;
    mv::json::Document modeRecord;
    mv::Size gridSize{4.f, 4.f};
    mv::Size tileSize;
    mv::Layer* blockLayer = nullptr;  // child of the board
    TileList blocks;
    std::vector<TileList> rowTable;  // row id -> its tiles, built with the tiles
    // The row going back to the top, handed to resetRow: its storage is kept from row to row,
    // so recycling a row on a running board allocates nothing.
    TileList recycledRow;
    bool continueOffered = false;
    int currentRow = 2;
    int bottomRow = 1;
    int modeValue = 0;
    float timer = 0.f;
    float timeInterval = 0.f;
    int target = 0;
    int tapCount = 0;
    double playSeconds = 0.0;
    UI_Game* hud = nullptr;  // lives in the play layer beside the board
    bool hintReady = true;
    bool cueTickReady = true;
    // The accessibility choices as they were when the board was made (read once: a row laid
    // out or a frame run reads no settings).
    bool colourSafe = false;
    bool colourCues = false;
    bool cueTicks = false;
    int lastColumn = 2;
    int colorIndex = 1;

private:
    // Why the game that is ending now ended.
    EndReason reasonForEnd(GAME_RESULT result) const;

    bool held = false;
    bool heldWhileMoving = false;
    EndReason endReason = EndReason::None;
    EndReason lastMistake = EndReason::None;
    long long lastMistakeFrame = -1;
    bool inTimedEvent = false;

    // The follow-up after the game-over delay.
    void afterGameOver(GAME_RESULT result);
};
