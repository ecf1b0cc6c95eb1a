// A note file (.ogg) as any bytes, decoded as the game decodes its notes: from memory at the
// mixer's rate, by libvorbisfile behind our own check of the Ogg pages.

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
    mv::light::decodeVorbis(bytes, mv::Mixer::kRate, out, error);
    return 0;
}
