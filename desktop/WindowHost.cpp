#include "WindowHost.h"

#ifdef MIRAVEL_HAS_WINDOW
#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "engine/backends/sdl/WindowFrontEnd.h"
#endif

namespace desktop {

#ifdef MIRAVEL_HAS_WINDOW
namespace {

class SdlWindowHost : public WindowHost {
public:
    bool open(bool hidden, const std::string& iconPath) {
        mv::sdl::WindowConfig config;
        config.hidden = hidden;
        config.iconPath = iconPath;
        if (!frontEnd_.open(config)) return false;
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
    void close() override { frontEnd_.close(); }

private:
    mv::sdl::WindowFrontEnd frontEnd_;
};

}  // namespace

std::unique_ptr<WindowHost> WindowHost::open(bool hidden, const std::string& iconPath) {
    auto host = std::make_unique<SdlWindowHost>();
    if (!host->open(hidden, iconPath)) return nullptr;
    return host;
}
#else
std::unique_ptr<WindowHost> WindowHost::open(bool, const std::string&) { return nullptr; }
#endif

}  // namespace desktop
