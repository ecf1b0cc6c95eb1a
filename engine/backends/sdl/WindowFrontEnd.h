#pragma once
// The desktop window: an SDL2 window titled "Miravel" with an OpenGL ES 2.0 context, the GLES2
// render backend installed in the director, and the frame loop that paces the game.
//
// The loop runs one director tick per frame interval (1/60 s). Between frames it does not sleep
// blind: it waits for window events until the next frame is due, and a touch or mouse press is
// handed to the director the moment it arrives (still on this, the game thread), so a tap's
// note starts without waiting for the next frame. The mouse is finger 0; fingers of a touch
// screen get the lowest free ids. A key the owner maps to a point is one more finger: down
// while the key is held (its repeats are ignored), at the point the owner gave when it went
// down. Minimising the window or taking the focus from it is the game's background; restoring
// it or giving the focus back, the foreground.
//
// LIMITATIONS
// - One window per process, on the thread that opened it.
// - Works with any SDL video driver that gives an OpenGL ES 2.0 context (x11 and wayland on a
//   desktop, x11 under Xvfb, and "offscreen" with no display server at all).
// - Vsync is asked for (against tearing) but not relied on: the loop's own clock paces frames.

#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backends/gles2/FingerIds.h"
#include "engine/backends/gles2/KeyHandlers.h"
#include "engine/backends/gles2/ViewMapping.h"

struct SDL_Window;
struct SDL_Thread;
union SDL_Event;

namespace mv {
class Application;
}

namespace mv::sdl {

class GlesRenderer;
struct RendererStart;  // see startRendererAside

// The window's icon, decoded: RGBA rows, or nothing.
struct WindowIcon {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

struct WindowPosition {
    int x = 0;
    int y = 0;
};

struct WindowConfig {
    std::string title = "Miravel";
    // Window size in screen points; 0 x 0 picks the largest 9:16 window that fits the display.
    WindowSize size{};
    bool vsync = true;
    // Keep the window hidden (tests and benchmarks that only read pixels back).
    bool hidden = false;
    // A PNG file shown as the window's icon; none when empty or unreadable.
    std::string iconPath;
    // Where the window's top-left corner goes on the desktop (centred when not given). With a
    // position, the window is kept inside the usable area of the display it lands on.
    std::optional<WindowPosition> position;
    // Whether losing the focus sends the game to the background (off where time passes only
    // on command).
    bool backgroundOnFocusLoss = true;
    // The renderer starts (compiles its programs, warms up) on a thread of its own while the
    // caller builds its first screen, which must make no GL call before rendererReady() (the
    // first frame waits for it). Otherwise it starts inside open(), with the context current.
    bool startRendererAside = false;
};

class WindowFrontEnd {
public:
    WindowFrontEnd();
    ~WindowFrontEnd();
    WindowFrontEnd(const WindowFrontEnd&) = delete;
    WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

    // Opens the window and its GL context, makes the GLES2 backend the director's renderer
    // backend and the source of screen captures, and tells the director the frame size.
    // False (with a log line) when there is no display or no GL ES 2.0 context, or one that
    // cannot run the renderer (unless it starts aside: see WindowConfig); nothing is left open
    // then.
    bool open(const WindowConfig& config = {});
    bool isOpen() const { return window_ != nullptr; }

    // Runs the game until the window is closed or requestQuit() is called: paced frames of the
    // director's animation interval, each ticked with the real time since the previous one.
    // app (may be null) hears the background and foreground hooks. maxFrames > 0 stops after
    // that many frames were drawn (`--frames N`).
    void run(Application* app = nullptr, uint64_t maxFrames = 0);

    // One frame now, without pacing: handles waiting events, ticks the director with dt,
    // answers pending screen captures and shows the frame. For the driver, where time passes
    // only on command.
    void stepFrame(float dt);

    // Makes the window that size (screen points), as a player dragging its edge would; fingers
    // down are cancelled. For the driver, to look at the game on screens of other shapes.
    void resize(WindowSize size);

    // Handles the window events that are waiting (input goes to the director at once).
    void pumpEvents();
    void setKeyHandlers(KeyHandlers handlers) { keys_ = std::move(handlers); }
    // A file dropped on the window (its path), handed over on the game thread between frames.
    void setFileDropHandler(std::function<void(const std::string&)> onDrop) {
        onDrop_ = std::move(onDrop);
    }
    // Who hears the background and foreground hooks outside run() (stepFrame callers).
    void setApplication(Application* app) { app_ = app; }
    void requestQuit() { quit_ = true; }
    // The window was closed by the player, or requestQuit() was called.
    bool quitRequested() const { return quit_; }

    // Whether the renderer started. Started aside (see WindowConfig), this waits for it and
    // takes the context back to this thread; false when the context cannot run the renderer
    // (no frame is then drawn) or the window is closed.
    bool rendererReady();

    // Removes the backend from the director and closes the window and its context. SDL's video
    // subsystem (and the GL driver with it) stays loaded for the rest of the process.
    void close();

    // The renderer, for a GL call of the caller's own once rendererReady() (until then its
    // context is on the thread that starts it).
    GlesRenderer* renderer() const { return renderer_.get(); }
    // The drawable in pixels (larger than the window's size on a high-DPI screen).
    WindowSize drawableSize() const { return drawable_; }
    WindowSize windowSize() const { return windowSize_; }
    // The window's top-left corner on the desktop.
    WindowPosition windowPosition() const;
    bool vsyncActive() const { return vsync_; }
    uint64_t framesShown() const { return framesShown_; }

private:
    void handleEvent(const SDL_Event& event);
    void handleWindowEvent(const SDL_Event& event);
    void handleKey(const SDL_Event& event);
    void setBackground(bool background);
    void deliverTouch(int phase, int id, ViewPoint designPoint);
    void cancelAllTouches();
    void updateSizes();
    void drawFrame(float dt);
    // Right after the first (black) frame: hands the context to a thread that starts the
    // renderer (init, then warmUp) while the game builds its first screen; rendererReady()
    // takes it back.
    void startRendererAside();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<GlesRenderer> renderer_;
    Application* app_ = nullptr;
    KeyHandlers keys_;
    std::function<void(const std::string&)> onDrop_;
    bool backgroundOnFocusLoss_ = true;
    FingerIds fingers_;
    std::map<int, ViewPoint> lastPoints_;  // where each finger down was last seen
    WindowSize windowSize_{};
    WindowSize drawable_{};
    bool vsync_ = false;
    // The window's icon: decoded on a worker once the first frame is on screen, set when ready.
    std::string pendingIcon_;
    std::future<WindowIcon> icon_;
    bool quit_ = false;
    bool background_ = false;
    uint64_t framesShown_ = 0;
    uint32_t midiEvent_ = 0;  // the SDL event a MIDI note wakes the loop with (0: none yet)
    SDL_Thread* rendererStarting_ = nullptr;        // holds the context until rendererReady()
    std::unique_ptr<RendererStart> rendererStart_;  // what that thread works with
    bool rendererReady_ = false;  // written by that thread, read once it has ended
};

}  // namespace mv::sdl
