// The engine's decoder: the notes (.ogg Vorbis at the mixer's rate) through stb_vorbis, everything
// else through FFmpeg, loaded as a module the first time it is needed.
//
// Why: the notes are ninety small files decoded at start-up, where FFmpeg's per-file container
// and codec set-up costs more than the decoding itself, and loading FFmpeg's library closure
// (more than a hundred shared libraries) cost every process start about 40 ms before main().
// stb_vorbis decodes a note straight from memory; FFmpeg is still there for the few effects in
// other formats, loaded on the decoding worker that first meets one.

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "engine/audio/Decoder.h"
#include "engine/base/Log.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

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

VorbisResult decodeVorbis(const std::string& file, int rate, Sample& out, std::string& error) {
    int err = 0;
    stb_vorbis* v = stb_vorbis_open_filename(file.c_str(), &err, nullptr);
    if (!v) {
        // Not Vorbis in Ogg after all (or missing): FFmpeg gives the better reason.
        return VorbisResult::NotMine;
    }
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
        if ((frames + 4096) * info.channels > out.pcm.size()) {
            out.pcm.resize(out.pcm.size() * 2 + 4096 * info.channels);
        }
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
        }
        std::string why;
        ModuleDecode ffmpeg = loadFfmpegModule(why);
        if (!ffmpeg) {
            error = "no decoder for this format: " + why;
            return false;
        }
        return ffmpeg(file.c_str(), rate, &out, &error);
    }
};

}  // namespace

Decoder& defaultDecoder() {
    static EngineDecoder decoder;
    return decoder;
}

}  // namespace mv
