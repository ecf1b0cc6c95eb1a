/*
 * Pulls the mixer's output by calling render() directly, block by block, and turns float samples
 * into a 16-bit WAV file. renderSoundsToWav() ties the two together: it loads and starts the
 * sounds on a headless device, takes the mix from renderMix() and hands it to writeWav(). The file
 * is built in memory first and goes to disk in one write.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/audio/Mixer.h"
#include "engine/base/Log.h"

namespace mv {

std::vector<float> renderMix(Mixer& mixer, double seconds, int block) {
    const long frames = std::max(0L, std::lround(seconds * Mixer::kRate));
    block = std::max(1, block);
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    // The last block is cut to what is left: with blocks of 256, 0.01 s is 480 frames, rendered as
    // 256 and then 224.
    for (long at = 0; at < frames; at += block) {
        int n = static_cast<int>(std::min<long>(block, frames - at));
        mixer.render(out.data() + at * 2, n);
    }
    return out;
}

bool renderSoundsToWav(const std::vector<std::string>& sounds, double seconds,
                       const std::string& file) {
    AudioSystem system;
    system.setDevice(std::make_unique<HeadlessAudioDevice>(true));
    for (const std::string& s : sounds) system.preload(s);
    system.waitUntilIdle();
    for (const std::string& s : sounds) {
        if (system.play(AudioPlayerKind::Audio, s, PlayParams{}) == kInvalidSoundId) return false;
    }
    // The headless device only renders when asked, so the mixer is ours to drive here.
    return writeWav(file, renderMix(system.mixer(), seconds), 2, Mixer::kRate);
}

namespace {

// Low byte first, whatever the machine's own order: 0x1234 goes out as 34 12.
void put16(std::string& b, uint32_t v) {
    b.push_back(static_cast<char>(v & 0xff));
    b.push_back(static_cast<char>((v >> 8) & 0xff));
}
void put32(std::string& b, uint32_t v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

}  // namespace

bool writeWav(const std::string& file, const std::vector<float>& interleaved, int channels,
              int rate) {
    if (channels < 1 || rate < 1) return false;
    const uint32_t dataBytes = static_cast<uint32_t>(interleaved.size() * 2);
    std::string b;
    b.reserve(44 + dataBytes);
    b += "RIFF";
    // The RIFF size leaves out the first 8 bytes of the 44-byte header, hence 36 plus the data.
    put32(b, 36 + dataBytes);
    b += "WAVEfmt ";
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, static_cast<uint32_t>(channels));
    put32(b, static_cast<uint32_t>(rate));
    put32(b, static_cast<uint32_t>(rate * channels * 2));
    put16(b, static_cast<uint32_t>(channels * 2));
    put16(b, 16);
    b += "data";
    put32(b, dataBytes);
    for (float s : interleaved) {
        // NaN and infinity become silence; the rest is clamped, so -1 and 1 map to -32767 and
        // 32767.
        float c = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        put16(b, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
    }
    FILE* f = fopen(file.c_str(), "wb");
    bool ok = f && fwrite(b.data(), 1, b.size(), f) == b.size();
    // Buffered bytes may reach the disk only in fclose(), so its failure counts as a failed write
    // too.
    if (f && fclose(f) != 0) ok = false;
    if (!ok) {
        log("audio: cannot write %s", file.c_str());
        if (f) remove(file.c_str());
    }
    return ok;
}

}  // namespace mv
