#include "Session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "Bot.h"
#include "DesktopHost.h"
#include "WindowHost.h"
#include "board/MidiKeys.h"
#include "collection/SongImportFlow.h"
#include "controller/AppDelegate.h"
#include "controller/GameController.h"
#include "controller/common_function.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/backends/headless/HeadlessRenderer.h"
#include "engine/base/Log.h"
#include "engine/event/MidiInput.h"
#include "engine/event/TouchInput.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/Texture.h"
#include "engine/scene/TextureCache.h"
#include "framework/UIManage.h"
#ifdef MIRAVEL_HAS_WINDOW
#include "engine/backends/sdl/audio/SdlAudioDevice.h"
#endif
#ifdef __EMSCRIPTEN__
#include "engine/backends/web/WebAudio.h"
#include "engine/backends/web/WebMidi.h"
#endif
#ifdef MIRAVEL_HAS_ALSA
#include "engine/backends/alsa/AlsaMidi.h"
#endif

namespace desktop {
namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
const char kSpriteAtlas[] = "plist/textures.png";
const char kAudioPollKey[] = "desktop.audio.poll";
const char kClockKey[] = "desktop.clock";
int gAudioPollTarget;  // identity for the scheduler only
int gClockTarget;

// With a set clock, game time moves with the frames: a whole second once 60 frames of 1/60 s
// (or, in the window, a second of frame times) have passed, so countdowns tick under the driver.
void advanceSetClock(float dt) {
    static double pending = 0;
    pending += dt;
    // Sixty float frames of 1/60 s add up to a hair either side of one second.
    while (pending >= 1.0 - 1e-4) {
        mv::Clock::advance(1);
        pending -= 1.0;
    }
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string parentOf(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    size_t slash = p.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return p.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

#ifndef __EMSCRIPTEN__
std::string withoutSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}
#endif

std::string absolutePath(const std::string& path) {
    char buf[PATH_MAX];
    if (realpath(path.c_str(), buf)) return buf;
    return path;
}

}  // namespace

std::string defaultWritableDir() {
    const char* xdg = getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/miravel";
    const char* home = getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/miravel";
    // No guess: a folder picked here could differ from start to start and lose the record.
    return std::string();
}

std::string defaultResourcesDir(const char* argv0) {
    // An installed copy next to the program wins over the source tree the build came from.
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = '\0';
        std::string beside = parentOf(exe) + "/Resources";
        if (isDirectory(beside)) return beside;
    }
    (void)argv0;
#ifdef MIRAVEL_RESOURCES_DIR
    return MIRAVEL_RESOURCES_DIR;
#else
    return "Resources";
#endif
}

Session::Session(const Options& options) : options_(options) {}

Session::~Session() {
    shutdown();
}

bool Session::boot(std::string& error) {
    mv::FileUtils& files = mv::FileUtils::getInstance();

    std::string resources =
        options_.resources.empty() ? defaultResourcesDir(nullptr) : options_.resources;
    if (!isDirectory(resources)) {
        error = "no Resources folder at '" + resources + "' (give one with --resources DIR)";
        return false;
    }
    resources = absolutePath(resources);
    // The game adds the search path "Resources" itself; it resolves against the folder above.
    files.setResourceRoot(parentOf(resources));
    if (baseNameOf(resources) != "Resources") files.addSearchPath(resources);

    std::string writable = options_.writable.empty() ? defaultWritableDir() : options_.writable;
    if (writable.empty()) {
        error =
            "neither XDG_DATA_HOME nor HOME is set, so there is no folder for the player's "
            "record; give one with --writable DIR";
        return false;
    }
    if (!files.setWritablePath(writable)) {
        error = "cannot use '" + writable + "' as the writable directory";
        return false;
    }
#ifndef __EMSCRIPTEN__
    // Two games on one record would save over each other (and pay a gift twice): the second
    // one stops here, before it reads or writes anything. (The page allows one tab itself.)
    std::string lockError;
    switch (files.lockWritablePath(&lockError)) {
        case mv::FileUtils::FolderLock::Taken:
            break;
        case mv::FileUtils::FolderLock::Busy:
            folderInUse_ = true;
            error = "another miravel is already running on the record folder '" +
                    withoutSlash(files.getWritablePath()) +
                    "'; close it first (or give --writable DIR)";
            return false;
        case mv::FileUtils::FolderLock::Failed:
            mv::log(
                "files: the record folder cannot be locked (%s); another game on it could "
                "save over this one",
                lockError.c_str());
            break;
    }
#endif

    if (options_.clock) mv::Clock::set(*options_.clock);
    if (options_.seed) common_function::instance()->setRandomSeed(*options_.seed);

    mv::Director* director = mv::Director::getInstance();
    // The shared audio system already finds sounds through the search paths and stamps starts
    // with the director's frames; the front end only picks the device and lets it tidy up.
    mv::AudioSystem& audio = mv::AudioSystem::shared();

    // The driver and the bot run headless unless asked for the window; playing opens it.
    const bool wantWindow =
        !options_.headless && (options_.window || (!options_.drive && options_.autoplayId.empty()));
    if (wantWindow) {
        // Images decode on workers from now on, and the sprite atlas every screen draws from
        // starts at once, so it is ready about when the window and its GL context are.
        mv::Texture::setDecodeAhead(true);
        mv::TextureCache::getInstance()->addImage(resources + "/" + kSpriteAtlas);
        window_ = WindowHost::open(/*hidden=*/false, resources + "/res/images/app_icon.png",
                                   /*forPlaying=*/!options_.drive && options_.autoplayId.empty());
        if (!window_) {
            error =
                "no window could be opened (no display or no OpenGL ES 2.0); "
                "run with --headless to play without one";
            return false;
        }
    }
#ifdef MIRAVEL_HAS_WINDOW
    if (window_ && !options_.drive) {
        audio.setDevice(std::make_unique<mv::SdlAudioDevice>());
    }
#endif
#ifdef __EMSCRIPTEN__
    if (window_ && !options_.drive) {
        // Web Audio plays the sounds and the page's driver still hears which ones started.
        auto device = std::make_unique<mv::web::WebAudioDevice>();
        mv::AudioDevice* web = device.get();
        audio.setDevice(std::move(device));
        // A browser without Web Audio leaves the silent device in its place.
        if (&audio.device() == web) recordingAudio_ = static_cast<mv::web::WebAudioDevice*>(web);
    }
#endif
    if (!window_ || options_.drive) {
        // Headless runs and the driver record which sounds start instead of playing them.
        auto device = std::make_unique<mv::HeadlessAudioDevice>();
        recordingAudio_ = device.get();
        audio.setDevice(std::move(device));
    }
    if (!window_) {
        headlessRenderer_ = std::make_unique<mv::HeadlessRenderer>();
        director->setRenderBackend(headlessRenderer_.get());
    }
    director->getScheduler()->schedule([](float) { mv::AudioSystem::shared().poll(); },
                                       &gAudioPollTarget, 0.f, UINT_MAX, 0.f, false, kAudioPollKey);
    if (options_.clock) {
        director->getScheduler()->schedule(advanceSetClock, &gClockTarget, 0.f, UINT_MAX, 0.f,
                                           false, kClockKey);
    }

    registerDesktopHost();
    // MIDI keyboards: the platform's MIDI system, listened to once the game has read its
    // settings (only when the player turned the keyboard on).
#ifdef MIRAVEL_HAS_ALSA
    mv::MidiInput::getInstance().setBackend(
        std::make_unique<mv::alsa::AlsaMidi>(mv::MidiInput::getInstance()));
#endif
#ifdef __EMSCRIPTEN__
    mv::MidiInput::getInstance().setBackend(std::make_unique<mv::web::WebMidi>());
#endif
    // The player's window: the notes and effects decode once its first picture is up, so their
    // workers take nothing from the frames before it (its second frame, the first drawn one
    // being the page under the whole black of its fade).
    if (window_ && !options_.drive) GameController::setSoundPreloadAfterFrames(2);
    app_ = std::make_unique<AppDelegate>();
    if (!app_->applicationDidFinishLaunching()) {
        error = "the game did not start";
        return false;
    }
    // The window's renderer started beside the game's first screen; a context that cannot run it
    // shows nothing, so the game stops here as it would without a window.
    if (window_ && !window_->ready()) {
        error =
            "the window's OpenGL ES context cannot run the game's shaders; "
            "run with --headless to play without one";
        return false;
    }
    midi_keys::install();
    // The songs page's import row: the desktop takes a file dropped on the window, so the row
    // says so (the web page puts its file picker here instead).
    song_import::setPicker([] {
        UIManage::getInstance()->showDialog(
            DIALOG_TYPE_ALERT, GameController::getInstance()->getTidForKey("import_drop_hint"),
            nullptr, nullptr);
    });
    booted_ = true;
    return true;
}

void Session::frame() {
    if (bot_) {
        if (auto target = botTarget()) {
            mv::TouchInput input;
            input.phase = mv::TouchPhase::Began;
            input.points.push_back({0, target->x, target->y});
            touch(input);
            input.phase = mv::TouchPhase::Ended;
            touch(input);
        }
    }
    if (window_) {
        window_->step(kFrameTime);
    } else {
        mv::Director::getInstance()->tick(kFrameTime);
    }
}

void Session::setBackground(bool background) {
    if (!app_ || background == background_) return;
    background_ = background;
    if (background) {
        app_->applicationDidEnterBackground();
    } else {
        app_->applicationWillEnterForeground();
    }
}

long Session::frameCount() const {
    return static_cast<long>(mv::Director::getInstance()->getTotalFrames());
}

void Session::touch(const mv::TouchInput& input) {
    mv::Director::getInstance()->handleTouchInput(input);
}

void Session::shutdown() {
    if (!booted_ && !window_ && !app_) return;
    mv::Director* director = mv::Director::getInstance();
    director->getScheduler()->unschedule(kAudioPollKey, &gAudioPollTarget);
    director->getScheduler()->unschedule(kClockKey, &gClockTarget);
    // The MIDI reader stops before the game it posts to goes.
    mv::MidiInput::getInstance().reset();
    director->reset();
    mv::AudioSystem::shared().stopAll(mv::AudioPlayerKind::Effect);
    mv::AudioSystem::shared().stopAll(mv::AudioPlayerKind::Audio);
    // No decoding worker may still be loading (the FFmpeg module, say) while the process ends.
    mv::AudioSystem::shared().waitUntilIdle();
    if (window_) {
        window_->close();
        window_.reset();
    }
    director->setRenderBackend(nullptr);
    headlessRenderer_.reset();
    app_.reset();
    booted_ = false;
}

}  // namespace desktop
