#pragma once
// A decoded sound at the mixer's rate. Kept as 16-bit samples: a bank of 88 piano notes stays
// small, and the mixer widens to float as it reads.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mv {

struct Sample {
    int channels = 1;          // 1 or 2, as the file had it (more are folded down to 2)
    std::vector<int16_t> pcm;  // interleaved

    long frames() const { return channels > 0 ? static_cast<long>(pcm.size()) / channels : 0; }
    size_t bytes() const { return pcm.size() * sizeof(int16_t); }
};

}  // namespace mv
