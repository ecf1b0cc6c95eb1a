#pragma once
// Reading a saved frame back in a test: load a PNG and look at its pixels, by pixel or by design
// point (1242 x 2208, origin bottom-left, as the game places things).

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace mvtest {

struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

bool operator==(const Pixel& x, const Pixel& y);
void PrintTo(const Pixel& p, std::ostream* os);  // readable failures: rgba(255, 0, 0, 255)

struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows from the top of the picture down

    // Origin top-left; a point outside the picture reads as transparent black.
    Pixel at(int x, int y) const;
    // The pixel under a design point, the design area being shown whole and centred at one scale
    // (a point of the view outside the picture reads as the nearest edge's pixel).
    Pixel atDesign(float designX, float designY) const;
};

// False (and `error` says why) when the file is missing or not an image.
bool loadPng(const std::string& path, PngImage& out, std::string* error = nullptr);

// Every channel within `tolerance` of the expected one (software rasterisers round differently).
bool near(const Pixel& actual, const Pixel& expected, int tolerance = 6);

}  // namespace mvtest
