#pragma once
// The real window, for the program's window modes. Hides the SDL front end from the rest of
// the desktop code so that a build without the window backend still links.

#include <cstdint>
#include <memory>
#include <string>

namespace mv {
class Application;
}

namespace desktop {

class WindowHost {
public:
    // Null when the build has no window backend or no window could be opened. A window for
    // playing opens where it was last closed (the settings store keeps the place) and sends the
    // game to the background while it has no focus; the driver's window does neither.
    static std::unique_ptr<WindowHost> open(bool hidden, const std::string& iconPath = "",
                                            bool forPlaying = false);
    virtual ~WindowHost() = default;
    // Paced real-time loop until the window closes (or maxFrames were drawn, when > 0).
    virtual void run(mv::Application* app, uint64_t maxFrames) = 0;
    // One frame now (driver): events, tick with dt, draw, show.
    virtual void step(float dt) = 0;
    virtual bool quitRequested() const = 0;
    // Whether the window can draw: its renderer may still be starting while the game builds its
    // first screen, and this waits for it. False when the context cannot run the renderer.
    virtual bool ready() { return true; }
    // Makes the window width x height screen points, as a player dragging its edge would (the
    // driver looks at the game on screens of other shapes). False where the host cannot.
    virtual bool resize(int width, int height) { return false; }
    // A left click (press and release) at a window point, origin top-left, y down, through the
    // window's own input mapping. False where the host cannot.
    virtual bool click(float x, float y) { return false; }
    virtual void close() = 0;
};

}  // namespace desktop
