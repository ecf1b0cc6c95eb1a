#pragma once
// What Practice's two boards (Wait on the tap-advance board, Slow on the scrolling one) share:
// the song's steps and the part of it being played, the note name shown on each dark tile, the
// strip that picks the part to loop, the count of wrong taps, and the run the board tells the
// controller about at its end.
//
// The dark tiles still to tap play the next steps in order from the bottom up, so the tile k
// rows above the next one to tap is named after the step k further on (wrapping round inside a
// looped part). Names are laid out again every frame from that rule, so they stay right
// whatever the board does with its rows.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "board/KeyfallContext.h"

class PracticeStrip;
namespace mv {
class Node;
}  // namespace mv

class PracticeCourse {
public:
    // Settings-store key of the note names on the tiles (on unless the player turned them off).
    static constexpr const char* kNamesKey = "practice_note_names";
    // Name of the label a dark tile carries.
    static constexpr const char* kNoteLabelName = "note_name";
    // Steps to play when the song has none (a song whose notes cannot be read).
    static constexpr int kStepsWithoutSong = 50;

    static bool namesShown();
    static void setNamesShown(bool on);

    // The song in play: its steps and their names; the whole song, no loop.
    void begin();
    int stepCount() const { return steps; }
    const std::string& songId() const { return song; }
    bool isLooped() const { return loopLast > 0; }
    int first() const { return isLooped() ? loopFirst : 1; }
    int last() const { return isLooped() ? loopLast : steps; }
    // Good taps the game needs: the song's steps, or none at all for a looped part (it goes
    // round until the player stops).
    int target() const;
    // Loops steps first..last (the controller plays them round); false, nothing changed, for a
    // part outside the song. clearLoop: the whole song again.
    bool setLoop(int firstStep, int lastStep);
    void clearLoop();
    // The step the good tap number `taps` (from 0) plays.
    int stepOfTap(int taps) const;
    // How far the progress bar goes after `taps` good taps: through the song, or through the
    // current round of a looped part.
    float progressPercent(int taps) const;

    // Names the dark tiles still to tap after `taps` good taps (or hides the names).
    void nameTiles(const KeyfallContext::TileList& tiles, int taps) const;

    // The strip shown on the board while it waits for its first tap; changes go to the board
    // through onChange (the board lays its tiles out again).
    void showStrip(UI_Game* hud, std::function<void()> onChange);
    void hideStrip();
    // While a looped part plays: the button that stops it ("practice_stop", low in the bottom
    // row), which ends the game and shows its result.
    void showStop(UI_Game* hud, std::function<void()> onStop);
    void hideStop();

    void countWrongTap() { wrongTaps += 1; }
    int getWrongTaps() const { return wrongTaps; }
    // Tells the controller how the game went (called once, as the game ends).
    void noteRun(const std::string& gameId, int taps, float seconds, bool won) const;

private:
    std::string song;
    int steps = 0;
    std::vector<std::string> names;  // of steps 1.., "" where a step has no main note
    int loopFirst = 0;
    int loopLast = 0;
    int wrongTaps = 0;
    PracticeStrip* strip = nullptr;  // lives in the in-game screen
    mv::Node* stopButton = nullptr;  // likewise
    // The dark tiles still to tap, kept from frame to frame so naming them allocates nothing.
    mutable std::vector<std::pair<float, BlockSprite*>> waiting;
};
