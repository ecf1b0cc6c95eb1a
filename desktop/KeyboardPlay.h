#pragma once
// Playing at a desk: the keys of the window. Each column of the board has a key (four columns
// D F J K, five D F Space J K, six S D F J K L), pressed as a finger on the tile of that column
// the board says a player means; a held key is one finger. Escape goes back from the screen on
// top, Enter presses Start on the main page or a dialog's confirm button. Keys are places on
// the keyboard (USB HID ids, as SDL scancodes and the browser's KeyboardEvent.code), so other
// layouts play with the same fingers. The desktop window and the web page both use these.

#include "engine/backends/gles2/KeyHandlers.h"

namespace desktop {

// The lane (screen column, 0 from the left) a key plays on a board of `columns` columns; -1
// when the key is none of that board's keys.
int laneForKey(int scancode, int columns);

// The key handlers of the game's window.
mv::sdl::KeyHandlers gameKeyHandlers();

}  // namespace desktop
