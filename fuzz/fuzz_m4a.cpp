// An effect file (.m4a) as any bytes: our own reader of the MP4 boxes, then libfaad2 over the AAC
// frames they point at, at the mixer's rate.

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
    mv::light::decodeMp4Aac(bytes, mv::Mixer::kRate, out, error);
    return 0;
}
