#pragma once
// A read-only snapshot of the running board, for the driver, the bot and tests: plain values
// only, taken at the moment describeBoard() is called.

#include <string>
#include <vector>

#include "board/KeyfallContext.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

class GameContext;

struct TileView {
    int column = 0;
    int row = 0;
    bool dark = false;    // must be tapped
    bool tapped = false;  // has all its taps
    bool error = false;   // was tapped although light
    int needed = 0;       // taps needed
    int received = 0;     // correct taps so far
    bool drag = false;    // its row was reported as passed off the screen
    mv::Color4F color;    // current fill colour
    std::string image;    // sprite frame shown on the tile, "" when none
    std::string note;     // the note name shown on the tile (Practice), "" when none
    std::string mark;     // sprite frame of the tile's colour cue mark, "" when none
    mv::Rect rect;        // on screen, world design points
    float boardY = 0.f;   // its origin's y in the board's own coordinates: the lowest leaves
                          // the screen next, whichever way the board is turned
};

struct BoardView {
    bool present = false;  // false: no board runs (all else is left at its default)
    int state = 0;         // GAME_STATE
    int result = 0;        // GAME_RESULT
    float score = 0.f;
    std::string scoreText;
    int tapCount = 0;
    float timer = 0.f;
    float timeInterval = 0.f;
    int currentRow = 0;
    int bottomRow = 0;
    mv::Size grid;                                          // columns, visible rows
    mv::Size tile;                                          // tile width, height
    float layerX = 0.f, layerY = 0.f, layerRotation = 0.f;  // the block layer
    float boardRotation = 0.f;                              // the board itself
    bool hasSpeed = false;  // only boards that scroll on their own have a speed
    float speed = 0.f;      // points per frame
    int rowsPassed = 0;     // rows recycled so far (scrolling boards)
    bool paused = false;    // held by the player: the pause dialog or its count
    bool counting = false;  // the count before a paused game goes on runs
    // Why the game ended: "time_up", "wrong_tile", "missed_tile", "other"; "" while it goes on
    // and after a win.
    std::string endReason;
    // The marker of the best run this game races (GhostMarker), as it stands at this moment.
    bool hasGhost = false;
    int ghostTaps = 0;            // correct taps of the best run by now
    int ghostRowsAhead = 0;       // its taps minus the player's: rows above the player's next row
    float ghostY = 0.f;           // the marker's centre on screen
    int ghostPinned = 0;          // +1 held at the top edge, -1 at the bottom, 0 beside its row
    std::vector<TileView> tiles;  // in creation order
};

// The driver's name of an end reason ("" for None).
const char* endReasonName(KeyfallContext::EndReason reason);

// The board of the controller's current play layer (present is false when there is none).
BoardView describeBoard();
// A given board; null gives present = false.
BoardView describeBoard(const GameContext* board);
