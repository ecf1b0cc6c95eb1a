#pragma once
// The game inside a host app: its own thread runs the frame loop, 60 frames a second, headless
// (the host owns the window and the drawing surface). Work from the host's threads is queued and
// runs on the game thread at the start of a frame.

#include <functional>
#include <string>

namespace mv {
class RenderBackend;
}

namespace library {

// Boots the game on a new thread named "miravel-game" and returns once its first scene is built.
// The game runs once per process: false with a reason when it is already running or has ended,
// or when it cannot boot.
bool startGame(const std::string& resources, const std::string& writable, std::string& error);
// Ends the frame loop, shuts the game down and waits for its thread. Nothing when not running.
void stopGame();

// Runs work on the game thread. Work queued before the game is up waits for it; work that comes
// after the game has ended is dropped with a log line naming `what`.
void postToGame(const char* what, std::function<void()> work);
// Runs work on the game thread and returns its answer; "" when the game is not running.
std::string askGame(std::function<std::string()> work);

// The host's app went to the background (frames stop) or came back.
void setForeground(bool foreground);

// Frames on the host's thread. While the host draws (its GL thread has a surface), it runs each
// frame itself through runHostFrame and the game thread only waits; otherwise the game thread
// runs them, headless. Both hold the same frame lock, so two frames never run at once. May be
// called inside a frame.
void setHostDriven(bool driven);
// Runs frame() with the frame lock held; false (and frame not run) when the game is not running.
bool runHostFrame(const std::function<void()>& frame);
// Inside a frame: the host's calls queued since the last frame, in order.
void runQueuedWork();
// The backend the game draws to when no surface is there (it keeps nothing).
mv::RenderBackend* headlessBackend();

}  // namespace library
