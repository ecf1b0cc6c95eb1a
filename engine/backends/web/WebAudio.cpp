#include "engine/backends/web/WebAudio.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/Decoder.h"
#include "engine/audio/Mixer.h"
#include "engine/base/Log.h"

namespace mv::web {
namespace {

constexpr int kBlockFrames = 256;
WebAudioDevice* gDevice = nullptr;  // the one device that is open, if any
float gBlock[2 * kBlockFrames];

// clang-format off
EM_JS(int, mvWebAudioOpen, (int frames), {
    return Module.miravelAudio ? Module.miravelAudio.open(frames) : 0;
});
EM_JS(void, mvWebAudioClose, (), {
    if (Module.miravelAudio) Module.miravelAudio.close();
});
EM_JS(void, mvWebAudioStarted, (), {
    if (Module.miravelAudio) Module.miravelAudio.soundStarted();
});
EM_JS(int, mvWebDecodedFrames, (const char* path, int* channels), {
    var s = Module.miravelSounds && Module.miravelSounds.get(UTF8ToString(path).replace(new RegExp('/+', 'g'), '/'));
    if (!s) return -1;
    HEAP32[channels >> 2] = s.channels.length;
    return s.frames;
});
EM_JS(void, mvWebCopyDecoded, (const char* path, int16_t* out), {
    var s = Module.miravelSounds.get(UTF8ToString(path).replace(new RegExp('/+', 'g'), '/'));
    var n = s.channels.length, frames = s.frames, base = out >> 1;
    for (var c = 0; c < n; ++c) {
        var data = s.channels[c];
        for (var i = 0; i < frames; ++i) {
            var v = data[i];
            v = v > 1 ? 1 : (v < -1 ? -1 : v);
            HEAP16[base + i * n + c] = v < 0 ? v * 32768 : v * 32767;
        }
    }
});
// clang-format on

// The browser decoded the file already; this copies its samples. The rate is the audio graph's,
// which the page opens at the mixer's rate.
class BrowserDecoder : public Decoder {
public:
    bool decode(const std::string& file, int rate, Sample& out, std::string& error) override {
        int channels = 0;
        const int frames = mvWebDecodedFrames(file.c_str(), &channels);
        if (frames < 0) {
            error = "the browser could not decode it";
            return false;
        }
        if (channels < 1) channels = 1;
        if (channels > 2) channels = 2;  // the page folds more channels down to two
        out.channels = channels;
        out.pcm.assign(static_cast<size_t>(frames) * channels, 0);
        if (frames > 0) mvWebCopyDecoded(file.c_str(), out.pcm.data());
        (void)rate;
        return true;
    }
};

}  // namespace

bool WebAudioDevice::open(Mixer& mixer) {
    HeadlessAudioDevice::open(mixer);
    if (!mvWebAudioOpen(kBlockFrames)) {
        log("audio: the browser gives no Web Audio output");
        HeadlessAudioDevice::close();
        return false;
    }
    gDevice = this;
    return true;
}

void WebAudioDevice::close() {
    if (gDevice == this) {
        mvWebAudioClose();
        gDevice = nullptr;
    }
    HeadlessAudioDevice::close();
}

void WebAudioDevice::soundStarted(const SoundStart& start) {
    HeadlessAudioDevice::soundStarted(start);
    mvWebAudioStarted();  // the page times a touch to the note's first sample from here
}

}  // namespace mv::web

// The audio graph's processing node asks for the next block here: interleaved stereo floats.
extern "C" EMSCRIPTEN_KEEPALIVE float* mv_web_audio_render(int frames) {
    using namespace mv::web;
    frames = std::clamp(frames, 0, kBlockFrames);
    if (gDevice) {
        gDevice->pull(gBlock, frames);
    } else {
        std::fill(gBlock, gBlock + 2 * frames, 0.0f);
    }
    return gBlock;
}

namespace mv {

Decoder& defaultDecoder() {
    static web::BrowserDecoder decoder;
    return decoder;
}

}  // namespace mv
