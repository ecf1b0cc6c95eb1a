#include "WindowHost.h"

#ifdef MIRAVEL_HAS_WINDOW
#include "engine/backends/sdl/WindowFrontEnd.h"
#endif

namespace desktop {

#ifdef MIRAVEL_HAS_WINDOW
namespace {

class SdlWindowHost : public WindowHost {
public:
    bool open(bool hidden) {
        mv::sdl::WindowConfig config;
        config.hidden = hidden;
        return frontEnd_.open(config);
    }
    void run(mv::Application* app, uint64_t maxFrames) override { frontEnd_.run(app, maxFrames); }
    void step(float dt) override { frontEnd_.stepFrame(dt); }
    bool quitRequested() const override { return frontEnd_.quitRequested(); }
    void close() override { frontEnd_.close(); }

private:
    mv::sdl::WindowFrontEnd frontEnd_;
};

}  // namespace

std::unique_ptr<WindowHost> WindowHost::open(bool hidden) {
    auto host = std::make_unique<SdlWindowHost>();
    if (!host->open(hidden)) return nullptr;
    return host;
}
#else
std::unique_ptr<WindowHost> WindowHost::open(bool) { return nullptr; }
#endif

}  // namespace desktop
