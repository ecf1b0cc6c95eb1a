/*
 * Swaps a mono sound's 16-bit samples for a packed copy, freeing the plain buffer only once the
 * copy proves smaller.
 */
#include "engine/audio/Sample.h"

#include <utility>

namespace mv {

void Sample::pack() {
    if (channels != 1 || isPacked() || pcm.empty()) return;
    PackedPcm p;
    p.pack(pcm.data(), static_cast<long>(pcm.size()));
    if (p.bytes() >= pcm.size() * sizeof(int16_t)) return;  // noise packs no smaller
    packed = std::move(p);
    pcm.clear();
    pcm.shrink_to_fit();
}

}  // namespace mv
