#pragma once
// The board of the two modes played on a board turned upside down (Overthrow always, Reverse
// every few seconds). The board turns as a whole, about the window's centre, with everything the
// mode adds; the in-game screen stays as it is. In its own coordinates the board always scrolls
// down at the start speed (no acceleration), so the miss and the recycling of a row happen at
// the same place of the board whichever way it is turned: at the bottom edge of the screen when
// upright, at the top edge when turned.
//
// Turns go to absolute angles (0 or 180 degrees), so they never add up and always end exactly
// upright or exactly upside down. Play pauses for an animated turn and resumes when it ends,
// unless the game has ended meanwhile.

#include <cstdint>

#include "board/MoveContext.h"

class TurningContext : public MoveContext {
public:
    static constexpr float kTurnSeconds = 0.5f;
    // The veil of a calm turn: its name, its place above the tiles, and its darkest opacity.
    static constexpr const char* kVeilName = "turn_veil";
    static constexpr int kVeilZ = 100;
    static constexpr uint8_t kVeilOpacity = 120;
    // Tag of the board's turning action.
    static constexpr int kTurnActionTag = 2048;

    // Moves the block layer down by the speed in the board's own coordinates and recycles the
    // rows that have left; the speed never changes.
    void checkMove() override;
    // The game fails, the error sound plays and the board slides back one row in its own
    // coordinates, so the missed tile shows again at the edge where it left.
    void drag() override;

    // Whether the board is upside down now.
    bool isTurned() const { return isBoardUpsideDown(); }
    // Whether an animated turn is running.
    bool isTurning() const;

    const char* kindName() const override { return "TurningContext"; }

protected:
    TurningContext() = default;

    // Turns the board to `degrees` at once (no pause).
    void turnNow(float degrees);
    // Pauses play and turns the board to `degrees` in kTurnSeconds; play resumes at the end.
    void turnTo(float degrees);

private:
    // The end of a turn: direction follows the board, play resumes (a finished game stays so).
    void endTurn();
};
