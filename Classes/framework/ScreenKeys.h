#pragma once
// The menu keys of a keyboard: Escape goes back from the screen on top as its close or back
// button would, Enter presses the main page's Start or a dialog's confirm button. The front end
// maps the keys; the screens say which button each key means.

namespace screen_keys {

// The top screen's back button, pressed. False when it has none (nothing happens then).
bool pressBack();
// The top screen's confirm button, pressed. False when it has none.
bool pressConfirm();

}  // namespace screen_keys
