#include "WindowHost.h"

#ifdef MIRAVEL_HAS_WINDOW
#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "KeyboardPlay.h"
#include "collection/SongImportFlow.h"
#include "engine/backends/sdl/WindowFrontEnd.h"
#include "engine/platform/SettingsStore.h"
#endif

namespace desktop {

#ifdef MIRAVEL_HAS_WINDOW
namespace {

// Where the player left the window, in the settings store.
const char* const kPlaceKeys[] = {"window_x", "window_y", "window_width", "window_height"};

class SdlWindowHost : public WindowHost {
public:
    bool open(bool hidden, const std::string& iconPath, bool forPlaying) {
        mv::sdl::WindowConfig config;
        config.hidden = hidden;
        config.iconPath = iconPath;
        config.backgroundOnFocusLoss = forPlaying;
        // The game builds its first screen while the renderer starts (ready() before drawing).
        config.startRendererAside = true;
        remember_ = forPlaying;
        if (remember_) restorePlace(config);
        if (!frontEnd_.open(config)) return false;
        frontEnd_.setKeyHandlers(gameKeyHandlers());
        // A MIDI file dropped on the window becomes one of the player's songs.
        frontEnd_.setFileDropHandler(
            [](const std::string& path) { song_import::importAndShow(path); });
        // With no display SDL falls back to drivers that draw where nobody sees it. A player who
        // starts the game wants to see it: that counts as no window, unless it was asked for.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        const bool invisible =
            driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
        if (invisible && !(asked && *asked)) {
            frontEnd_.close();
            return false;
        }
        return true;
    }
    void run(mv::Application* app, uint64_t maxFrames) override { frontEnd_.run(app, maxFrames); }
    void step(float dt) override { frontEnd_.stepFrame(dt); }
    bool quitRequested() const override { return frontEnd_.quitRequested(); }
    bool ready() override { return frontEnd_.rendererReady(); }
    bool resize(int width, int height) override {
        frontEnd_.resize({width, height});
        return frontEnd_.windowSize().width == width && frontEnd_.windowSize().height == height;
    }
    bool click(float x, float y) override {
        for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = static_cast<Sint32>(std::lround(x));
            e.button.y = static_cast<Sint32>(std::lround(y));
            if (SDL_PushEvent(&e) != 1) return false;
        }
        frontEnd_.pumpEvents();
        return true;
    }
    void close() override {
        if (remember_ && frontEnd_.isOpen()) savePlace();
        frontEnd_.close();
    }

private:
    // All or nothing: one missing key or an unusable size leaves the config's own defaults for
    // both position and size.
    static void restorePlace(mv::sdl::WindowConfig& config) {
        mv::SettingsStore& store = mv::SettingsStore::getInstance();
        for (const char* key : kPlaceKeys) {
            if (!store.hasKey(key)) return;
        }
        const int width = store.getIntegerForKey(kPlaceKeys[2]);
        const int height = store.getIntegerForKey(kPlaceKeys[3]);
        // Only the size is checked, because x and y can rightly be negative on a display left of
        // or above the main one.
        if (width <= 0 || height <= 0) return;
        // The front end keeps it inside the display it lands on.
        config.position = mv::sdl::WindowPosition{store.getIntegerForKey(kPlaceKeys[0]),
                                                  store.getIntegerForKey(kPlaceKeys[1])};
        config.size = {width, height};
    }

    void savePlace() {
        const mv::sdl::WindowPosition at = frontEnd_.windowPosition();
        const mv::sdl::WindowSize size = frontEnd_.windowSize();
        // Keeps the previously stored place when there is no real size to save.
        if (size.width <= 0 || size.height <= 0) return;
        mv::SettingsStore& store = mv::SettingsStore::getInstance();
        // Must follow the order of kPlaceKeys, as restorePlace() reads the same slots by index: 0
        // and 1 for the position, 2 and 3 for the size.
        const int values[] = {at.x, at.y, size.width, size.height};
        for (int i = 0; i < 4; ++i) store.setIntegerForKey(kPlaceKeys[i], values[i]);
    }

    mv::sdl::WindowFrontEnd frontEnd_;
    // Gates both reading and saving, so a driver's window neither uses nor overwrites the player's
    // place.
    bool remember_ = false;
};

}  // namespace

// The host is handed out only once its window is open; on failure it is destroyed here and the
// caller gets null.
std::unique_ptr<WindowHost> WindowHost::open(bool hidden, const std::string& iconPath,
                                             bool forPlaying) {
    auto host = std::make_unique<SdlWindowHost>();
    if (!host->open(hidden, iconPath, forPlaying)) return nullptr;
    return host;
}
#else
// Keeps the same signature, so callers link unchanged and take their no-window path.
std::unique_ptr<WindowHost> WindowHost::open(bool, const std::string&, bool) {
    return nullptr;
}
#endif

}  // namespace desktop
