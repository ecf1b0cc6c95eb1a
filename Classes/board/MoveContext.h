#pragma once
// The scrolling board of the endless modes: the whole board slides down the screen by `speed`
// points every frame (the frame time is not used), the speed grows by a little each frame, rows
// that have left the bottom come back at the top with a fresh dark tile, and a dark tile that
// leaves the screen untapped ends the game. After a continue the board restarts slowly and
// climbs back to the speed it had over 300 frames.
//
// Every position test (miss, recycling) is made in the board's own coordinates, so a board
// that is turned over as a whole plays the same way. The grid may be any size (see setGrid).
//
// What a scrolling mode overrides, besides the board operations of KeyfallContext (resetRow
// for the colours and tile count of a new row, tap, wrongTileResult, checkUI, doingForTime,
// the continue's hooks): needsTap (which tiles count as missed when they leave), drag (what a
// miss does), restartsSlowly (whether a continue restarts slowly), and, rarely, checkMove /
// checkDrag themselves.

#include "board/KeyfallContext.h"

class MoveContext : public KeyfallContext {
public:
    static constexpr float kBaseSpeed = 27.f;       // points per frame at the start
    static constexpr float kAcceleration = 0.008f;  // points per frame, added every frame
    static constexpr int kResumeFrames = 300;       // frames to climb back after a continue
    static constexpr float kSlideBackSeconds = 0.1f;
    static constexpr float kSlideHoldSeconds = 0.5f;
    // Below the screen edge, in tile heights: a dark tile past kMissDepth is missed, a row past
    // kRecycleDepth goes back to the top.
    static constexpr float kMissDepth = 1.f;
    static constexpr float kRecycleDepth = 1.5f;

    bool init(const std::string& gameId) override;
    // A light tile tapped fails the game (a continue may be offered).
    GAME_RESULT wrongTileResult() const override { return GAME_RESULT_FAIL; }
    // The continue's restart: where restartsSlowly(), back to 27, climbing to the old speed.
    void restartMotion() override;
    // Whether a continue restarts at the start speed and climbs back to the speed the board had
    // over kResumeFrames frames; base yes. False: it resumes at the speed it had.
    virtual bool restartsSlowly() const { return true; }
    // While playing: the timer and HUD, then checkDrag, then checkMove. Any step that ends or
    // pauses the game stops the rest of the frame.
    void update(float dt) override;

    // ---- virtual operations of the scrolling board ----
    // Acceleration, the move of the block layer, and recycling of the rows that have left.
    virtual void checkMove();
    // Reports the first tile of the bottom row that needsTap and lies wholly below the edge:
    // the tile blinks red (where blinksOnMiss), the whole row is marked reported, then drag().
    virtual void checkDrag();
    // Whether a dark tile that leaves untapped blinks before drag(); base true.
    virtual bool blinksOnMiss() const { return true; }
    // What a missed tile does: the game fails, the error sound plays and the board slides back
    // up one row so the missed tile shows again.
    virtual void drag();
    // Whether a tile must still be tapped before it leaves the screen (base: a dark tile not
    // tapped and not yet reported). A row holding such a tile is never recycled unreported.
    virtual bool needsTap(const BlockSprite* tile) const;

    // ---- pauses (turns, shakes, level changes) ----
    // Pauses play; only a playing game can be paused.
    void pausePlay();
    // Ends a pause; a game that has ended meanwhile stays ended.
    void resumePlay();

    // The y of a tile's origin in the board's own coordinates.
    float boardY(const BlockSprite* tile) const;

    float getSpeed() const { return speed; }
    void setSpeed(float value) { speed = value; }
    int getDirection() const { return direction; }
    int getRowsPassed() const { return rowsPassed; }
    float getResumeSpeed() const { return resumeSpeed; }
    float getResumeStep() const { return resumeStep; }

    const char* kindName() const override { return "MoveContext"; }

protected:
    MoveContext() = default;

    // One frame's change of speed: the climb after a continue, or the normal acceleration. The
    // climb ends at the speed the board had or at the speed it has, the higher: a jump a mode
    // makes during the climb is kept.
    void accelerate();
    // The continue's slow restart: back to the base speed, climbing to the speed it had over
    // kResumeFrames frames.
    void slowRestart();
    // Sends the bottom row to the top when it has left the screen; false when it has not.
    bool recycleBottomRow();

    int direction = -1;
    float speed = kBaseSpeed;
    int rowsPassed = 0;
    float resumeSpeed = 0.f;
    float resumeStep = 0.f;
};
