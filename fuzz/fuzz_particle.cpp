// The particle emitter property list as any text: what is read makes a system that runs.

#include <cstdint>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/ParticleSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        mv::setLogEcho(false);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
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
