// An image file (.png) as any bytes, given to our own row-by-row PNG reader with the size its
// header claims, as the texture loader does (which refuses sides over 16384 before it asks).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/scene/PngRows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 24) return 0;
    auto be32 = [&](size_t at) {
        return uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 |
               uint32_t(data[at + 2]) << 8 | data[at + 3];
    };
    const uint32_t width = be32(16), height = be32(20);
    if (width == 0 || height == 0 || width > 16384 || height > 16384) return 0;
    std::vector<uint8_t> rgba;
    bool column = false;
    mv::decodePngRows(data, size, int(width), int(height), rgba, &column);
    return 0;
}
