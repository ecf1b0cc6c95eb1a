#pragma once
// Turns a sound file (.ogg, .mp3, .m4a, .wav) into a Sample at a given rate. Mono stays mono,
// stereo stays stereo.

#include <string>

#include "engine/audio/Sample.h"

namespace mv {

class Decoder {
public:
    virtual ~Decoder() = default;
    // False with a short reason in `error` when the file is missing or cannot be decoded.
    virtual bool decode(const std::string& file, int rate, Sample& out, std::string& error) = 0;
    // Whether decode() can run for the file now. Only the browser's decoder says no, for a file
    // the browser is still decoding: the cache keeps it waiting until decodeReady().
    virtual bool ready(const std::string& file) {
        (void)file;
        return true;
    }
};

// The decoder the engine uses (FFmpeg underneath). Safe to call from several threads at once.
Decoder& defaultDecoder();

}  // namespace mv
