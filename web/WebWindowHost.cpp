// The desktop program's window, in the browser: the page's canvas. Session and the driver use it
// through the same WindowHost interface as the SDL window.

#include <emscripten.h>

#include "Bot.h"
#include "KeyboardPlay.h"
#include "Session.h"
#include "WindowHost.h"
#include "board/BoardView.h"
#include "common/GameDefines.h"
#include "engine/backends/web/WebFrontEnd.h"
#include "engine/event/TouchInput.h"

namespace desktop {
namespace {

// clang-format off
EM_JS(void, mvWebBoardRunning, (int running), {
    if (Module.miravelBoardRunning) Module.miravelBoardRunning(!!running);
});
// clang-format on

// Tells the page when a board starts and stops running (paused, ended, left), a few times a
// second: the page keeps a phone's screen awake only meanwhile.
void watchBoard() {
    static int frames = 0;
    static int told = -1;
    if (++frames % 15 != 0) return;
    const BoardView b = describeBoard();
    const int running = b.present && b.state == GAME_STATE_PLAYING && !b.paused ? 1 : 0;
    if (running != told) {
        told = running;
        mvWebBoardRunning(running);
    }
}

class CanvasHost : public WindowHost {
public:
    bool open() {
        if (!frontEnd_.open()) return false;
        frontEnd_.setKeyHandlers(gameKeyHandlers());  // the desktop window's keys
        return true;
    }
    // The browser runs the loop: this hands it over and returns at once (maxFrames is not used).
    void run(mv::Application* app, uint64_t) override { frontEnd_.run(app, beforeFrame); }
    void step(float dt) override { frontEnd_.stepFrame(dt); }
    bool quitRequested() const override { return false; }  // a page is closed, not quit
    void close() override { frontEnd_.close(); }

    std::function<void()> beforeFrame;

private:
    mv::web::WebFrontEnd frontEnd_;
};

}  // namespace

std::unique_ptr<WindowHost> WindowHost::open(bool, const std::string&, bool) {
    auto host = std::make_unique<CanvasHost>();
    if (!host->open()) return nullptr;
    return host;
}

// The bot taps between frames of the live page the way Session::frame taps between driven ones.
void runInBrowser(Session& session, mv::Application* app) {
    auto* host = static_cast<CanvasHost*>(session.window());
    host->beforeFrame = [&session] {
        watchBoard();
        if (!session.bot()) return;
        if (auto target = botTarget()) {
            mv::TouchInput input;
            input.phase = mv::TouchPhase::Began;
            input.points.push_back({0, target->x, target->y});
            session.touch(input);
            input.phase = mv::TouchPhase::Ended;
            session.touch(input);
        }
    };
    host->run(app, 0);
}

}  // namespace desktop
