#include "GameThread.h"

#include <pthread.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "Surface.h"
#include "controller/AppDelegate.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/backends/headless/HeadlessRenderer.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Scheduler.h"

namespace library {
namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
const char kAudioPollKey[] = "library.audio.poll";
int gAudioPollTarget;  // identity for the scheduler only

// The phase only moves forward: NotStarted, Booting, then Running, or straight to Ended when boot
// fails. A failed boot therefore uses up the one start as well.
enum class Phase { NotStarted, Booting, Running, Ended };

std::mutex gMutex;
std::condition_variable gBooted;
// Held by whoever runs a frame: the game thread, or the host's GL thread while it draws.
std::mutex gFrameMutex;
// While the host's GL thread draws (it has a surface), frames run there and the game thread waits.
std::atomic<bool> gHostDriven{false};  // read by the game thread with gFrameMutex held
std::condition_variable gHostDrivenEnded;
mv::RenderBackend* gHeadless = nullptr;  // the game thread's own backend, while running
Phase gPhase = Phase::NotStarted;
bool gStopRequested = false;
std::string gBootError;
std::deque<std::function<void()>> gQueue;
// Never destroyed: a host that exits without stopping the game must not trip over a running
// thread's destructor.
std::thread& gThread = *new std::thread();

bool isDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Trailing slashes go first, so "/app/Resources/" and "/app/Resources" both give "/app". A bare
// "Resources" gives "." and "/Resources" gives "/".
std::string parentOf(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    const size_t slash = p.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : p.substr(0, slash);
}

std::string baseNameOf(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

struct Game {
    std::unique_ptr<mv::HeadlessRenderer> renderer;
    std::unique_ptr<AppDelegate> app;
};

bool boot(Game& game, const std::string& resources, const std::string& writable,
          std::string& error) {
    mv::FileUtils& files = mv::FileUtils::getInstance();
    if (!isDirectory(resources)) {
        error = "no Resources folder at '" + resources + "'";
        return false;
    }
    // The game adds the search path "Resources" itself; it resolves against the folder above.
    files.setResourceRoot(parentOf(resources));
    if (baseNameOf(resources) != "Resources") files.addSearchPath(resources);
    if (!files.setWritablePath(writable)) {
        error = "cannot use '" + writable + "' as the writable directory";
        return false;
    }
    // One game per record folder, as on the desktop: another process on it (a second app, a
    // desktop game on the same folder) would save over this one.
    std::string lockError;
    switch (files.lockWritablePath(&lockError)) {
        case mv::FileUtils::FolderLock::Taken:
            break;
        case mv::FileUtils::FolderLock::Busy:
            error = "the record folder '" +
                    files.getWritablePath().substr(0, files.getWritablePath().size() - 1) +
                    "' is in use by another game";
            return false;
        case mv::FileUtils::FolderLock::Failed:
            mv::log("files: the record folder cannot be locked (%s)", lockError.c_str());
            break;
    }

    // The host pulls the sound from its audio thread (when it named its output) and draws the
    // frames on its own surface; until it has one, frames are drawn nowhere.
    installAudioDevice();
    mv::Director* director = mv::Director::getInstance();
    game.renderer = std::make_unique<mv::HeadlessRenderer>();
    director->setRenderBackend(game.renderer.get());
    gHeadless = game.renderer.get();
    director->getScheduler()->schedule([](float) { mv::AudioSystem::shared().poll(); },
                                       &gAudioPollTarget, 0.f, UINT_MAX, 0.f, false, kAudioPollKey);
    game.app = std::make_unique<AppDelegate>();
    if (!game.app->applicationDidFinishLaunching()) {
        error = "the game did not start";
        return false;
    }
    return true;
}

void shutdown(Game& game) {
    mv::Director* director = mv::Director::getInstance();
    director->getScheduler()->unschedule(kAudioPollKey, &gAudioPollTarget);
    director->reset();
    mv::AudioSystem::shared().stopAll(mv::AudioPlayerKind::Effect);
    mv::AudioSystem::shared().stopAll(mv::AudioPlayerKind::Audio);
    director->setRenderBackend(nullptr);
    gHeadless = nullptr;
    game.renderer.reset();
    game.app.reset();
}

void runGameThread(std::string resources, std::string writable) {
    pthread_setname_np(pthread_self(), "miravel-game");
    Game game;
    std::string error;
    const bool ok = boot(game, resources, writable, error);
    {
        std::lock_guard<std::mutex> lock(gMutex);
        gPhase = ok ? Phase::Running : Phase::Ended;
        gBootError = error;
    }
    gBooted.notify_all();
    if (!ok) {
        shutdown(game);
        return;
    }

    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(gMutex);
            if (gStopRequested) break;
        }
        {
            std::unique_lock<std::mutex> frame(gFrameMutex);
            if (gHostDriven) {
                // The host's GL thread runs the frames. The host's calls are still taken at once
                // between them, so none waits on a view that draws only now and then.
                runQueuedWork();
                gHostDrivenEnded.wait_for(frame, std::chrono::milliseconds(5));
                next = Clock::now();
                continue;
            }
            runQueuedWork();
            mv::Director::getInstance()->tick(kFrameTime);
        }

        next += std::chrono::microseconds(16667);
        const auto now = Clock::now();
        if (next < now - std::chrono::milliseconds(100)) next = now;  // fell behind: no catch-up
        std::this_thread::sleep_until(next);
    }

    {
        std::lock_guard<std::mutex> frame(gFrameMutex);
        gHostDriven = false;
        shutdown(game);
    }
    size_t dropped;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        gPhase = Phase::Ended;
        dropped = gQueue.size();
        gQueue.clear();
    }
    if (dropped) mv::log("game thread: ended with %zu calls from the host undelivered", dropped);
    mv::log("game thread: ended");
}

}  // namespace

void runQueuedWork() {
    std::deque<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        work.swap(gQueue);
    }
    for (auto& fn : work) fn();
}

bool runHostFrame(const std::function<void()>& frame) {
    std::lock_guard<std::mutex> hold(gFrameMutex);
    {
        std::lock_guard<std::mutex> lock(gMutex);
        if (gPhase != Phase::Running || gStopRequested) return false;
    }
    frame();
    return true;
}

void setHostDriven(bool driven) {
    gHostDriven = driven;
    if (!driven) gHostDrivenEnded.notify_all();
}

mv::RenderBackend* headlessBackend() {
    return gHeadless;
}

bool startGame(const std::string& resources, const std::string& writable, std::string& error) {
    std::unique_lock<std::mutex> lock(gMutex);
    if (gPhase != Phase::NotStarted) {
        error = gPhase == Phase::Ended ? "the game has ended; it runs once per process"
                                       : "the game is already running";
        return false;
    }
    gPhase = Phase::Booting;
    gThread = std::thread(runGameThread, resources, writable);
    // Waiting releases gMutex, which the game thread needs to publish its phase. The predicate
    // guards against spurious wakeups.
    gBooted.wait(lock, [] { return gPhase != Phase::Booting; });
    if (gPhase == Phase::Running) return true;
    error = gBootError;
    lock.unlock();
    gThread.join();
    return false;
}

void stopGame() {
    {
        std::lock_guard<std::mutex> lock(gMutex);
        // Acts only on a running game: a stop before the start or during boot changes nothing.
        if (gPhase != Phase::Running || gStopRequested) return;
        gStopRequested = true;
    }
    // Work on the game thread may ask for the stop too; it just sets the flag, as a thread cannot
    // join itself.
    if (gThread.joinable() && gThread.get_id() != std::this_thread::get_id()) gThread.join();
}

void postToGame(const char* what, std::function<void()> work) {
    {
        std::lock_guard<std::mutex> lock(gMutex);
        if (gPhase != Phase::Ended && !gStopRequested) {
            gQueue.push_back(std::move(work));
            return;
        }
    }
    mv::log("game thread: %s arrived after the game ended; dropped", what);
}

std::string askGame(std::function<std::string()> work) {
    {
        std::lock_guard<std::mutex> lock(gMutex);
        if (gPhase != Phase::Running || gStopRequested) return "";
    }
    // Queued from the game thread, the work would wait for a loop that is itself waiting here.
    if (std::this_thread::get_id() == gThread.get_id()) return work();
    auto answer = std::make_shared<std::promise<std::string>>();
    std::future<std::string> result = answer->get_future();
    {
        std::lock_guard<std::mutex> lock(gMutex);
        // A stop may have come since the first check. A running game ends by way of this flag,
        // which is never lowered, so the phase need not be read again.
        if (gStopRequested) return "";
        gQueue.push_back([answer, work] { answer->set_value(work()); });
    }
    // A stop before the work ran drops it; the promise then breaks and the answer is "".
    while (result.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        std::lock_guard<std::mutex> lock(gMutex);
        // This function holds its own share of the promise, so clearing the queue does not wake
        // the future; this check ends the wait for dropped work.
        if (gPhase == Phase::Ended) return "";
    }
    try {
        return result.get();
    } catch (const std::future_error&) {
        return "";  // the game ended before it got to the work
    }
}

void setForeground(bool foreground) {
    postToGame(foreground ? "resume" : "pause", [foreground] {
        // Looked up when the work runs, not when it is posted. The frame loop keeps draining the
        // queue after a pause, which is how the later resume gets through.
        mv::Application* app = mv::Application::getInstance();
        if (!app) return;
        if (foreground) {
            app->applicationWillEnterForeground();
        } else {
            app->applicationDidEnterBackground();
        }
    });
}

}  // namespace library
