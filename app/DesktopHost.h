#pragma once
// The desktop plays the part a phone's host app plays: it offers the advertising methods the
// game calls through the host bridge. There are no advertisements on the desktop, so banners and
// interstitials are skipped with a log line, and a rewarded video is simulated: a short
// full-screen countdown, after which the host calls the game back from its own thread, the way a
// phone's advertising service does.

namespace desktop {

// Seconds of game time the simulated video lasts.
constexpr float kVideoSeconds = 3.0f;

// Registers the host methods with the bridge. Call once, before the game launches.
void registerDesktopHost();

}  // namespace desktop
