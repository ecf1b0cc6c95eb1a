// miravel: the game in a window, or headless for the driver, the bot and the tests.

#include <malloc.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Autoplay.h"
#include "Driver.h"
#include "LayoutPreview.h"
#include "Options.h"
#include "ReplayPlayer.h"
#include "Session.h"
#include "WindowHost.h"
#include "controller/GameController.h"
#include "controller/GameReplay.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Capture.h"
#include "engine/platform/FileUtils.h"

namespace {

volatile std::sig_atomic_t gInterrupted = 0;
void onInterrupt(int) {
    gInterrupted = 1;
}

// SIGINT and SIGTERM end the game between frames. No SA_RESTART: a driver waiting for its next
// command line gets EOF and ends like one that was told to quit.
void catchInterrupts() {
    struct sigaction sa {};
    sa.sa_handler = onInterrupt;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

int runFrames(desktop::Session& session, const desktop::Options& options) {
    bool saved = false, answered = options.screenshot.empty();
    for (long i = 0; i < options.frames; ++i) {
        if (i + 1 == options.frames && !options.screenshot.empty()) {
            mv::capture::saveNextFrame(options.screenshot, [&](bool ok, const std::string& path) {
                saved = ok;
                answered = true;
                if (ok) mv::log("screenshot saved: %s", path.c_str());
            });
        }
        session.frame();
        if (gInterrupted) break;
    }
    if (!options.screenshot.empty()) {
        // The capture completes once the frame is drawn; give it one more frame if needed.
        if (!answered) session.frame();
        if (!saved) {
            std::fprintf(stderr, "miravel: the screenshot could not be saved%s\n",
                         session.hasWindow() ? "" : " (there are no pixels without a window)");
            return 1;
        }
    }
    return 0;
}

// --import: one JSON line {"musicId", "title", "steps"}; a file that is no song exits 2.
int importSong(const std::string& path) {
    songs::OwnSong song;
    const songs::ImportProblem problem = GameController::getInstance()->importSong(path, song);
    if (problem != songs::ImportProblem::None) {
        std::fprintf(stderr, "miravel: %s: %s\n", path.c_str(), songs::problemText(problem));
        return problem == songs::ImportProblem::NotStored ? 1 : 2;
    }
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    w.StartObject();
    w.Key("musicId");
    w.String(song.id.c_str());
    w.Key("title");
    w.String(song.title.c_str());
    w.Key("steps");
    w.Int(song.steps);
    w.EndObject();
    std::printf("%s\n", buf.GetString());
    return 0;
}

// A scratch folder for a replay's game, so the player's record is never opened by it; removed
// (with what the game wrote into it) when the replay ends.
class ScratchFolder {
public:
    ScratchFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/miravel-replay-XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) path_ = buf.data();
    }
    ~ScratchFolder() {
        if (path_.empty()) return;
        for (const std::string& name :
             mv::FileUtils::getInstance().listDirectory(path_, /*regularFilesOnly=*/true)) {
            std::remove((path_ + "/" + name).c_str());
        }
        rmdir(path_.c_str());
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// --export-replay: the replay of the last game of this run, written atomically.
int exportReplay(const std::string& path) {
    const replay::Replay& last = replay::last();
    if (last.gameId.empty()) {
        std::fprintf(stderr, "miravel: no game was played, so there is no replay to write\n");
        return 1;
    }
    if (!mv::FileUtils::getInstance().writeStringToFile(replay::toJson(last), path)) {
        std::fprintf(stderr, "miravel: the replay could not be written to %s\n", path.c_str());
        return 1;
    }
    std::fprintf(stderr, "miravel: the replay of %s is written to %s\n", last.gameId.c_str(),
                 path.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Decoded images and sounds are large buffers that come and go at start-up. With a fixed
    // threshold they are mapped on their own and go back to the system when freed; by default
    // glibc raises the threshold after the first large free and keeps later ones in its heaps,
    // where the memory stays with the process.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // Every thread that allocates would otherwise get a heap of its own (up to eight per core):
    // the software rasteriser's threads and the decoding workers each keep one, its free room
    // and its pages beside the others'. Two heaps serve these few allocating threads as well.
    mallopt(M_ARENA_MAX, 2);
    desktop::Options options;
    std::string error;
    if (!desktop::parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "miravel: %s\n%s", error.c_str(), desktop::usageText());
        return 2;
    }
    if (options.help) {
        std::fputs(desktop::usageText(), stdout);
        return 0;
    }
    // The driver and the bot answer on standard output; everything the game logs goes to
    // standard error.
    // The played window's own loop hears SIGINT and SIGTERM through its event queue (the window
    // library catches them as a quit when nobody else has), just as a closed window: the loop
    // ends and the game shuts down below. Every other mode checks between frames, from before
    // the start on.
    // An import needs the game's data and record, never its window or sound.
    if (!options.importFile.empty()) options.headless = true;
    // A replay plays in a scratch folder: nothing it does reaches the player's record.
    std::unique_ptr<ScratchFolder> scratch;
    if (!options.replayFile.empty()) {
        scratch = std::make_unique<ScratchFolder>();
        if (scratch->path().empty()) {
            std::fprintf(stderr, "miravel: no scratch folder for the replay could be made\n");
            return 1;
        }
        options.writable = scratch->path();
    }
    const bool windowLoop = !options.headless && !options.drive && options.autoplayId.empty() &&
                            options.replayFile.empty() && options.frames < 0;
    if (!windowLoop) catchInterrupts();
    desktop::Session session(options);
    if (!session.boot(error)) {
        std::fprintf(stderr, "miravel: %s\n", error.c_str());
        return session.folderInUse() ? 2 : 1;
    }
    if (!options.previewLayout.empty() &&
        !desktop::showLayoutPreview(options.previewLayout, error)) {
        std::fprintf(stderr, "miravel: %s\n", error.c_str());
        return 1;
    }
    int code = 0;
    if (!options.importFile.empty()) {
        code = importSong(options.importFile);
    } else if (options.drive) {
        desktop::Driver driver(session);
        code = driver.run(std::cin, std::cout, &gInterrupted);
    } else if (!options.replayFile.empty()) {
        code = desktop::replayFile(session, options.replayFile, std::cout, &gInterrupted);
    } else if (!options.autoplayId.empty()) {
        code = desktop::autoplay(session, options.autoplayId, std::cout, &gInterrupted);
    } else if (options.frames >= 0) {
        code = runFrames(session, options);
    } else if (session.window()) {
        session.window()->run(mv::Application::getInstance(), 0);
    } else {
        // Headless with nothing to do but run: keep the game going until interrupted.
        std::fprintf(stderr, "miravel: running headless; Ctrl-C ends\n");
        while (!gInterrupted) {
            session.frame();
            usleep(16666);  // about 60 frames a second, like the window
        }
    }
    if (!options.exportReplay.empty()) {
        const int exported = exportReplay(options.exportReplay);
        if (code == 0) code = exported;
    }
    session.shutdown();
    return code;
}
