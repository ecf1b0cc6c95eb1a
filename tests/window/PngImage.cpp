/*
 * Decodes a PNG into packed RGBA bytes and answers which colour lies at a pixel or a design point.
 * loadPng() fills the size and bytes that the lookups read, so it has to succeed first. atDesign()
 * converts its point to a pixel and leaves the reading to at(), and near() compares such a colour
 * with an expected one. The stb_image decoder is compiled in here as static functions, for PNG
 * alone.
 */
#include "window/PngImage.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/base/ViewFit.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace mvtest {

bool operator==(const Pixel& x, const Pixel& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}

// The int casts make the stream print numbers; a uint8_t would come out as a character.
void PrintTo(const Pixel& p, std::ostream* os) {
    *os << "rgba(" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ", " << int(p.a) << ")";
}

Pixel PngImage::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

Pixel PngImage::atDesign(float designX, float designY) const {
    // The design area shown whole and centred at one scale, as every front end shows it.
    const mv::ViewFit fit = mv::fitView(
        mv::Size(static_cast<float>(width), static_cast<float>(height)), mv::Size(1242.f, 2208.f));
    const mv::Vec2 p = fit.toScreen(mv::Vec2(designX, designY));
    // On a 414 x 736 picture, design point (995, 1700) lands at 331.7 across and 169.3 down, so
    // pixel (331, 169). Design x 1242 gives 414, which the clamp brings back to column 413.
    const int x = std::clamp(static_cast<int>(p.x), 0, width - 1);
    const int y = std::clamp(static_cast<int>(p.y), 0, height - 1);
    return at(x, y);
}

bool loadPng(const std::string& path, PngImage& out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return false;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds, while `channels` receives the file's own
    // count. The copy below relies on four bytes per pixel.
    unsigned char* pixels =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) {
        if (error) *error = path + " is not a PNG: " + stbi_failure_reason();
        return false;
    }
    // `out` is touched only once decoding has worked, so a failed load leaves it as it was.
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return true;
}

// The uint8_t channels are promoted to int before subtracting, so 0 against 6 gives -6, not 250.
bool near(const Pixel& a, const Pixel& e, int tolerance) {
    return std::abs(a.r - e.r) <= tolerance && std::abs(a.g - e.g) <= tolerance &&
           std::abs(a.b - e.b) <= tolerance && std::abs(a.a - e.a) <= tolerance;
}

}  // namespace mvtest
