#include "engine/backends/sdl/WindowFrontEnd.h"

#include <SDL.h>
#include <stb_image.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/backends/gles2/GlesRenderer.h"
#include "engine/base/Log.h"
#include "engine/base/RegularFile.h"
#include "engine/base/ThreadPriority.h"
#include "engine/event/MidiInput.h"
#include "engine/event/TouchInput.h"
#include "engine/platform/Application.h"
#include "engine/platform/Capture.h"
#include "engine/platform/Director.h"

namespace mv::sdl {
namespace {

// The window's icon from a PNG file, on a worker at background priority: nothing the player
// waits for waits for it. A missing or broken file leaves the system's default.
WindowIcon decodeIcon(const std::string& path) {
    runThisThreadInBackground();
    WindowIcon icon;
    int channels = 0;
    std::string bytes;
    stbi_uc* pixels = nullptr;
    if (mv::readRegularFile(path, bytes, 16u << 20) && !bytes.empty()) {
        pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                       static_cast<int>(bytes.size()), &icon.width, &icon.height,
                                       &channels, 4);
    }
    if (!pixels) {
        mv::log("window: no icon at %s", path.c_str());
        return WindowIcon{};
    }
    icon.rgba.assign(pixels, pixels + size_t(icon.width) * size_t(icon.height) * 4);
    stbi_image_free(pixels);
    return icon;
}

void setIcon(SDL_Window* window, WindowIcon& icon) {
    if (icon.rgba.empty()) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        icon.rgba.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface) {
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    }
}

// The mouse's key among the fingers; SDL's own finger ids are never negative.
constexpr int64_t kMouseFinger = -1;
// The game's key ids are SDL's scancodes.
static_assert(key::kD == SDL_SCANCODE_D && key::kS == SDL_SCANCODE_S && key::kL == SDL_SCANCODE_L &&
              key::kSpace == SDL_SCANCODE_SPACE && key::kReturn == SDL_SCANCODE_RETURN &&
              key::kEscape == SDL_SCANCODE_ESCAPE && key::kKeypadEnter == SDL_SCANCODE_KP_ENTER &&
              key::kF == SDL_SCANCODE_F && key::kJ == SDL_SCANCODE_J && key::kK == SDL_SCANCODE_K);

// A keyboard key's finger key: below the mouse's.
int64_t keyFinger(int scancode) {
    return -1000 - static_cast<int64_t>(scancode);
}
// A stall (a dragged window, a debugger) must not make the game's timers jump ahead.
constexpr double kLongestFrame = 0.25;

int64_t fingerKey(SDL_TouchID device, SDL_FingerID finger) {
    // Fingers of different touch devices must not share a key.
    return (static_cast<int64_t>(device) << 20) ^ static_cast<int64_t>(finger & 0xFFFFF);
}

double seconds() {
    static const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / freq;
}

}  // namespace

WindowFrontEnd::WindowFrontEnd() = default;

WindowFrontEnd::~WindowFrontEnd() {
    close();
}

bool WindowFrontEnd::open(const WindowConfig& config) {
    if (window_) return true;
    // A finger on a touch screen is a touch, not also a mouse click.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Video starts once per process and stays: closing it would unload the GL driver, and
    // unloading and loading Mesa (with its LLVM) again in one process is slow and fragile.
    static bool videoStarted = false;
    if (!videoStarted) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            mv::log("window: no video: %s", SDL_GetError());
            return false;
        }
        videoStarted = true;
        // Loaded here once, SDL's reference keeps the GL library when a window is destroyed.
        if (SDL_GL_LoadLibrary(nullptr) != 0) mv::log("window: no GL library: %s", SDL_GetError());
    }

    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    // Sorting decides what lies on top and clipping is a scissor: the game needs neither a depth
    // nor a stencil buffer, and every frame would pay for clearing them.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    WindowSize size = config.size;
    if (size.width <= 0 || size.height <= 0) {
        SDL_Rect usable{};
        WindowSize display{};
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0) display = {usable.w, usable.h};
        size = fitWindowToDisplay(display);
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (config.position) {
        // The display that holds the remembered corner, else the first one.
        SDL_Rect area{};
        int display = 0;
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            SDL_Rect r{};
            const SDL_Point corner{config.position->x, config.position->y};
            if (SDL_GetDisplayUsableBounds(i, &r) == 0 && SDL_PointInRect(&corner, &r)) {
                display = i;
                break;
            }
        }
        if (SDL_GetDisplayUsableBounds(display, &area) == 0) {
            const WindowRect placed =
                placeOnDisplay({config.position->x, config.position->y, size.width, size.height},
                               {area.x, area.y, area.w, area.h});
            x = placed.x;
            y = placed.y;
            size = {placed.width, placed.height};
        }
    }
    window_ = SDL_CreateWindow(config.title.c_str(), x, y, size.width, size.height, flags);
    if (!window_) {
        mv::log("window: cannot open: %s", SDL_GetError());
        close();
        return false;
    }
    pendingIcon_ = config.iconPath;
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        mv::log("window: no OpenGL ES 2.0 context: %s", SDL_GetError());
        close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    vsync_ = config.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!config.vsync) SDL_GL_SetSwapInterval(0);
    mv::log("window: %s | %s%s", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)), vsync_ ? " | vsync" : "");

    renderer_ = std::make_unique<GlesRenderer>();
    rendererReady_ = config.startRendererAside || renderer_->init();
    if (!rendererReady_) {
        close();
        return false;
    }
    updateSizes();
    // The window's first frame, at once: black, as the game's first frames are while it starts,
    // instead of whatever the window system shows until the game has built its first scene.
    glViewport(0, 0, drawable_.width, drawable_.height);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window_);
    if (config.startRendererAside) startRendererAside();
    Director::getInstance()->setRenderBackend(renderer_.get());
    capture::setFrameSource(renderer_.get());
    quit_ = false;
    background_ = false;
    backgroundOnFocusLoss_ = config.backgroundOnFocusLoss;
    // A MIDI keyboard's note wakes the loop from its wait, so the tap's note starts at once as a
    // touch's does.
    if (midiEvent_ == 0) midiEvent_ = SDL_RegisterEvents(1);
    if (midiEvent_ != static_cast<uint32_t>(-1)) {
        const uint32_t type = midiEvent_;
        MidiInput::getInstance().setWaker([type] {
            SDL_Event wake{};
            wake.type = type;
            SDL_PushEvent(&wake);
        });
    }
    return true;
}

// What the thread that starts the renderer needs, and where it says whether it could.
struct RendererStart {
    SDL_Window* window;
    SDL_GLContext context;
    GlesRenderer* renderer;
    bool* ok;
};

namespace {

void startRenderer(const RendererStart& start) {
    if (SDL_GL_MakeCurrent(start.window, start.context) != 0) return;
    *start.ok = start.renderer->init();
    if (*start.ok) start.renderer->warmUp();
}

}  // namespace

void WindowFrontEnd::startRendererAside() {
    // The game builds its first screen next, without a GL call until its first frame. The
    // context spends that time on a thread of its own, where the renderer compiles its programs
    // and draws its warm-up (GlesRenderer::warmUp), so neither waits in the first frame. An SDL
    // thread: SDL lets go of what it keeps for the thread (its current context) when it ends.
    rendererReady_ = false;
    rendererStart_ = std::make_unique<RendererStart>(RendererStart{
        window_, static_cast<SDL_GLContext>(context_), renderer_.get(), &rendererReady_});
    SDL_GL_MakeCurrent(window_, nullptr);
    rendererStarting_ = SDL_CreateThread(
        [](void* data) {
            const RendererStart& start = *static_cast<const RendererStart*>(data);
            startRenderer(start);
            SDL_GL_MakeCurrent(start.window, nullptr);
            return 0;
        },
        "miravel-gl-start", rendererStart_.get());
    if (!rendererStarting_) {
        // No thread to spare: here, then.
        startRenderer(*rendererStart_);
        rendererStart_.reset();
    }
}

bool WindowFrontEnd::rendererReady() {
    if (!window_) return false;
    if (rendererStarting_) {
        SDL_WaitThread(rendererStarting_, nullptr);
        rendererStarting_ = nullptr;
        rendererStart_.reset();
        SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
        if (!rendererReady_) mv::log("window: the OpenGL ES context cannot run the game's shaders");
    }
    return rendererReady_;
}

WindowPosition WindowFrontEnd::windowPosition() const {
    WindowPosition at{};
    if (window_) SDL_GetWindowPosition(window_, &at.x, &at.y);
    return at;
}

void WindowFrontEnd::close() {
    rendererReady();  // its start-up over and the context back on this thread
    cancelAllTouches();
    if (window_) MidiInput::getInstance().setWaker(nullptr);
    if (renderer_) {
        capture::setFrameSource(nullptr);
        Director* director = Director::getInstance();
        if (director->getRenderBackend() == renderer_.get()) director->setRenderBackend(nullptr);
        renderer_.reset();  // its GL objects go while the context is still current
    }
    if (context_) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
        context_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    lastPoints_.clear();
}

void WindowFrontEnd::resize(WindowSize size) {
    if (!window_ || size.width <= 0 || size.height <= 0) return;
    cancelAllTouches();
    SDL_SetWindowSize(window_, size.width, size.height);
    pumpEvents();
    updateSizes();
}

void WindowFrontEnd::updateSizes() {
    if (!window_) return;
    SDL_GetWindowSize(window_, &windowSize_.width, &windowSize_.height);
    SDL_GL_GetDrawableSize(window_, &drawable_.width, &drawable_.height);
    renderer_->setDrawableSize(drawable_.width, drawable_.height);
    Director::getInstance()->setFrameSize(
        Size(static_cast<float>(drawable_.width), static_cast<float>(drawable_.height)));
}

void WindowFrontEnd::deliverTouch(int phase, int id, ViewPoint p) {
    TouchInput input;
    input.phase = static_cast<TouchPhase>(phase);
    input.points.push_back({id, p.x, p.y});
    auto& last = lastPoints_;
    if (input.phase == TouchPhase::Ended || input.phase == TouchPhase::Cancelled)
        last.erase(id);
    else
        last[id] = p;
    Director::getInstance()->handleTouchInput(input);
}

void WindowFrontEnd::cancelAllTouches() {
    auto& last = lastPoints_;
    if (fingers_.down().empty()) return;
    TouchInput input;
    input.phase = TouchPhase::Cancelled;
    for (const auto& f : fingers_.down()) {
        ViewPoint p = last.count(f.id) ? last[f.id] : ViewPoint{};
        input.points.push_back({f.id, p.x, p.y});
    }
    fingers_.clear();
    last.clear();
    if (window_) Director::getInstance()->handleTouchInput(input);
}

void WindowFrontEnd::handleEvent(const SDL_Event& e) {
    if (midiEvent_ != 0 && e.type == midiEvent_) {
        MidiInput::getInstance().deliver();
        return;
    }
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(e);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (fingers_.find(kMouseFinger) >= 0) break;
            deliverTouch(static_cast<int>(TouchPhase::Began), fingers_.press(kMouseFinger, 0),
                         windowToDesign({float(e.button.x), float(e.button.y)}, windowSize_));
            break;
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            const int id = fingers_.find(kMouseFinger);
            if (id < 0) break;
            deliverTouch(static_cast<int>(TouchPhase::Moved), id,
                         windowToDesign({float(e.motion.x), float(e.motion.y)}, windowSize_));
            break;
        }
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            const int id = fingers_.lift(kMouseFinger);
            if (id < 0) break;
            deliverTouch(static_cast<int>(TouchPhase::Ended), id,
                         windowToDesign({float(e.button.x), float(e.button.y)}, windowSize_));
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const int64_t key = fingerKey(e.tfinger.touchId, e.tfinger.fingerId);
            const ViewPoint p = normalisedToDesign({e.tfinger.x, e.tfinger.y}, windowSize_);
            if (e.type == SDL_FINGERDOWN) {
                if (fingers_.find(key) >= 0) break;
                deliverTouch(static_cast<int>(TouchPhase::Began), fingers_.press(key), p);
            } else if (e.type == SDL_FINGERMOTION) {
                const int id = fingers_.find(key);
                if (id >= 0) deliverTouch(static_cast<int>(TouchPhase::Moved), id, p);
            } else {
                const int id = fingers_.lift(key);
                if (id >= 0) deliverTouch(static_cast<int>(TouchPhase::Ended), id, p);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            handleKey(e);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            setBackground(e.type == SDL_APP_WILLENTERBACKGROUND);
            break;
        case SDL_DROPFILE:
            if (e.drop.file) {
                const std::string path = e.drop.file;
                SDL_free(e.drop.file);
                if (onDrop_) onDrop_(path);
            }
            break;
        default:
            break;
    }
}

void WindowFrontEnd::setBackground(bool toBackground) {
    if (toBackground == background_) return;
    if (toBackground) cancelAllTouches();
    background_ = toBackground;
    if (app_) {
        if (toBackground)
            app_->applicationDidEnterBackground();
        else
            app_->applicationWillEnterForeground();
    }
}

void WindowFrontEnd::handleKey(const SDL_Event& e) {
    const int scancode = static_cast<int>(e.key.keysym.scancode);
    const int64_t key = keyFinger(scancode);
    if (e.type == SDL_KEYUP) {
        const int id = fingers_.lift(key);
        if (id < 0) return;
        const ViewPoint p = lastPoints_.count(id) ? lastPoints_[id] : ViewPoint{};
        deliverTouch(static_cast<int>(TouchPhase::Ended), id, p);
        return;
    }
    // A held key is one touch: its repeats, and a key already down, add nothing.
    if (e.key.repeat || fingers_.find(key) >= 0 || background_) return;
    if (keys_.touchPoint) {
        if (std::optional<ViewPoint> p = keys_.touchPoint(scancode)) {
            deliverTouch(static_cast<int>(TouchPhase::Began), fingers_.press(key), *p);
            return;
        }
    }
    if (keys_.press) keys_.press(scancode);
}

void WindowFrontEnd::handleWindowEvent(const SDL_Event& e) {
    switch (e.window.event) {
        case SDL_WINDOWEVENT_RESIZED:
            // Any size is fine: the design area stays whole at one scale and the scene fills
            // the rest, so nothing waits on the window manager to agree on a shape.
            updateSizes();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            updateSizes();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            cancelAllTouches();
            if (backgroundOnFocusLoss_) setBackground(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (backgroundOnFocusLoss_) setBackground(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED: {
            SDL_Event app{};
            app.type = e.window.event == SDL_WINDOWEVENT_MINIMIZED ? SDL_APP_WILLENTERBACKGROUND
                                                                   : SDL_APP_DIDENTERFOREGROUND;
            handleEvent(app);
            break;
        }
        case SDL_WINDOWEVENT_CLOSE:
            quit_ = true;
            break;
        default:
            break;
    }
}

void WindowFrontEnd::pumpEvents() {
    SDL_Event e;
    while (window_ && SDL_PollEvent(&e)) handleEvent(e);
}

void WindowFrontEnd::drawFrame(float dt) {
    if (!rendererReady()) return;
    const uint64_t before = renderer_->framesDrawn();
    Director::getInstance()->tick(dt);
    if (renderer_->framesDrawn() == before) return;  // stopped, or nothing to show
    capture::frameDrawn();
    SDL_GL_SwapWindow(window_);
    ++framesShown_;
    // The icon decodes once the first frame is on screen and is set a frame after it is ready.
    if (!pendingIcon_.empty()) {
        icon_ = std::async(std::launch::async, decodeIcon, pendingIcon_);
        pendingIcon_.clear();
    } else if (icon_.valid() &&
               icon_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        WindowIcon icon = icon_.get();
        setIcon(window_, icon);
    }
}

void WindowFrontEnd::stepFrame(float dt) {
    pumpEvents();
    drawFrame(dt);
}

void WindowFrontEnd::run(Application* app, uint64_t maxFrames) {
    Application* before = app_;
    app_ = app;
    Director* director = Director::getInstance();
    const uint64_t startFrames = framesShown_;
    double due = seconds();
    double last = due - director->getAnimationInterval();  // the first frame is a normal one
    SDL_Event e;
    while (window_ && !quit_) {
        if (background_ || !director->isAnimating()) {
            // Nothing to draw: sleep until something happens, and start afresh afterwards.
            if (SDL_WaitEventTimeout(&e, 100)) handleEvent(e);
            pumpEvents();
            due = seconds();
            last = due - director->getAnimationInterval();
            continue;
        }
        // Until the frame is due, every event is handled as it arrives.
        for (;;) {
            const double remaining = due - seconds();
            if (remaining <= 0 || quit_) break;
            const int ms = static_cast<int>(remaining * 1000.0);
            if (ms >= 1) {
                if (SDL_WaitEventTimeout(&e, ms)) handleEvent(e);
            } else if (SDL_PollEvent(&e)) {
                handleEvent(e);
            }
        }
        if (quit_ || background_) continue;
        pumpEvents();
        const double start = seconds();
        drawFrame(static_cast<float>(std::min(start - last, kLongestFrame)));
        last = start;
        if (maxFrames > 0 && framesShown_ - startFrames >= maxFrames) break;

        double interval = director->getAnimationInterval();
        if (interval <= 0) interval = 1.0 / 60.0;
        // The loop's own clock paces the frames even with vsync: some drivers accept a swap
        // interval and still return from the swap at once (SDL's offscreen driver does). With a
        // real vsync at 60 Hz the swap merely lines the frames up with the display.
        const double now = seconds();
        due += interval;
        // Far behind (a slow frame): start a new rhythm rather than rush to catch up.
        if (now - due > interval) due = now;
    }
    app_ = before;
}

}  // namespace mv::sdl
