#pragma once
// The browser front end: the page's canvas with a WebGL 1 context (OpenGL ES 2.0 in the browser)
// drawn by the same GLES2 render backend as the desktop window, input from the canvas, and the
// frame loop on the browser's animation frames.
//
// - Frames: the browser calls us once per animation frame (requestAnimationFrame, through
//   emscripten_set_main_loop). The game runs at most one tick per 1/60 s, paced by our own clock,
//   so a 120 Hz screen does not run the board at double speed; each tick gets the real time since
//   the previous one (at most 0.25 s, so a stall never makes timers jump).
// - Touches: every touch point of a touch event goes to the director the moment the browser
//   delivers the event (outside the frame, still on the page's one thread), so a tap's note does
//   not wait for the next frame. Fingers get the small ids a phone gives; the mouse is finger 0
//   whenever 0 is free, and keeps its press while dragged outside the canvas.
// - View: the page lays the canvas out as the largest 9:16 rectangle in the window; its drawing
//   buffer follows the canvas's size times the screen's pixel ratio, and the design area is
//   stretched over it.
// - Keys: the page's keydown and keyup, by KeyboardEvent.code (the key's place, as the desktop's
//   scancodes), go through the same KeyHandlers as the desktop window: a lane key is a finger
//   on its lane's tile while held; Escape and Enter are the screens' back and confirm.
// - Background: a hidden page (another tab, the phone's home screen) or a page that lost focus
//   is the game's background, as on a phone: touches are cancelled, the game's background hook
//   runs (it stops the frame loop) and the sound is suspended; visible and focused again, the
//   foreground hook restarts them.
// - A lost WebGL context (phones drop them under memory pressure) pauses drawing; when the
//   browser gives it back, a new renderer uploads every texture again from its pixels.
//
// LIMITATIONS
// - One canvas per page, "#canvas".
// - Needs WebGL 1; the page says so when the browser has none.
// - What render textures held when the context was lost is gone until they draw again.

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "engine/backends/gles2/FingerIds.h"
#include "engine/backends/gles2/KeyHandlers.h"
#include "engine/backends/gles2/ViewMapping.h"

namespace mv {
class Application;
}

namespace mv::sdl {
class GlesRenderer;
}

namespace mv::web {

class WebFrontEnd {
public:
    WebFrontEnd();
    ~WebFrontEnd();
    WebFrontEnd(const WebFrontEnd&) = delete;
    WebFrontEnd& operator=(const WebFrontEnd&) = delete;

    // Creates the WebGL context on "#canvas", makes the GLES2 backend the director's renderer and
    // the source of screen captures, and listens to the canvas and the page. False (logged) when
    // the browser gives no WebGL.
    bool open();
    bool isOpen() const { return context_ != 0; }

    // Hands the frame loop to the browser and returns at once. Every animation frame that is due
    // runs beforeFrame (if set) and then one tick. app hears the background and foreground hooks.
    void run(Application* app, std::function<void()> beforeFrame = {});

    // One tick now with dt, drawn (the page's driver, where time passes only on command).
    void stepFrame(float dt);

    void close();

    // What keys mean (the desktop window's handlers); none by default.
    void setKeyHandlers(sdl::KeyHandlers handlers) { keys_ = std::move(handlers); }

    sdl::GlesRenderer* renderer() const { return renderer_.get(); }
    bool inBackground() const { return background_; }
    uint64_t framesShown() const { return framesShown_; }

    // Called by the event callbacks; public only for them.
    void touch(int phase, int64_t deviceFinger, sdl::ViewPoint cssPoint);
    void mouse(int phase, sdl::ViewPoint cssPoint);
    // A key went down (repeat: the browser's auto-repeat) or up; false when the game ignores it.
    bool key(int scancode, bool down, bool repeat);
    void setBackground(bool background);
    void updateSizes();
    void loopFrame();
    void contextLost();
    void contextRestored();

private:
    void deliver(int phase, int id, sdl::ViewPoint designPoint);
    void cancelAllTouches();
    void drawFrame(float dt);

    int context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    std::unique_ptr<sdl::GlesRenderer> renderer_;
    Application* app_ = nullptr;
    std::function<void()> beforeFrame_;
    sdl::KeyHandlers keys_;
    sdl::FingerIds fingers_;
    std::map<int, sdl::ViewPoint> lastPoints_;
    double cssWidth_ = 0;
    double cssHeight_ = 0;
    bool background_ = false;
    bool contextLost_ = false;
    double due_ = 0;
    double last_ = 0;
    uint64_t framesShown_ = 0;
};

}  // namespace mv::web
