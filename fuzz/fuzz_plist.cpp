// The two property-list readers over any text: the atlas frames and the particle emitter. Both
// take what they can and refuse the rest; a system built from whatever was read must run.

#include <cstdint>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SpriteFrameCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        mv::setLogEcho(false);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);

    mv::SpriteFrameCache::getInstance()->addSpriteFramesWithData(text, "/nonexistent");
    mv::SpriteFrameCache::getInstance()->removeAllSpriteFrames();

    mv::ParticleConfig config;
    if (mv::parseParticleConfig(text, config)) {
        if (mv::ParticleSystem* system = mv::ParticleSystem::createWithConfig(config)) {
            for (int i = 0; i < 10; ++i) system->update(0.1f);
        }
    }
    mv::takeLogLines();
    mv::AutoreleasePool::current().drain();
    return 0;
}
