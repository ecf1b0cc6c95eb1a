/*
 * Packs 16-bit samples without loss into blocks that can each be unpacked alone. pack() stores a
 * block's first two samples raw and the rest as folded distances from a straight-line prediction,
 * all at the width the block's largest distance needs. unpackBlock() finds the block through
 * widths_ and starts_ and repeats the same predictions from the samples it has just restored.
 */
#include "engine/audio/PackedPcm.h"

#include <algorithm>

namespace mv {

namespace {

// The sample predicted from the two before it (the line through them), and how far the real one
// lies from it, folded so that small distances of either sign are small numbers.
int32_t predicted(const int16_t* s, int i) {
    // Needs i of at least 2. The result can leave the 16-bit range, hence the wider type.
    return 2 * int32_t(s[i - 1]) - int32_t(s[i - 2]);
}
// The sign moves to the lowest bit: 0, -1, 1, -2 become 0, 1, 2, 3.
uint32_t fold(int32_t d) {
    return (uint32_t(d) << 1) ^ uint32_t(d >> 31);
}
int32_t unfold(uint32_t z) {
    return int32_t(z >> 1) ^ -int32_t(z & 1);
}

class BitWriter {
public:
    explicit BitWriter(std::vector<uint64_t>& words) : words_(words) {}
    uint64_t position() const { return bits_; }
    // The value must fit in the width, or its extra bits would spoil what follows.
    void put(uint32_t value, int width) {
        if (width == 0) return;
        const size_t word = size_t(bits_ / 64);
        const int shift = int(bits_ % 64);
        if (word >= words_.size()) words_.push_back(0);
        words_[word] |= uint64_t(value) << shift;
        if (shift + width > 64) words_.push_back(uint64_t(value) >> (64 - shift));
        bits_ += uint64_t(width);
    }

private:
    std::vector<uint64_t>& words_;
    uint64_t bits_ = 0;
};

class BitReader {
public:
    BitReader(const std::vector<uint64_t>& words, uint64_t start) : words_(words), bits_(start) {}
    uint32_t get(int width) {
        // A block of width 0 may end exactly at the last word, where a read would go past the end.
        if (width == 0) return 0;
        const size_t word = size_t(bits_ / 64);
        const int shift = int(bits_ % 64);
        uint64_t v = words_[word] >> shift;
        if (shift + width > 64) v |= words_[word + 1] << (64 - shift);
        bits_ += uint64_t(width);
        return uint32_t(v & ((uint64_t(1) << width) - 1));
    }

private:
    const std::vector<uint64_t>& words_;
    uint64_t bits_;
};

}  // namespace

void PackedPcm::clear() {
    frames_ = 0;
    widths_.clear();
    starts_.clear();
    words_.clear();
    widths_.shrink_to_fit();
    starts_.shrink_to_fit();
    words_.shrink_to_fit();
}

void PackedPcm::pack(const int16_t* samples, long frames) {
    clear();
    if (!samples || frames <= 0) return;
    frames_ = frames;
    const long blockCount = (frames + kBlockFrames - 1) / kBlockFrames;
    widths_.reserve(size_t(blockCount));
    starts_.reserve(size_t(blockCount));
    std::vector<uint64_t> words;
    BitWriter out(words);
    for (long b = 0; b < blockCount; ++b) {
        const int16_t* s = samples + b * kBlockFrames;
        const int n = int(std::min<long>(kBlockFrames, frames - b * kBlockFrames));
        uint32_t largest = 0;
        for (int i = 2; i < n; ++i) largest = std::max(largest, fold(s[i] - predicted(s, i)));
        // Counts the bits of the largest distance: 5 needs 3. A straight ramp needs 0, so only its
        // two raw samples take space.
        int width = 0;
        while (width < 32 && (largest >> width) != 0) ++width;
        widths_.push_back(uint8_t(width));
        // A position in bits, since blocks follow one another without padding.
        starts_.push_back(out.position());
        for (int i = 0; i < std::min(n, 2); ++i) out.put(uint16_t(s[i]), 16);
        for (int i = 2; i < n; ++i) out.put(fold(s[i] - predicted(s, i)), width);
    }
    words.shrink_to_fit();
    words_ = std::move(words);
}

size_t PackedPcm::bytes() const {
    return widths_.size() * (sizeof(uint8_t) + sizeof(uint64_t)) + words_.size() * sizeof(uint64_t);
}

// Returns the number of samples written, fewer than kBlockFrames for a short last block. An index
// out of range gives 0 and leaves out untouched.
int PackedPcm::unpackBlock(long index, int16_t* out) const {
    if (index < 0 || index >= blocks()) return 0;
    const int n = int(std::min<long>(kBlockFrames, frames_ - index * kBlockFrames));
    const int width = widths_[size_t(index)];
    BitReader in(words_, starts_[size_t(index)]);
    for (int i = 0; i < std::min(n, 2); ++i) out[i] = int16_t(uint16_t(in.get(16)));
    for (int i = 2; i < n; ++i) out[i] = int16_t(predicted(out, i) + unfold(in.get(width)));
    return n;
}

}  // namespace mv
