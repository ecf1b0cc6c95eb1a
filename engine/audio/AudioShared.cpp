// The process-wide audio system, tied to the director: its frame counter stamps every recorded
// start, and preload callbacks reach the game thread through the scheduler's queue.

#include "engine/audio/AudioSystem.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"

namespace mv {

AudioSystem& AudioSystem::shared() {
    static AudioSystem* system = [] {
        auto* s = new AudioSystem();  // lives as long as the process, like the game
        Director* director = Director::getInstance();
        Scheduler* scheduler = director->getScheduler();
        s->setFrameSource([director] { return static_cast<long>(director->getTotalFrames()); });
        s->setCallbackPoster([scheduler](std::function<void()> fn) {
            scheduler->performFunctionInGameThread(std::move(fn));
        });
        return s;
    }();
    return *system;
}

}  // namespace mv
