#pragma once
// A mono sound held losslessly in about half its 16-bit size. The piano notes are most of the
// sound the game keeps (88 keys and the click notes, a second and a half each: 12.5 MiB as
// 16-bit samples), and a decaying note is smooth: each sample lies close to the line through
// the two before it. So each block of frames keeps its first two samples and then only how far
// every further sample lies from that line, in as few bits as the block's largest distance needs.
// Blocks unpack on their own, so the mixer reads a note block by block at any pitch, a loop's
// wrap included; unpacking gives back every sample exactly as it was.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mv {

class PackedPcm {
public:
    static constexpr int kBlockFrames = 256;

    // Replaces what is held with these frames.
    void pack(const int16_t* samples, long frames);
    void clear();

    long frames() const { return frames_; }
    long blocks() const { return static_cast<long>(widths_.size()); }
    size_t bytes() const;
    // Unpacks block `index` (kBlockFrames frames, fewer for the last) into out, which has room
    // for kBlockFrames; returns the frames written (0 for a block that does not exist).
    int unpackBlock(long index, int16_t* out) const;

private:
    long frames_ = 0;
    std::vector<uint8_t> widths_;   // bits of each distance, per block
    std::vector<uint64_t> starts_;  // first bit of each block in words_
    std::vector<uint64_t> words_;   // the bits, low bit first
};

}  // namespace mv
