// An effect file (.mp3) as any bytes, decoded by libmpg123 at the mixer's rate. libmpg123 reads
// the file itself, so each input is written to a scratch file first.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/audio/LightDecoders.h"
#include "engine/audio/Mixer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/miravel-fuzz-mp3-" + std::to_string(getpid()) + ".mp3";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    const bool written = std::fwrite(data, 1, size, f) == size;
    if (std::fclose(f) != 0 || !written) return 0;
    mv::Sample out;
    std::string error;
    mv::light::decodeMp3(path, mv::Mixer::kRate, out, error);
    return 0;
}
