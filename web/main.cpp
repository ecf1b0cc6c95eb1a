// miravel in a web browser: the same game and the same Session as the desktop program, on the
// page's canvas. The page (page/miravel-runtime.js) has by now mounted the browser's storage at
// /data and decoded the sounds; the resources are packaged at /Resources.
//
// Options come from the page's address, as the program's own options (docs/driver.md):
// index.html?seed=7&clock=1700000000 runs with --seed 7 --clock 1700000000.

#include <emscripten.h>

#include <string>
#include <vector>

#include "Driver.h"
#include "Options.h"
#include "Session.h"
#include "collection/SongImportFlow.h"
#include "controller/AccessOptions.h"
#include "controller/GameReplay.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"

namespace desktop {
void runInBrowser(Session& session, mv::Application* app);
}

namespace {

desktop::Session* gSession = nullptr;  // lives as long as the page
desktop::Driver* gDriver = nullptr;

// clang-format off
EM_JS(void, mvWebPickSong, (), {
    if (Module.miravelPickSong) Module.miravelPickSong();
});
EM_JS(void, mvWebFailed, (const char* message), {
    if (Module.miravelFailed) Module.miravelFailed(UTF8ToString(message));
});
// The browser's own word on motion: a player who asked the system for less of it gets calm
// motion until they choose otherwise on the accessibility page.
EM_JS(int, mvWebPrefersReducedMotion, (), {
    return (typeof matchMedia === "function" &&
            matchMedia("(prefers-reduced-motion: reduce)").matches) ? 1 : 0;
});
EM_JS(void, mvWebOfferFile, (const char* path, const char* name), {
    if (Module.miravelOfferFile) Module.miravelOfferFile(UTF8ToString(path), UTF8ToString(name));
});
// clang-format on

}  // namespace

int main(int argc, char** argv) {
    desktop::Options options;
    std::string error;
    if (!desktop::parseOptions(argc, argv, options, error)) {
        mvWebFailed(error.c_str());
        return 2;
    }
    // The page is the window; what the desktop chooses by options is fixed here.
    options.headless = false;
    options.drive = false;
    options.autoplayId.clear();
    options.frames = -1;
    options.resources = "/Resources";
    options.writable = "/data";

    access_options::setCalmMotionDefault(mvWebPrefersReducedMotion() != 0);
    gSession = new desktop::Session(options);
    if (!gSession->boot(error)) {
        mvWebFailed(error.c_str());
        return 1;
    }
    gDriver = new desktop::Driver(*gSession);
    // The songs page's import row opens the page's file picker.
    song_import::setPicker([] { mvWebPickSong(); });
    // An exported replay is also the browser's download.
    replay::setExportOffer([](const std::string& path, const std::string& name) {
        mvWebOfferFile(path.c_str(), name.c_str());
    });
    desktop::runInBrowser(*gSession, mv::Application::getInstance());
    return 0;
}

// The page's `miravel.drive(line)`: one driver command, its one-line JSON answer.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mv_web_drive(const char* line) {
    static std::string answer;
    if (!gDriver) {
        answer = R"({"ok":false,"error":"the game has not started"})";
    } else {
        answer = gDriver->handle(line ? line : "");
    }
    return answer.c_str();
}

// A MIDI file the page wrote into the game's memory (picked, or dropped on the page) becomes
// one of the player's songs, as on the desktop.
extern "C" EMSCRIPTEN_KEEPALIVE void mv_web_import(const char* path) {
    if (gSession && path) song_import::importAndShow(path);
}
