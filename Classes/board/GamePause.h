#pragma once
// The player's pause: the pause button, Escape, the phone's back key and the window going to
// the background hold the running board and open the pause dialog. From there the game goes on
// (after a 3-2-1 count on the board when it was in play), starts again, or is left for the main
// page. A held game's clock stands still; nothing about its score changes.

class KeyfallContext;

namespace game_pause {

// The board on the play scene, or null.
KeyfallContext* runningBoard();
// Holds the running board and opens the pause dialog. While a count runs, it stops the count
// and opens the dialog again. False when there is nothing to pause (no board, a game over).
bool pause();
// The app goes to the background: a game in play (not one waiting for its first tap) pauses.
void toBackground();
// Closes the dialog; the board goes on after the count (at once when it was only waiting for
// its first tap).
void resume();
// Leaves the held game unfinished: starts it anew, or goes back to the main page.
void restart();
void home();

}  // namespace game_pause
