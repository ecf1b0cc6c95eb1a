#pragma once
// Renders the mixer offline into a buffer or a 16-bit WAV file, with no sound card: for listening
// to a chord as the player would hear it, and for tests that look at the mix itself.

#include <string>
#include <vector>

namespace mv {

class Mixer;

// `seconds` of interleaved stereo float at the mixer's rate, in blocks of `block` frames as a
// sound card would ask for them.
std::vector<float> renderMix(Mixer& mixer, double seconds, int block = 256);

// Writes interleaved float samples as 16-bit PCM. False (and nothing left behind) on failure.
bool writeWav(const std::string& file, const std::vector<float>& interleaved, int channels,
              int rate);

}  // namespace mv
