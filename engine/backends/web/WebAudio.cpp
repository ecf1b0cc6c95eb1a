/*
 * Connects the engine's audio to the page's Web Audio object, Module.miravelAudio, through small
 * JavaScript functions. Opening a device settles which of two paths carries the sound. With a
 * worklet, the device becomes the mixer's remote: starts, stops and gains go out as messages, and
 * ended voices come back through mv_web_audio_ended. With a script processor, the page calls
 * mv_web_audio_render and the engine mixes each block itself. Both exported audio functions reach
 * the device through gDevice, which is set only between a successful open and its close. Sound
 * files take a separate road through BrowserDecoder, which needs no open device.
 */
#include "engine/backends/web/WebAudio.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Decoder.h"
#include "engine/audio/SampleCache.h"
#include "engine/base/Log.h"

namespace mv::web {
namespace {

constexpr int kBlockFrames = 256;     // the script processor's block
constexpr int kWorkletQuantum = 128;  // Web Audio's render quantum
WebAudioDevice* gDevice = nullptr;    // the one device that is open, if any
// Interleaved stereo needs two floats a frame, so 512 for a full block. The page gets a pointer to
// this buffer, and the next render call overwrites it.
float gBlock[2 * kBlockFrames];

// clang-format off
// 2: the worklet plays, 1: the script processor, 0: no Web Audio output.
EM_JS(int, mvWebAudioOpen, (int frames), {
    return Module.miravelAudio ? Module.miravelAudio.open(frames) : 0;
});
EM_JS(void, mvWebAudioClose, (), {
    if (Module.miravelAudio) Module.miravelAudio.close();
});
EM_JS(void, mvWebAudioStarted, (), {
    if (Module.miravelAudio) Module.miravelAudio.soundStarted();
});
// Gives -1 when there is no context or the browser reports no usable number, so that an unknown
// latency stays distinct from a real 0.
EM_JS(double, mvWebAudioLatency, (int which), {
    var c = Module.miravelAudio && Module.miravelAudio.context;
    var v = c ? (which ? c.outputLatency : c.baseLatency) : undefined;
    return typeof v === 'number' && isFinite(v) && v >= 0 ? v : -1;
});
// HEAP16 is indexed in 16-bit units, hence the halved byte address. The slice makes a copy, so the
// message does not depend on the engine's memory after the call. The count covers the samples of
// all channels together.
EM_JS(void, mvWebWorkletNote, (int note, int channels, const int16_t* pcm, int count), {
    Module.miravelAudio.note(note, channels, HEAP16.slice(pcm >> 1, (pcm >> 1) + count));
});
EM_JS(void, mvWebWorkletForget, (int note), {
    Module.miravelAudio.post({t: 'forget', note: note});
});
EM_JS(void, mvWebWorkletStart, (int id, int note, float pitch, float pan, float gain, int loop,
                                int group), {
    Module.miravelAudio.start({t: 'start', id: id, note: note, pitch: pitch, pan: pan,
                               gain: gain, loop: !!loop, group: group});
});
// The kind is an index into this list, so its order must stay that of PostKind: 3 is 'gain' here
// and kGain there.
EM_JS(void, mvWebWorkletPost, (int kind, int id, int group, float gain), {
    var kinds = ['stop', 'stopGroup', 'stopAll', 'gain', 'groupGain'];
    Module.miravelAudio.post({t: kinds[kind], id: id, group: group, gain: gain});
});
// Runs of slashes are folded before the lookup, so "a//b.ogg" finds "a/b.ogg"; the pending check
// and the copy fold them the same way. The channel count is written only when the file is found.
EM_JS(int, mvWebDecodedFrames, (const char* path, int* channels), {
    var s = Module.miravelSounds && Module.miravelSounds.get(UTF8ToString(path).replace(new RegExp('/+', 'g'), '/'));
    if (!s) return -1;
    HEAP32[channels >> 2] = s.channels.length;
    return s.frames;
});
EM_JS(int, mvWebDecodePending, (const char* path), {
    return Module.miravelSoundPending ? Module.miravelSoundPending(UTF8ToString(path).replace(new RegExp('/+', 'g'), '/')) : 0;
});
EM_JS(void, mvWebCopyDecoded, (const char* path, int16_t* out), {
    var s = Module.miravelSounds.get(UTF8ToString(path).replace(new RegExp('/+', 'g'), '/'));
    var n = s.channels.length, frames = s.frames, base = out >> 1;
    for (var c = 0; c < n; ++c) {
        var data = s.channels[c];
        // The page holds each channel on its own, and the engine wants them interleaved: in
        // stereo, frame 3 of the right channel goes to 3 * 2 + 1 = 7.
        for (var i = 0; i < frames; ++i) {
            var v = data[i];
            // Decoded floats can pass full scale. Unclamped, 1.2 would become 39320 and wrap to
            // -26216 in 16 bits, a loud click. The two factors differ because the range does: -1
            // gives -32768 and 1 gives 32767.
            v = v > 1 ? 1 : (v < -1 ? -1 : v);
            HEAP16[base + i * n + c] = v < 0 ? v * 32768 : v * 32767;
        }
    }
});
// clang-format on

enum PostKind { kStop = 0, kStopGroup = 1, kStopAll = 2, kGain = 3, kGroupGain = 4 };

// The browser decodes the files; this copies its samples. The rate is the audio graph's, which
// the page opens at the mixer's rate.
class BrowserDecoder : public Decoder {
public:
    bool ready(const std::string& file) override { return !mvWebDecodePending(file.c_str()); }

    bool decode(const std::string& file, int rate, Sample& out, std::string& error) override {
        int channels = 0;
        const int frames = mvWebDecodedFrames(file.c_str(), &channels);
        if (frames < 0) {
            error = "the browser could not decode it";
            return false;
        }
        // A result without channels becomes silent mono: the copy loop has nothing to write, and
        // the zeros from assign stay.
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
    const int output = mvWebAudioOpen(kBlockFrames);
    if (!output) {
        log("audio: the browser gives no Web Audio output");
        HeadlessAudioDevice::close();
        return false;
    }
    gDevice = this;
    mixer_ = &mixer;
    output_ = output == 2 ? Output::Worklet : Output::ScriptProcessor;
    // From here the mixer's calls arrive at start, stop and the gain methods below. The script
    // processor path sets no remote and pulls blocks from the engine instead.
    if (output_ == Output::Worklet) mixer.setRemote(this);
    log("audio: the mix plays %s",
        output_ == Output::Worklet ? "in an audio worklet" : "through a script processor");
    return true;
}

void WebAudioDevice::close() {
    // Only the device that holds the page's output may shut it, so a second close, or one after a
    // failed open, leaves the page alone. The mixer lets go of the remote first and sends nothing
    // to a closed output.
    if (gDevice == this) {
        if (output_ == Output::Worklet && mixer_) mixer_->setRemote(nullptr);
        mvWebAudioClose();
        gDevice = nullptr;
    }
    notes_.clear();
    mixer_ = nullptr;
    output_ = Output::None;
    HeadlessAudioDevice::close();
}

void WebAudioDevice::soundStarted(const SoundStart& start) {
    HeadlessAudioDevice::soundStarted(start);
    mvWebAudioStarted();  // the page times a touch to the note's first sample from here
}

AudioOutputInfo WebAudioDevice::outputInfo() const {
    AudioOutputInfo info;
    switch (output_) {
        case Output::None:
            return HeadlessAudioDevice::outputInfo();
        case Output::ScriptProcessor:
            info.kind = "script processor";
            info.blockFrames = kBlockFrames;
            break;
        case Output::Worklet:
            info.kind = "worklet";
            info.blockFrames = kWorkletQuantum;
            break;
    }
    info.baseLatency = mvWebAudioLatency(0);
    info.outputLatency = mvWebAudioLatency(1);
    return info;
}

void WebAudioDevice::voiceEnded(SoundId id) {
    // A message that arrives after close finds no mixer and is dropped.
    if (mixer_ && output_ == Output::Worklet) mixer_->remoteEnded(id);
}

int WebAudioDevice::noteFor(const std::shared_ptr<const Sample>& sample) {
    auto it = notes_.find(sample.get());
    // The map is keyed by address, and a new sample may land where a freed one lay. The weak
    // pointer tells them apart: the old entry no longer locks, so the new sample gets its own
    // number.
    if (it != notes_.end() && it->second.sample.lock() == sample) return it->second.id;
    // A new note: the worklet forgets the notes nobody here holds any more (their voices keep
    // their own samples there until they end).
    for (auto n = notes_.begin(); n != notes_.end();) {
        // This sweep must come before the new entry is stored. If expired note 4 has the same
        // address as the new sample, storing first would overwrite the 4, and the worklet would
        // never be told to forget it.
        if (n->second.sample.expired()) {
            mvWebWorkletForget(n->second.id);
            n = notes_.erase(n);
        } else {
            ++n;
        }
    }
    // Numbers are not reused, not even after close and a new open, so a late message cannot mean
    // another note.
    const int id = nextNote_++;
    notes_[sample.get()] = Note{sample, id};
    mvWebWorkletNote(id, sample->channels, sample->pcm.data(),
                     static_cast<int>(sample->pcm.size()));
    return id;
}

void WebAudioDevice::start(SoundId id, const std::shared_ptr<const Sample>& sample,
                           const PlayParams& params, int group) {
    // noteFor runs while the arguments are evaluated, so a new note's samples are handed over
    // before the start that names them.
    mvWebWorkletStart(id, noteFor(sample), params.pitch, params.pan, params.gain, params.loop,
                      group);
}

void WebAudioDevice::stop(SoundId id) {
    mvWebWorkletPost(kStop, id, 0, 0);
}

void WebAudioDevice::stopGroup(int group) {
    mvWebWorkletPost(kStopGroup, 0, group, 0);
}

void WebAudioDevice::stopAll() {
    mvWebWorkletPost(kStopAll, 0, 0, 0);
}

void WebAudioDevice::setGain(SoundId id, float gain) {
    mvWebWorkletPost(kGain, id, 0, gain);
}

void WebAudioDevice::setGroupGain(int group, float gain) {
    mvWebWorkletPost(kGroupGain, 0, group, gain);
}

}  // namespace mv::web

// The script processor asks for the next block here: interleaved stereo floats.
extern "C" EMSCRIPTEN_KEEPALIVE float* mv_web_audio_render(int frames) {
    using namespace mv::web;
    // The clamp keeps a larger or negative request inside gBlock. Without a device the block is
    // filled with silence, as it would otherwise repeat the last sound.
    frames = std::clamp(frames, 0, kBlockFrames);
    if (gDevice) {
        gDevice->pull(gBlock, frames);
    } else {
        std::fill(gBlock, gBlock + 2 * frames, 0.0f);
    }
    return gBlock;
}

// The worklet says which voices ended.
extern "C" EMSCRIPTEN_KEEPALIVE void mv_web_audio_ended(int id) {
    if (mv::web::gDevice) mv::web::gDevice->voiceEnded(id);
}

// The page decoded more sound files: the ones the game is waiting for are copied in now.
extern "C" EMSCRIPTEN_KEEPALIVE void mv_web_sounds_decoded() {
    mv::AudioSystem::shared().cache().decodeReady();
}

namespace mv {

Decoder& defaultDecoder() {
    static web::BrowserDecoder decoder;
    return decoder;
}

}  // namespace mv
