// The layout loader over any text: it builds what it can, reports the rest, and the tree and
// timeline it returns can be laid out and played without harm.

#include <cstdint>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Node.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        mv::setLogEcho(false);
        return true;
    }();
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    mv::LoadedLayout l = mv::LayoutLoader::loadFromString(text, "");
    if (l.root) {
        mv::fitToScreen(l.root);
        l.root->runAction(l.timeline);
        for (const auto& a : l.timeline->getData().animations) {
            l.timeline->play(a.name, false);
            for (int i = 0; i < 5; ++i) l.timeline->step(0.1f);
        }
    }
    mv::takeLogLines();
    mv::AutoreleasePool::current().drain();
    return 0;
}
