// The game's mixer playing a table of cases, for worklet_mixer_test.js: each case is played twice,
// once through render() and once through a Mixer::Remote that writes down the messages the page
// would send to the audio worklet. Prints one JSON object: for each case its notes, the messages
// before each block of 128 frames, and render()'s output (interleaved stereo).

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"

namespace {

constexpr int kBlock = 128;

// Channel c gets a sine at (c + 1) times hz, so the two sides of a stereo sample differ and a swap
// between them shows in the output. The amplitude has to stay at or below 1, because the int16_t
// cast does not clamp: 0.95 peaks near 31129.
std::shared_ptr<const mv::Sample> tone(int channels, long frames, double hz, float amplitude) {
    auto s = std::make_shared<mv::Sample>();
    s->channels = channels;
    s->pcm.resize(static_cast<size_t>(frames) * channels);
    for (long i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            const double v = amplitude * std::sin(2 * M_PI * hz * (c + 1) * i / mv::Mixer::kRate);
            s->pcm[static_cast<size_t>(i) * channels + c] =
                static_cast<int16_t>(std::lround(v * 32767));
        }
    }
    return s;
}

// Writes down what the worklet would be told, in the page's message format.
class Recorder : public mv::Mixer::Remote {
public:
    // Numbers the samples from 1 in the order they are first started. The key is the bare address,
    // so the samples must outlive the recorder.
    std::map<const mv::Sample*, int> notes;
    std::string messages;  // JSON objects of the current block, comma separated

    void start(mv::SoundId id, const std::shared_ptr<const mv::Sample>& sample,
               const mv::PlayParams& p, int group) override {
        // emplace() leaves a sample already in the map alone and returns its entry, so starting
        // mono, stereo, then mono again gives notes 1, 2, 1.
        auto it = notes.emplace(sample.get(), static_cast<int>(notes.size()) + 1).first;
        add("{\"t\":\"start\",\"id\":%d,\"note\":%d,\"pitch\":%.9g,\"pan\":%.9g,\"gain\":%.9g,"
            "\"loop\":%s,\"group\":%d}",
            id, it->second, p.pitch, p.pan, p.gain, p.loop ? "true" : "false", group);
    }
    void stop(mv::SoundId id) override { add("{\"t\":\"stop\",\"id\":%d}", id); }
    void stopGroup(int group) override { add("{\"t\":\"stopGroup\",\"group\":%d}", group); }
    void stopAll() override { add("{\"t\":\"stopAll\"}"); }
    void setGain(mv::SoundId id, float gain) override {
        add("{\"t\":\"gain\",\"id\":%d,\"gain\":%.9g}", id, gain);
    }
    void setGroupGain(int group, float gain) override {
        add("{\"t\":\"groupGain\",\"group\":%d,\"gain\":%.9g}", group, gain);
    }

private:
    template <typename... A>
    void add(const char* format, A... a) {
        // The longest message, a start, fits well inside 256 characters. snprintf would cut a
        // longer one short without a word and break the JSON.
        char buf[256];
        std::snprintf(buf, sizeof buf, format, a...);
        if (!messages.empty()) messages += ",";
        messages += buf;
    }
};

// What a case does before a block: calls on the mixer's control side.
using Step = std::function<void(mv::Mixer&)>;

// A step takes the mixer as its argument so that the same calls can be made on both mixers of a
// case. Blocks with no entry just play on.
struct Case {
    const char* name;
    int voiceCap;
    int blocks;
    std::map<int, Step> before;  // block index -> what happens before it
};

}  // namespace

int main() {
    const auto mono = tone(1, 3000, 440, 0.6f);
    const auto stereo = tone(2, 2500, 330, 0.7f);
    // At 97 frames this is shorter than a block of 128, so a loop at pitch 1 wraps inside every
    // block.
    const auto shortLoop = tone(1, 97, 1000, 0.8f);
    const auto loud = tone(1, 4000, 220, 0.95f);
    const mv::PlayParams plain;

    // The first note's 3000 frames fill 23.4 blocks, so its 30 blocks also cover its end and the
    // silence after it.
    const std::vector<Case> cases = {
        {"one note, as it is", 32, 30, {{0, [&](mv::Mixer& m) { m.start(1, mono, plain, 0); }}}},
        {"stereo, panned, faster, softer",
         32,
         20,
         {{1,
           [&](mv::Mixer& m) {
               // The braces hold pitch, pan, gain and loop. Starting before block 1 leaves block 0
               // without a voice.
               m.start(1, stereo, {1.37f, -0.6f, 0.8f, false}, 1);
           }}}},
        {"slower than the file, looped, then stopped: the fade",
         32,
         10,
         {{0,
           [&](mv::Mixer& m) {
               // At pitch 0.71 one pass over the 97 frames takes about 137 output frames, so the
               // seam falls at a different place from block to block.
               m.start(7, shortLoop, {0.71f, 0.3f, 1.0f, true}, 0);
           }},
          {4, [&](mv::Mixer& m) { m.stop(7); }}}},
        {"past the voice cap the oldest fades out",
         2,
         12,
         {{0,
           [&](mv::Mixer& m) {
               m.start(1, mono, plain, 0);
               m.start(2, stereo, plain, 0);
           }},
          {2,
           [&](mv::Mixer& m) {
               // Block 2 begins at frame 256, when voices 1 and 2 are still sounding, so each of
               // these starts goes past the cap of 2 with no frame rendered in between.
               m.start(3, mono, {1.5f, 0.5f, 1.0f, false}, 1);
               m.start(4, loud, {0.5f, -1.0f, 0.7f, false}, 1);
               m.start(5, shortLoop, {1.0f, 0.0f, 1.0f, true}, 0);
           }}}},
        {"group gain, a voice's gain, a group stopped",
         32,
         12,
         {{0,
           [&](mv::Mixer& m) {
               m.setGroupGain(0, 0.3f);
               m.start(1, mono, plain, 0);
               // Twelve blocks are 1536 of this sample's 2500 frames, so voice 2 is still sounding
               // at each later gain change and after group 0 stops.
               m.start(2, stereo, plain, 1);
           }},
          {3, [&](mv::Mixer& m) { m.setGain(2, 0.25f); }},
          {5, [&](mv::Mixer& m) { m.stopGroup(0); }},
          {8, [&](mv::Mixer& m) { m.setGroupGain(1, 0.6f); }}}},
        {"a loud chord bends in the soft clip, then everything stops",
         32,
         16,
         {{0,
           [&](mv::Mixer& m) {
               for (int i = 0; i < 6; ++i) {
                   // Pitches run from 1.0 to 2.25 and the groups alternate. Even the fastest voice
                   // lasts nearly 14 blocks, so all six are playing when stopAll() comes before
                   // block 6.
                   m.start(i + 1, loud, {1.0f + 0.25f * i, 0.0f, 1.0f, false}, i % 2);
               }
           }},
          {6, [&](mv::Mixer& m) { m.stopAll(); }}}},
        {"out-of-range values are clamped as render() clamps them",
         32,
         8,
         {{0,
           [&](mv::Mixer& m) {
               // Voices 1 and 2 leave the ranges at opposite ends in pitch, pan, gain and group.
               m.start(1, mono, {100.0f, -5.0f, -2.0f, false}, 9);
               m.start(2, stereo, {0.001f, 5.0f, 3.0f, false}, -4);
               // NaN compares false with everything, so a clamp made of plain comparisons may
               // treat it unlike any number that is merely too large or too small.
               m.start(3, mono, {NAN, NAN, NAN, false}, 0);
           }}}},
    };

    std::printf("{\"block\":%d,\"cases\":[", kBlock);
    for (size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        mv::Mixer local(c.voiceCap);
        mv::Mixer forwarded(c.voiceCap);
        Recorder recorder;
        // Set before any step runs, so the recorder hears the first start. This mixer is never
        // rendered; only its messages are used.
        forwarded.setRemote(&recorder);
        std::string blocks, output;
        std::vector<float> mix(2 * kBlock);
        for (int b = 0; b < c.blocks; ++b) {
            recorder.messages.clear();
            auto step = c.before.find(b);
            if (step != c.before.end()) {
                // Both mixers get the step before the block is rendered, so the messages listed
                // for a block belong ahead of its first frame.
                step->second(local);
                step->second(forwarded);
            }
            local.render(mix.data(), kBlock);
            // A block without messages still adds an empty array, which keeps the array index
            // equal to the block number.
            blocks += (b ? ",[" : "[") + recorder.messages + "]";
            for (int i = 0; i < 2 * kBlock; ++i) {
                char buf[32];
                // Nine significant digits are enough to get the exact float back.
                std::snprintf(buf, sizeof buf, "%s%.9g", output.empty() ? "" : ",", mix[i]);
                output += buf;
            }
        }
        std::printf("%s{\"name\":\"%s\",\"voiceCap\":%d,\"notes\":{", n ? "," : "", c.name,
                    c.voiceCap);
        bool firstNote = true;
        // The map is ordered by address, so notes may print in any order; readers must go by the
        // id key.
        for (const auto& [sample, id] : recorder.notes) {
            std::printf("%s\"%d\":{\"channels\":%d,\"pcm\":[", firstNote ? "" : ",", id,
                        sample->channels);
            firstNote = false;
            for (size_t i = 0; i < sample->pcm.size(); ++i) {
                std::printf("%s%d", i ? "," : "", sample->pcm[i]);
            }
            std::printf("]}");
        }
        std::printf("},\"blocks\":[%s],\"output\":[%s]}", blocks.c_str(), output.c_str());
    }
    std::printf("]}\n");
    return 0;
}
