#pragma once
// The light decoders of the engine's default decoder (Decoders.cpp): the notes' Ogg Vorbis through
// libvorbisfile, PCM WAV read by hand, AAC in an MP4 file (.m4a) through libfaad2 with the file's
// boxes read by hand, MP3 through libmpg123. Each takes what it knows well and hands anything
// else back (NotMine), for FFmpeg to decode; a file that is damaged (cut short, a header that
// cannot be true, undecodable audio) is refused (Failed, with the reason) and plays as silence.

#include <string>
#include <vector>

#include "engine/audio/Sample.h"

namespace mv {
namespace light {

// Decoded; failed for good (with a reason); or a file to leave to FFmpeg.
enum class Result { Decoded, Failed, NotMine };

// Ogg Vorbis at `rate`, mono or stereo, one stream, whole pages from the first byte to the
// last. Another codec in Ogg, another rate or more channels are FFmpeg's.
Result decodeVorbis(const std::vector<unsigned char>& bytes, int rate, Sample& out,
                    std::string& error);

// 16-bit PCM WAV at `rate`, mono or stereo. Other encodings and rates are FFmpeg's, but only
// within sane bounds (8-192 kHz, 1-8 channels, every chunk within the file, no longer than
// ten minutes): anything else is refused at once.
Result decodeWav(const std::vector<unsigned char>& bytes, int rate, Sample& out,
                 std::string& error);

// AAC (LC) in an MP4 file at `rate`, mono or stereo; the edit list's start skips the encoder's
// priming, as FFmpeg does.
Result decodeMp4Aac(const std::vector<unsigned char>& bytes, int rate, Sample& out,
                    std::string& error);

// MPEG audio (layer III and the others) at `rate`, mono or stereo, gapless where the file says.
Result decodeMp3(const std::string& file, int rate, Sample& out, std::string& error);

}  // namespace light
}  // namespace mv
