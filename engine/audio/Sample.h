#pragma once
// A decoded sound at the mixer's rate. Kept as 16-bit samples: a bank of 88 piano notes stays
// small, and the mixer widens to float as it reads. A mono sound the sample cache keeps is
// packed instead (PackedPcm: the same samples in about half the room), and pcm is then empty.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/PackedPcm.h"

namespace mv {

struct Sample {
    int channels = 1;          // 1 or 2, as the file had it (more are folded down to 2)
    std::vector<int16_t> pcm;  // interleaved
    PackedPcm packed;          // a mono sound's samples, when they are held packed

    bool isPacked() const { return packed.frames() > 0; }
    long frames() const {
        if (isPacked()) return packed.frames();
        return channels > 0 ? static_cast<long>(pcm.size()) / channels : 0;
    }
    size_t bytes() const { return pcm.size() * sizeof(int16_t) + packed.bytes(); }
    // Holds a mono sound's samples packed when that takes less room (it nearly always does for
    // a note); the samples read back exactly the same.
    void pack();
};

}  // namespace mv
