// The engine's decoder: the notes (.ogg Vorbis at the mixer's rate) through stb_vorbis, the effects
// (.wav, .m4a, .mp3) through the light decoders of LightDecoders.cpp, and whatever those do not
// know (other encodings, rates, containers) through FFmpeg, loaded as a module the first time it
// is needed.
//
// Why: loading FFmpeg's library closure (more than a hundred shared libraries) cost every process
// start about 40 ms before main() even began, on the path to the first frame. stb_vorbis is one
// file compiled into the engine; it decodes a note straight from memory. Its decoding is somewhat
// slower than FFmpeg's vectorised one (the whole bank takes about a quarter longer on one
// thread), which the decoding workers absorb well before a first tap. FFmpeg's closure, once
// loaded, also stays mapped (20-25 MiB resident; unloading it does not give that back), so the
// effects the game ships, which every windowed start preloads, decode without it. FFmpeg is
// loaded on the decoding worker that first meets a file nothing else takes, never on the game
// thread.

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#ifdef MIRAVEL_FFMPEG_LINKED
// The FFmpeg decoder's entry point, linked in (see engine/CMakeLists.txt).
extern "C" bool miravel_ffmpeg_decode(const char* file, int rate, mv::Sample* out,
                                      std::string* error);
#endif

namespace mv {
namespace {

// No real note is anywhere near this long; a file claiming more is refused rather than filling
// memory.
constexpr long kMaxFrames = 48000L * 600;

bool endsWith(const std::string& s, const char* suffix) {
    const size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        const char c = s[s.size() - n + i];
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != suffix[i]) return false;
    }
    return true;
}

// The result of trying stb_vorbis: decoded, failed for good, or a file it should leave to FFmpeg.
enum class VorbisResult { Decoded, Failed, NotMine };

// A note file is a few kilobytes: read whole, it decodes from memory (from a FILE, stb_vorbis
// reads one byte at a time). Larger files are left to FFmpeg.
constexpr long kLargestVorbisFile = 16L << 20;

bool readSmallFile(const std::string& file, std::vector<unsigned char>& bytes) {
    // A regular file only: opening a FIFO in place of a sound would wait for a writer for ever.
    struct stat st;
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(f) : -1;
    ok = ok && size > 0 && size <= kLargestVorbisFile && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(static_cast<size_t>(size));
        ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    std::fclose(f);
    return ok;
}

VorbisResult decodeVorbis(const std::string& file, int rate, Sample& out, std::string& error) {
    std::vector<unsigned char> bytes;
    if (!readSmallFile(file, bytes)) return VorbisResult::NotMine;
    int err = 0;
    stb_vorbis* v =
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &err, nullptr);
    if (!v) return VorbisResult::NotMine;  // not Vorbis in Ogg after all: FFmpeg says why
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    if (static_cast<int>(info.sample_rate) != rate || info.channels < 1 || info.channels > 2) {
        stb_vorbis_close(v);
        return VorbisResult::NotMine;  // needs resampling or folding down: FFmpeg's work
    }
    const unsigned total = stb_vorbis_stream_length_in_samples(v);
    if (total > static_cast<unsigned>(kMaxFrames)) {
        stb_vorbis_close(v);
        error = "too long";
        return VorbisResult::Failed;
    }
    out.channels = info.channels;
    out.pcm.resize(static_cast<size_t>(total ? total : rate) * info.channels);
    size_t frames = 0;
    for (;;) {
        if ((frames + 4096) * info.channels > out.pcm.size())
            out.pcm.resize(out.pcm.size() * 2 + 4096 * info.channels);
        const int got = stb_vorbis_get_samples_short_interleaved(
            v, info.channels, out.pcm.data() + frames * info.channels,
            static_cast<int>(out.pcm.size() - frames * info.channels));
        if (got <= 0) break;
        frames += static_cast<size_t>(got);
        if (static_cast<long>(frames) > kMaxFrames) {
            stb_vorbis_close(v);
            out = Sample{};
            error = "too long";
            return VorbisResult::Failed;
        }
    }
    stb_vorbis_close(v);
    out.pcm.resize(frames * info.channels);
    if (out.pcm.empty()) {
        out = Sample{};
        error = "undecodable";
        return VorbisResult::Failed;
    }
    out.pcm.shrink_to_fit();
    return VorbisResult::Decoded;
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
        if (endsWith(file, ".ogg")) {
            switch (decodeVorbis(file, rate, out, error)) {
                case VorbisResult::Decoded:
                    return true;
                case VorbisResult::Failed:
                    return false;
                case VorbisResult::NotMine:
                    out = Sample{};
                    break;
            }
        } else {
            switch (decodeLight(file, rate, out, error)) {
                case light::Result::Decoded:
                    return true;
                case light::Result::Failed:
                    return false;
                case light::Result::NotMine:
                    out = Sample{};
                    break;
            }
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
    // The effects by their name: .wav read here, .m4a through libfaad2, .mp3 through libmpg123.
    static light::Result decodeLight(const std::string& file, int rate, Sample& out,
                                     std::string& error) {
        if (endsWith(file, ".mp3")) return light::decodeMp3(file, rate, out, error);
        const bool wav = endsWith(file, ".wav");
        if (!wav && !endsWith(file, ".m4a")) return light::Result::NotMine;
        std::vector<unsigned char> bytes;
        if (!readSmallFile(file, bytes)) return light::Result::NotMine;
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
