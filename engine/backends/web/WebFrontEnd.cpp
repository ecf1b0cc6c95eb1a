/*
 * Runs the game on the page's canvas: it owns the WebGL context and the renderer, turns browser
 * events into the Director's touches, and ticks the game from the browser's animation frames. The
 * static callbacks find the one open front end through gFrontEnd and pass events to its methods.
 * Touches, mouse and keys share one finger table, so the Director sees them all as touches with
 * small ids. Call open before run, since the size, drawing and restore paths do nothing without a
 * context; close takes everything down in reverse dependency order. Being in the background or
 * losing the context pauses the ticks but keeps the loop registered.
 */
#include "engine/backends/web/WebFrontEnd.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>

#include "engine/backends/gles2/GlesRenderer.h"
#include "engine/base/Log.h"
#include "engine/event/TouchInput.h"
#include "engine/platform/Application.h"
#include "engine/platform/Capture.h"
#include "engine/platform/Director.h"

namespace mv::web {
namespace {

const char kCanvas[] = "#canvas";
constexpr int64_t kMouseFinger = -1;  // touch identifiers from the browser are never negative
// The longest time step, in seconds, that loopFrame hands to a tick: after a stall of 3 seconds
// the game moves on by 0.25.
constexpr double kLongestFrame = 0.25;

// A held key is a finger of its own, below the mouse's.
int64_t keyFinger(int scancode) {
    // Key id 40 becomes finger -1040, so it cannot meet the mouse's -1 or a touch identifier, and
    // two different keys held together stay two fingers.
    return -1000 - static_cast<int64_t>(scancode);
}

// The browser's KeyboardEvent.code of the keys the game reads, as key ids.
int keyForCode(const char* code) {
    // These codes name the key's place on the keyboard and not the letter it types, so the row of
    // keys stays in the same place on other layouts.
    static const struct {
        const char* code;
        int key;
    } kCodes[] = {{"KeyS", sdl::key::kS},        {"KeyD", sdl::key::kD},
                  {"KeyF", sdl::key::kF},        {"KeyJ", sdl::key::kJ},
                  {"KeyK", sdl::key::kK},        {"KeyL", sdl::key::kL},
                  {"Space", sdl::key::kSpace},   {"Enter", sdl::key::kReturn},
                  {"Escape", sdl::key::kEscape}, {"NumpadEnter", sdl::key::kKeypadEnter}};
    for (const auto& c : kCodes) {
        if (std::strcmp(c.code, code) == 0) return c.key;
    }
    return -1;
}

WebFrontEnd* gFrontEnd = nullptr;  // the page has one canvas and one front end

double seconds() {
    return emscripten_get_now() / 1000.0;
}

// clang-format off
EM_JS(void, mvWebCanvasOrigin, (double* left, double* top), {
    var r = Module.canvas.getBoundingClientRect();
    HEAPF64[left >> 3] = r.left;
    HEAPF64[top >> 3] = r.top;
});
// The page's safe-area insets (env(safe-area-inset-*)) in CSS pixels: top, right, bottom, left.
EM_JS(void, mvWebSafeInsets, (double* out), {
    var probe = document.getElementById('safe-area');
    var values = [ 0, 0, 0, 0 ];
    if (probe) {
        // The computed padding comes back in pixels, such as "47px", from which parseFloat keeps
        // 47. Text that holds no number gives NaN, which is written as 0 below.
        var style = getComputedStyle(probe);
        values = [
            parseFloat(style.paddingTop), parseFloat(style.paddingRight),
            parseFloat(style.paddingBottom), parseFloat(style.paddingLeft)
        ];
    }
    for (var i = 0; i < 4; ++i) HEAPF64[(out >> 3) + i] = isFinite(values[i]) ? values[i] : 0;
});
EM_JS(void, mvWebSetBackground, (int background), {
    if (Module.miravelAudio) Module.miravelAudio.setBackground(!!background);
});
EM_JS(void, mvWebFirstFrame, (), {
    if (Module.miravelFirstFrame) Module.miravelFirstFrame();
});
// After a lost context comes back, emscripten's own GL state still holds objects of the old
// one: the buffers it copies client-side arrays into and the extension objects. Both are made
// afresh, as when the context was first created.
EM_JS(void, mvWebResetGlState, (), {
    var context = GL.currentContext;
    if (!context) return;
    context.initExtensionsDone = false;
    GL.initExtensions(context);
    GL.generateTempBuffers(false, context);
});
EM_JS(void, mvWebFrameCost, (double ms), {
    if (Module.miravelFrameCost) Module.miravelFrameCost(ms);
});
// clang-format on

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
    if (!gFrontEnd) return EM_FALSE;
    int phase = static_cast<int>(TouchPhase::Moved);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) phase = static_cast<int>(TouchPhase::Began);
    if (type == EMSCRIPTEN_EVENT_TOUCHEND) phase = static_cast<int>(TouchPhase::Ended);
    if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) phase = static_cast<int>(TouchPhase::Cancelled);
    // The event lists fingers that did not change as well. Passing those on would, for example,
    // begin or end a finger that is merely resting while another one acts.
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        gFrontEnd->touch(phase, t.identifier,
                         {static_cast<float>(t.targetX), static_cast<float>(t.targetY)});
    }
    return EM_TRUE;  // no scrolling, no zoom and no mouse events made up from the touch
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (!gFrontEnd) return EM_FALSE;
    // Only the main button plays. Moves pass whatever their button field says, and the front end
    // drops those made without a press.
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    double left = 0, top = 0;
    mvWebCanvasOrigin(&left, &top);
    // Moves and releases are heard on the whole document, so their position is taken from the
    // window and made relative to the canvas. With the canvas at left 100, a client x of 130
    // becomes 30; outside the canvas it can be negative.
    const sdl::ViewPoint p{static_cast<float>(e->clientX - left),
                           static_cast<float>(e->clientY - top)};
    int phase = static_cast<int>(TouchPhase::Moved);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) phase = static_cast<int>(TouchPhase::Began);
    if (type == EMSCRIPTEN_EVENT_MOUSEUP) phase = static_cast<int>(TouchPhase::Ended);
    gFrontEnd->mouse(phase, p);
    // Only the press is taken from the page. Moves and releases heard over the document keep their
    // normal effect there.
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    if (!gFrontEnd || e->ctrlKey || e->altKey || e->metaKey) return EM_FALSE;
    const int key = keyForCode(e->code);
    if (key < 0) return EM_FALSE;
    // Taken keys do nothing else on the page (Space would scroll it).
    return gFrontEnd->key(key, type == EMSCRIPTEN_EVENT_KEYDOWN, e->repeat) ? EM_TRUE : EM_FALSE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*) {
    if (gFrontEnd) gFrontEnd->updateSizes();
    return EM_FALSE;
}

// Two separate reasons to pause, kept apart because their events arrive one by one. If a tab is
// both hidden and unfocused, becoming visible is not enough: the game resumes when the focus is
// back too.
bool gHidden = false;
bool gUnfocused = false;

void updateBackground() {
    if (gFrontEnd) gFrontEnd->setBackground(gHidden || gUnfocused);
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    gHidden = e->hidden;
    updateBackground();
    return EM_FALSE;
}

EM_BOOL onFocus(int type, const EmscriptenFocusEvent*, void*) {
    gUnfocused = type == EMSCRIPTEN_EVENT_BLUR;
    updateBackground();
    return EM_FALSE;
}

EM_BOOL onContextLost(int, const void*, void*) {
    if (gFrontEnd) gFrontEnd->contextLost();
    return EM_TRUE;  // tells the browser we want the context back
}

EM_BOOL onContextRestored(int, const void*, void*) {
    if (gFrontEnd) gFrontEnd->contextRestored();
    return EM_TRUE;
}

// The argument is the front end given to run, so it must live as long as the loop; close, which
// the destructor calls, cancels it.
void loopCallback(void* arg) {
    static_cast<WebFrontEnd*>(arg)->loopFrame();
}

}  // namespace

WebFrontEnd::WebFrontEnd() = default;

WebFrontEnd::~WebFrontEnd() {
    close();
}

bool WebFrontEnd::open() {
    if (context_) return true;
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = EM_FALSE;
    // As the desktop window: draws are ordered by sorting and clipped by scissor.
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    // The browser may discard the picture once it has been shown. A capture therefore has to read
    // the pixels in the same callback that drew them, which is why drawFrame reports the frame
    // right after the tick.
    attrs.preserveDrawingBuffer = EM_FALSE;
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(kCanvas, &attrs);
    if (ctx <= 0) {
        log("web: no WebGL context (%d)", static_cast<int>(ctx));
        return false;
    }
    emscripten_webgl_make_context_current(ctx);
    // Stored before the renderer is made, because close does nothing without it and has to free
    // the context if the renderer fails to start.
    context_ = static_cast<int>(ctx);
    log("web: %s | %s", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
        reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    renderer_ = std::make_unique<sdl::GlesRenderer>();
    if (!renderer_->init()) {
        close();
        return false;
    }
    gFrontEnd = this;
    // Needs both the context and the renderer, and runs before the Director gets the backend, so
    // that the first draw already has its real size.
    updateSizes();
    Director::getInstance()->setRenderBackend(renderer_.get());
    capture::setFrameSource(renderer_.get());

    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    // The press starts on the canvas; its drag and release are followed over the whole page.
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, onMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onResize);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, onVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onFocus);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onFocus);
    emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_TRUE, onContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_TRUE, onContextRestored);
    EmscriptenVisibilityChangeEvent visibility;
    // A page can be opened in a hidden tab, and the change event tells only of later changes.
    // Reading the state once keeps loopFrame idle until the tab is shown.
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS)
        gHidden = visibility.hidden;
    background_ = gHidden;
    return true;
}

void WebFrontEnd::close() {
    if (!context_) return;
    emscripten_cancel_main_loop();
    // The game is told that its touches ended while the Director still has its backend and this
    // object is still whole.
    cancelAllTouches();
    emscripten_html5_remove_all_event_listeners();
    capture::setFrameSource(nullptr);
    Director* director = Director::getInstance();
    // A backend that someone else has set in the meantime stays in place.
    if (director->getRenderBackend() == renderer_.get()) director->setRenderBackend(nullptr);
    // The renderer goes before its context, since its GL objects can be deleted only while the
    // context exists.
    renderer_.reset();
    emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(context_));
    context_ = 0;
    if (gFrontEnd == this) gFrontEnd = nullptr;
}

void WebFrontEnd::updateSizes() {
    if (!context_) return;
    double w = 0, h = 0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    // The ratio can fall below 1, for instance when the page is zoomed out; the canvas still gets
    // at least one pixel for each CSS pixel.
    const double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
    cssWidth_ = w;
    cssHeight_ = h;
    // Rounds to the nearest pixel: 411.4 CSS pixels at a ratio of 2.625 are 1079.925, so 1080. A
    // canvas that is not laid out yet, with size 0, becomes 1 by 1 rather than empty.
    const int pw = std::max(1, static_cast<int>(w * ratio + 0.5));
    const int ph = std::max(1, static_cast<int>(h * ratio + 0.5));
    emscripten_set_canvas_element_size(kCanvas, pw, ph);
    renderer_->setDrawableSize(pw, ph);
    Director* director = Director::getInstance();
    director->setFrameSize(Size(static_cast<float>(pw), static_cast<float>(ph)));
    // The canvas covers the whole page, so the page's safe area is the canvas's.
    double insets[4] = {0, 0, 0, 0};
    mvWebSafeInsets(insets);
    // Insets are scaled by the real canvas width: with 390 CSS pixels on 1170, an inset of 47
    // becomes 141. The lower bound of 1 avoids dividing by zero.
    const auto px = [&](double css) { return static_cast<float>(css * pw / std::max(w, 1.0)); };
    director->setSafeAreaInsets({px(insets[0]), px(insets[1]), px(insets[2]), px(insets[3])});
}

// Every touch except a mass cancel reaches the Director here, one point at a time. The last place
// of each finger is kept while it is down, because a key's release and a cancel bring no position
// of their own.
void WebFrontEnd::deliver(int phase, int id, sdl::ViewPoint p) {
    TouchInput input;
    input.phase = static_cast<TouchPhase>(phase);
    input.points.push_back({id, p.x, p.y});
    if (input.phase == TouchPhase::Ended || input.phase == TouchPhase::Cancelled)
        lastPoints_.erase(id);
    else
        lastPoints_[id] = p;
    Director::getInstance()->handleTouchInput(input);
}

void WebFrontEnd::touch(int phase, int64_t deviceFinger, sdl::ViewPoint css) {
    if (background_) return;
    // Events are measured in CSS pixels, so the mapping to design coordinates uses the CSS size
    // and not the drawable's.
    const sdl::WindowSize size{static_cast<int>(cssWidth_ + 0.5),
                               static_cast<int>(cssHeight_ + 0.5)};
    const sdl::ViewPoint p = sdl::windowToDesign(css, size);
    switch (static_cast<TouchPhase>(phase)) {
        case TouchPhase::Began:
            // A finger that is already down may not begin again, or the game would see two starts
            // and one end.
            if (fingers_.find(deviceFinger) >= 0) return;
            deliver(phase, fingers_.press(deviceFinger), p);
            break;
        case TouchPhase::Moved: {
            const int id = fingers_.find(deviceFinger);
            // A finger cancelled on the way to the background is no longer in the table, so its
            // later moves and its lift give a negative id and are dropped. It has to touch anew.
            if (id >= 0) deliver(phase, id, p);
            break;
        }
        default: {
            const int id = fingers_.lift(deviceFinger);
            if (id >= 0) deliver(phase, id, p);
            break;
        }
    }
}

void WebFrontEnd::mouse(int phase, sdl::ViewPoint css) {
    if (background_) return;
    const sdl::WindowSize size{static_cast<int>(cssWidth_ + 0.5),
                               static_cast<int>(cssHeight_ + 0.5)};
    const sdl::ViewPoint p = sdl::windowToDesign(css, size);
    if (static_cast<TouchPhase>(phase) == TouchPhase::Began) {
        if (fingers_.find(kMouseFinger) >= 0) return;
        deliver(phase, fingers_.press(kMouseFinger, 0), p);
    } else if (static_cast<TouchPhase>(phase) == TouchPhase::Moved) {
        // Moves with no button held have no finger in the table, so plain hovering does not reach
        // the game.
        const int id = fingers_.find(kMouseFinger);
        if (id >= 0) deliver(phase, id, p);
    } else {
        const int id = fingers_.lift(kMouseFinger);
        if (id >= 0) deliver(phase, id, p);
    }
}

// Tells onKey whether the event was used, and so whether the page should ignore it. A key acts in
// one of two ways: as a touch held at the point touchPoint gives, or, where it gives none, as a
// single call of press.
bool WebFrontEnd::key(int scancode, bool down, bool repeat) {
    const int64_t finger = keyFinger(scancode);
    if (!down) {
        // Only keys that became touches have a finger to lift. A key handled by press was not
        // entered in the table, and its release is reported as unused.
        const int id = fingers_.lift(finger);
        if (id < 0) return false;
        // A key does not move, so its touch ends where it began.
        const auto it = lastPoints_.find(id);
        deliver(static_cast<int>(TouchPhase::Ended), id,
                it != lastPoints_.end() ? it->second : sdl::ViewPoint{});
        return true;
    }
    // A held key is one touch: its repeats, and a key already down, add nothing.
    if (fingers_.find(finger) >= 0 || repeat) return true;
    if (background_) return false;
    if (keys_.touchPoint) {
        if (std::optional<sdl::ViewPoint> p = keys_.touchPoint(scancode)) {
            deliver(static_cast<int>(TouchPhase::Began), fingers_.press(finger), *p);
            return true;
        }
    }
    if (keys_.press) keys_.press(scancode);
    return true;
}

// Ends every finger, key and mouse press in one Cancelled input that holds all the points, each at
// its last known place.
void WebFrontEnd::cancelAllTouches() {
    if (fingers_.down().empty()) return;
    TouchInput input;
    input.phase = TouchPhase::Cancelled;
    for (const auto& f : fingers_.down()) {
        auto it = lastPoints_.find(f.id);
        const sdl::ViewPoint p = it != lastPoints_.end() ? it->second : sdl::ViewPoint{};
        input.points.push_back({f.id, p.x, p.y});
    }
    // The loop above reads this table, so it is emptied only afterwards, but still before the
    // Director is told: whatever the game does in response finds no finger down.
    fingers_.clear();
    lastPoints_.clear();
    Director::getInstance()->handleTouchInput(input);
}

void WebFrontEnd::setBackground(bool background) {
    // Blur and hidden often come together. The second changes nothing, so the application hears of
    // each switch once.
    if (background == background_) return;
    // The releases may happen while the page cannot see them, and a held note would otherwise
    // hang. The game gets the cancel before the application learns that it is in the background.
    if (background) cancelAllTouches();
    background_ = background;
    mvWebSetBackground(background ? 1 : 0);
    if (app_) {
        if (background)
            app_->applicationDidEnterBackground();
        else
            app_->applicationWillEnterForeground();
    }
    // Back in front, the next frame starts a new rhythm instead of making up for the pause.
    due_ = seconds();
    // Places the last frame one interval back, so the first tick covers about a normal step: at 60
    // ticks a second, a return at 50.0 sets 49.983, however long the pause was.
    last_ = due_ - Director::getInstance()->getAnimationInterval();
}

void WebFrontEnd::contextLost() {
    log("web: the WebGL context was lost; drawing waits for it");
    // The renderer stays as it is; this flag alone stops loopFrame and drawFrame until
    // contextRestored has built a new one.
    contextLost_ = true;
}

void WebFrontEnd::contextRestored() {
    if (!context_) return;
    // Every GL object of the old context is gone: a new renderer starts from the textures'
    // pixels. The old one's deletions touch only dead objects.
    Director* director = Director::getInstance();
    // Both borrowed pointers are withdrawn before the old renderer is destroyed by the assignment
    // below, so neither the Director nor the capture is left with a dead object.
    capture::setFrameSource(nullptr);
    director->setRenderBackend(nullptr);
    mvWebResetGlState();
    renderer_ = std::make_unique<sdl::GlesRenderer>();
    if (!renderer_->init()) {
        log("web: the WebGL context came back but cannot draw");
        // contextLost_ is still set here, so the game stays paused without a backend instead of
        // drawing with a renderer that did not start.
        return;
    }
    updateSizes();
    director->setRenderBackend(renderer_.get());
    capture::setFrameSource(renderer_.get());
    // Cleared last, when the sizes, the backend and the capture source all belong to the new
    // renderer.
    contextLost_ = false;
    log("web: the WebGL context is back");
}

void WebFrontEnd::drawFrame(float dt) {
    if (!context_ || contextLost_) return;
    const double start = emscripten_get_now();
    // A tick need not draw. Comparing the counter before and after shows whether there is a new
    // picture; without one, no capture, first-frame signal or cost is reported.
    const uint64_t before = renderer_->framesDrawn();
    Director::getInstance()->tick(dt);
    if (renderer_->framesDrawn() == before) return;
    capture::frameDrawn();
    // The browser shows the drawing buffer when this callback returns; there is no swap call.
    if (++framesShown_ == 1) mvWebFirstFrame();
    // The cost is in milliseconds and covers the tick with its drawing calls and the capture, but
    // not the beforeFrame_ hook.
    mvWebFrameCost(emscripten_get_now() - start);
}

// Draws one frame with the caller's own time step, outside the loop's schedule: it does not look
// at the background state, call beforeFrame_ or move due_ and last_.
void WebFrontEnd::stepFrame(float dt) {
    drawFrame(dt);
}

void WebFrontEnd::run(Application* app, std::function<void()> beforeFrame) {
    app_ = app;
    beforeFrame_ = std::move(beforeFrame);
    due_ = seconds();
    last_ = due_ - Director::getInstance()->getAnimationInterval();
    // A rate of 0 means the browser's animation frames, and the last argument lets this call
    // return at once. The game then runs from callbacks, so the application must outlive run
    // itself.
    emscripten_set_main_loop_arg(loopCallback, this, 0, EM_FALSE);
}

void WebFrontEnd::loopFrame() {
    Director* director = Director::getInstance();
    if (background_ || contextLost_ || !director->isAnimating()) return;
    double interval = director->getAnimationInterval();
    // An interval of zero or less would make every animation frame due, so the usual 60 ticks a
    // second stand in.
    if (interval <= 0) interval = 1.0 / 60.0;
    const double now = seconds();
    // Animation frames come at the screen's rate; the game ticks at its own. A little slack lets
    // a 60 Hz screen whose frames arrive a hair early still tick every frame.
    if (now < due_ - 0.25 * interval) return;
    // Runs only for frames that will tick, and before the Director does, so what it changes counts
    // in this same frame.
    if (beforeFrame_) beforeFrame_();
    drawFrame(static_cast<float>(std::min(now - last_, kLongestFrame)));
    last_ = now;
    // Advancing from the due time and not from now keeps the average rate exact. On a 120 Hz
    // screen with 60 ticks, a tick at 1.000 sets 1.0167; the frame at 1.0083 is too early, and the
    // one at 1.0167 ticks.
    due_ += interval;
    // When more than one interval behind, the missed ticks are dropped and not run in a burst. Due
    // at 1.000 but called at 1.100, the next time would be 1.0167, so it is moved to 1.1167.
    if (now - due_ > interval) due_ = now + interval;
}

}  // namespace mv::web
