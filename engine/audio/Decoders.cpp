// The engine's decoder: the notes (.ogg Vorbis at the mixer's rate) and the effects (.wav, .m4a,
// .mp3) through the light decoders of LightDecoders.cpp, and whatever those do not know (other
// encodings, rates, containers) through FFmpeg, loaded as a module the first time it is needed.
// A file the light decoders find damaged is refused there and never handed to FFmpeg: it plays
// as silence, named once in the log.
//
// Why: loading FFmpeg's library closure (more than a hundred shared libraries) cost every process
// start about 40 ms before main() even began, on the path to the first frame. libvorbisfile is
// one small library; it decodes a note straight from memory. FFmpeg's closure, once loaded, also
// stays mapped (20-25 MiB resident; unloading it does not give that back), so the effects the
// game ships, which every windowed start preloads, decode without it. FFmpeg is loaded on the
// decoding worker that first meets a file nothing else takes, never on the game thread.

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/Decoder.h"
#include "engine/audio/LightDecoders.h"
#include "engine/base/Log.h"
#include "engine/base/RegularFile.h"

#ifdef MIRAVEL_FFMPEG_LINKED
// The FFmpeg decoder's entry point, linked in (see engine/CMakeLists.txt).
extern "C" bool miravel_ffmpeg_decode(const char* file, int rate, mv::Sample* out,
                                      std::string* error);
#endif

namespace mv {
namespace {

bool endsWith(const std::string& s, const char* suffix) {
    const size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        const char c = s[s.size() - n + i];
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != suffix[i]) return false;
    }
    return true;
}

// Our sounds are a few kilobytes (the longest effect a few hundred): read whole, they decode from
// memory. Larger files are left to FFmpeg.
constexpr long kLargestLightFile = 16L << 20;

enum class ReadResult { Read, NotRegular, Empty, TooLarge, Failed };

ReadResult readSmallFile(const std::string& file, std::vector<unsigned char>& bytes) {
    // A regular file only (a FIFO in place of a sound would wait for a writer for ever); the read
    // itself checks the opened descriptor again.
    struct stat st;
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return ReadResult::NotRegular;
    if (st.st_size == 0) return ReadResult::Empty;
    if (st.st_size > kLargestLightFile) return ReadResult::TooLarge;
    if (!readRegularFile(file, bytes, size_t(kLargestLightFile))) return ReadResult::Failed;
    return bytes.empty() ? ReadResult::Empty : ReadResult::Read;
}

using ModuleDecode = bool (*)(const char*, int, Sample*, std::string*);

#ifdef MIRAVEL_FFMPEG_LINKED
// Linked into this build: nothing to load.
ModuleDecode loadFfmpegModule(std::string&) {
    return &miravel_ffmpeg_decode;
}
#else
// The FFmpeg module: beside the program (an installed copy) or where the build put it.
ModuleDecode loadFfmpegModule(std::string& why) {
    static std::once_flag once;
    static ModuleDecode decode = nullptr;
    static std::string failure;
    std::call_once(once, [] {
        std::string candidates[2];
        char exe[PATH_MAX];
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (n > 0) {
            exe[n] = '\0';
            std::string dir(exe);
            dir.erase(dir.rfind('/') + 1);
            candidates[0] = dir + MIRAVEL_FFMPEG_MODULE_NAME;
        }
#ifdef MIRAVEL_FFMPEG_MODULE
        candidates[1] = MIRAVEL_FFMPEG_MODULE;
#endif
        for (const std::string& path : candidates) {
            if (path.empty() || access(path.c_str(), R_OK) != 0) continue;
            void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                failure = dlerror();
                continue;
            }
            decode = reinterpret_cast<ModuleDecode>(dlsym(handle, "miravel_ffmpeg_decode"));
            if (decode) return;
            failure = path + " has no decoder";
        }
        if (failure.empty()) failure = "no FFmpeg module " MIRAVEL_FFMPEG_MODULE_NAME;
        log("audio: cannot load FFmpeg: %s", failure.c_str());
    });
    why = failure;
    return decode;
}
#endif

class EngineDecoder : public Decoder {
public:
    bool decode(const std::string& file, int rate, Sample& out, std::string& error) override {
        out = Sample{};
        switch (decodeLight(file, rate, out, error)) {
            case light::Result::Decoded:
                return true;
            case light::Result::Failed:
                out = Sample{};
                return false;
            case light::Result::NotMine:
                out = Sample{};
                break;
        }
        std::string why;
        ModuleDecode ffmpeg = loadFfmpegModule(why);
        if (!ffmpeg) {
            error = "no decoder for this format: " + why;
            return false;
        }
        return ffmpeg(file.c_str(), rate, &out, &error);
    }

private:
    // By their name: the notes (.ogg) through libvorbisfile, the effects' .wav read here, .m4a
    // through libfaad2, .mp3 through libmpg123.
    static light::Result decodeLight(const std::string& file, int rate, Sample& out,
                                     std::string& error) {
        if (endsWith(file, ".mp3")) {
            struct stat st;
            if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) {
                error = "empty file";
                return light::Result::Failed;
            }
            return light::decodeMp3(file, rate, out, error);
        }
        const bool ogg = endsWith(file, ".ogg");
        const bool wav = endsWith(file, ".wav");
        if (!ogg && !wav && !endsWith(file, ".m4a")) return light::Result::NotMine;
        std::vector<unsigned char> bytes;
        switch (readSmallFile(file, bytes)) {
            case ReadResult::Read:
                break;
            case ReadResult::Empty:
                error = "empty file";
                return light::Result::Failed;
            default:
                return light::Result::NotMine;  // missing, large or unreadable: FFmpeg says why
        }
        if (ogg) return light::decodeVorbis(bytes, rate, out, error);
        return wav ? light::decodeWav(bytes, rate, out, error)
                   : light::decodeMp4Aac(bytes, rate, out, error);
    }
};

}  // namespace

Decoder& defaultDecoder() {
    // Never destroyed: decoding workers of a shared cache may still run while the program exits.
    static EngineDecoder* decoder = new EngineDecoder();
    return *decoder;
}

}  // namespace mv
