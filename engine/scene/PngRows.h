#pragma once
// A PNG reader for the images our own tools write (8-bit RGBA or RGB, not interlaced) that
// inflates and unfilters one row at a time straight into the caller's RGBA pixels. A whole-file
// decoder holds the inflated image beside the pixels it makes (a 1242 x 2208 background: 11 MiB
// twice, then a copy); this holds the pixels and two rows.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mv {

// The RGBA pixels of a PNG of the given size; false (and `rgba` empty) for anything it does not
// read (another colour type, depth or interlacing, a colour key, damage, another size), which
// the caller leaves to its general decoder. With `column`, an image whose rows are each one
// colour (a vertical gradient) comes back as that one column, height x 1 pixels, and *column
// says so; such an image then never costs its whole size, even while it decodes.
// With `opaque`, the pixels come back premultiplied by their alpha (as textures keep them), each
// row while it is still in the cache rather than in a pass over the whole image afterwards, and
// *opaque says whether every pixel is fully opaque.
bool decodePngRows(const unsigned char* data, size_t size, int width, int height,
                   std::vector<uint8_t>& rgba, bool* column = nullptr, bool* opaque = nullptr);

}  // namespace mv
