// An effect file (.wav) as any bytes, read by our own WAV reader at the mixer's rate.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/LightDecoders.h"
#include "engine/audio/Mixer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<unsigned char> bytes(data, data + size);
    mv::Sample out;
    std::string error;
    mv::light::decodeWav(bytes, mv::Mixer::kRate, out, error);
    return 0;
}
