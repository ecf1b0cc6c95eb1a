#pragma once
// The menu keys of a keyboard: Escape goes back from the screen on top as its close or back
// button would, Enter presses the main page's Start or a dialog's confirm button. The front end
// maps the keys; the screens say which button each key means.

namespace screen_keys {

// The top screen's back button, pressed. False when it has none (nothing happens then). The
// game's replay keeps the key; while a replay is watched, the key is the Watch view's (back
// leaves it) and never reaches the game being shown.
bool pressBack();
// The top screen's confirm button, pressed. False when it has none.
bool pressConfirm();
// The same keys as a replay plays them back: to the game, as the player pressed them.
bool replayBack();
bool replayConfirm();

}  // namespace screen_keys
