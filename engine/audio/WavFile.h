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

// Plays the given sounds together (as the game names them, resolved through the search paths),
// renders `seconds` of the mix and writes it as a stereo WAV file. For hearing a chord exactly as
// the mixer makes it. False when a sound is missing or the file cannot be written.
bool renderSoundsToWav(const std::vector<std::string>& sounds, double seconds,
                       const std::string& file);

// Writes interleaved float samples as 16-bit PCM. False (and nothing left behind) on failure.
bool writeWav(const std::string& file, const std::vector<float>& interleaved, int channels,
              int rate);

}  // namespace mv
