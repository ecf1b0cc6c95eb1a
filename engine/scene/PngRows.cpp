#include "engine/scene/PngRows.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace mv {
namespace {

// PNG stores its integers with the high byte first: 00 00 01 02 gives 258. Each byte is widened to
// unsigned before shifting, because a top byte of 0x80 or more would overflow a signed int.
uint32_t be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The Paeth predictor without branches: the bytes of an image are noise to a branch predictor,
// and a mispredicted branch a byte made this filter most of a large image's decoding time.
inline int paeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    const int bc = pb <= pc ? b : c;
    return pa <= pb && pa <= pc ? a : bc;
}

// Undoes a row's filter in place; `prior` is the row above, unfiltered (zeros for the first).
// The first pixel has nothing on its left, so it is done apart and the loops over the rest carry
// no test for it.
bool unfilter(int filter, unsigned char* row, const unsigned char* prior, size_t bytes, int bpp) {
    const size_t first = std::min(size_t(bpp), bytes);
    switch (filter) {
        case 0:
            return true;
        case 1:
            for (size_t i = first; i < bytes; ++i) row[i] = uint8_t(row[i] + row[i - bpp]);
            return true;
        case 2:
            for (size_t i = 0; i < bytes; ++i) row[i] = uint8_t(row[i] + prior[i]);
            return true;
        case 3:
            for (size_t i = 0; i < first; ++i) row[i] = uint8_t(row[i] + (prior[i] >> 1));
            for (size_t i = first; i < bytes; ++i)
                row[i] = uint8_t(row[i] + ((row[i - bpp] + prior[i]) >> 1));
            return true;
        case 4:
            // With nothing on the left (a = c = 0) the predictor is the byte above.
            for (size_t i = 0; i < first; ++i) row[i] = uint8_t(row[i] + prior[i]);
            for (size_t i = first; i < bytes; ++i)
                row[i] = uint8_t(row[i] + paeth(row[i - bpp], prior[i], prior[i - bpp]));
            return true;
        default:
            return false;
    }
}

// Premultiplies `pixels` RGBA pixels in place (as Texture does); false when one is not opaque.
bool premultiplyRow(uint8_t* px, size_t pixels) {
    bool opaque = true;
    for (size_t i = 0; i < pixels * 4; i += 4) {
        const unsigned a = px[i + 3];
        if (a == 255) continue;
        opaque = false;
        px[i] = uint8_t(px[i] * a / 255u);
        px[i + 1] = uint8_t(px[i + 1] * a / 255u);
        px[i + 2] = uint8_t(px[i + 2] * a / 255u);
    }
    return opaque;
}

}  // namespace

bool decodePngRows(const unsigned char* data, size_t size, int width, int height,
                   std::vector<uint8_t>& rgba, bool* column, bool* opaque) {
    rgba.clear();
    if (column) *column = false;
    if (opaque) *opaque = false;
    bool allOpaque = true;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (width <= 0 || height <= 0 || size < 8 + 25 || std::memcmp(data, kSignature, 8) != 0)
        return false;
    // IHDR first: the size, 8 bits, RGB (2) or RGBA (6), no interlacing.
    const unsigned char* ihdr = data + 8;
    if (be32(ihdr) != 13 || std::memcmp(ihdr + 4, "IHDR", 4) != 0) return false;
    const int colourType = ihdr[17];
    if (int(be32(ihdr + 8)) != width || int(be32(ihdr + 12)) != height || ihdr[16] != 8 ||
        (colourType != 2 && colourType != 6) || ihdr[18] != 0 || ihdr[19] != 0 || ihdr[20] != 0)
        return false;
    const int bpp = colourType == 6 ? 4 : 3;
    const size_t rowBytes = size_t(width) * size_t(bpp);

    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    // One column while every row so far is one colour; the whole image from the first row that
    // is not.
    bool asColumn = column != nullptr && width > 1;
    // The whole image's room is only reserved: its pages are touched as rows arrive, so a small
    // file whose header claims 16384 x 16384 costs what its rows hold, not a gigabyte of zeroes.
    const size_t wholeBytes = size_t(width) * size_t(height) * 4;
    if (asColumn)
        rgba.resize(size_t(height) * 4);
    else
        rgba.reserve(wholeBytes);
    std::vector<unsigned char> rows(2 * (rowBytes + 1), 0);
    unsigned char* current = rows.data();
    unsigned char* prior = rows.data() + rowBytes + 1;
    std::memset(prior, 0, rowBytes + 1);
    size_t filled = 0;  // bytes of the current row (its filter byte first)
    int y = 0;
    bool ok = true, ended = false, closed = false;

    size_t at = 8;
    while (ok && at + 12 <= size) {
        const size_t length = be32(data + at);
        const unsigned char* type = data + at + 4;
        if (length > size - at - 12) {
            ok = false;
            break;
        }
        const unsigned char* body = data + at + 8;
        if (std::memcmp(type, "tRNS", 4) == 0 || std::memcmp(type, "CgBI", 4) == 0) {
            ok = false;  // a colour key, or Apple's variant: the general decoder's work
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            closed = true;  // a file cut before its end is not taken, even with every row read
            break;
        } else if (std::memcmp(type, "IDAT", 4) == 0 && !ended) {
            z.next_in = const_cast<unsigned char*>(body);
            z.avail_in = static_cast<uInt>(length);
            while (ok && z.avail_in > 0 && !ended) {
                z.next_out = current + filled;
                z.avail_out = static_cast<uInt>(rowBytes + 1 - filled);
                const int rc = inflate(&z, Z_NO_FLUSH);
                if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
                    ok = false;
                    break;
                }
                filled = rowBytes + 1 - z.avail_out;
                if (filled == rowBytes + 1) {
                    if (y >= height ||
                        !unfilter(current[0], current + 1, prior + 1, rowBytes, bpp)) {
                        ok = false;
                        break;
                    }
                    if (asColumn) {
                        bool uniform = true;
                        for (size_t x = 1; x < size_t(width) && uniform; ++x)
                            uniform = std::memcmp(current + 1, current + 1 + x * size_t(bpp),
                                                  size_t(bpp)) == 0;
                        if (uniform) {
                            uint8_t* out = rgba.data() + size_t(y) * 4;
                            std::memcpy(out, current + 1, size_t(bpp));
                            if (bpp == 3) out[3] = 255;
                            if (opaque) allOpaque = premultiplyRow(out, 1) && allOpaque;
                            std::swap(current, prior);
                            filled = 0;
                            ++y;
                            if (rc == Z_STREAM_END) ended = true;
                            continue;
                        }
                        // The first row of more than one colour: the rows so far, spread out.
                        std::vector<uint8_t> whole;
                        whole.reserve(wholeBytes);
                        whole.resize(size_t(y) * size_t(width) * 4);
                        for (int r = 0; r < y; ++r)
                            for (size_t x = 0; x < size_t(width); ++x)
                                std::memcpy(whole.data() + (size_t(r) * size_t(width) + x) * 4,
                                            rgba.data() + size_t(r) * 4, 4);
                        rgba.swap(whole);
                        asColumn = false;
                    }
                    rgba.resize(size_t(y + 1) * size_t(width) * 4);
                    uint8_t* out = rgba.data() + size_t(y) * size_t(width) * 4;
                    if (bpp == 4) {
                        std::memcpy(out, current + 1, rowBytes);
                    } else {
                        for (int x = 0; x < width; ++x) {
                            out[x * 4] = current[1 + x * 3];
                            out[x * 4 + 1] = current[1 + x * 3 + 1];
                            out[x * 4 + 2] = current[1 + x * 3 + 2];
                            out[x * 4 + 3] = 255;
                        }
                    }
                    if (opaque && bpp == 4)
                        allOpaque = premultiplyRow(out, size_t(width)) && allOpaque;
                    std::swap(current, prior);
                    filled = 0;
                    ++y;
                }
                if (rc == Z_STREAM_END) ended = true;
                if (rc == Z_BUF_ERROR && z.avail_in > 0 && z.avail_out > 0) ok = false;
            }
        }
        at += length + 12;
    }
    inflateEnd(&z);
    if (!ok || !closed || y != height) {
        std::vector<uint8_t>().swap(rgba);
        return false;
    }
    if (column) *column = asColumn;
    if (opaque) *opaque = allOpaque;
    return true;
}

}  // namespace mv
