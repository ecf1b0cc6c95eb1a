// The texture atlas property list as any text: the frames it describes are taken or refused,
// and every frame taken can be looked up.

#include <cstdint>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/SpriteFrameCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        mv::setLogEcho(false);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    mv::SpriteFrameCache* cache = mv::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithData(text, "/nonexistent");
    cache->getSpriteFrameByName("block.png");
    cache->removeAllSpriteFrames();
    mv::takeLogLines();
    mv::AutoreleasePool::current().drain();
    return 0;
}
