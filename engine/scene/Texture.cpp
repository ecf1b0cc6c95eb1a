#include "engine/scene/Texture.h"

#include <fstream>
#include <iterator>

#include <stb_image.h>

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/render/RenderBackend.h"

namespace mv {
namespace {

void premultiply(std::vector<uint8_t>& rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        if (a == 255) continue;
        rgba[i] = uint8_t(rgba[i] * a / 255u);
        rgba[i + 1] = uint8_t(rgba[i + 1] * a / 255u);
        rgba[i + 2] = uint8_t(rgba[i + 2] * a / 255u);
    }
}

// Images larger than this per side are refused rather than decoded into gigabytes.
constexpr int kMaxSide = 16384;

}  // namespace

Texture* Texture::createFromFile(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        log("Texture: cannot open %s", fullPath.c_str());
        return nullptr;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return createFromMemory(bytes.data(), bytes.size(), fullPath);
}

Texture* Texture::createFromMemory(const unsigned char* data, size_t size, const std::string& name) {
    if (!data || size == 0 || size > size_t(1) << 30) {
        log("Texture: %s is empty or too large", name.c_str());
        return nullptr;
    }
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, int(size), &w, &h, &channels) || w <= 0 || h <= 0 || w > kMaxSide ||
        h > kMaxSide) {
        log("Texture: %s is not a readable image", name.c_str());
        return nullptr;
    }
    unsigned char* pixels = stbi_load_from_memory(data, int(size), &w, &h, &channels, 4);
    if (!pixels) {
        log("Texture: %s: %s", name.c_str(), stbi_failure_reason());
        return nullptr;
    }
    std::vector<uint8_t> rgba(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    return createFromPixels(w, h, std::move(rgba), name);
}

Texture* Texture::createFromPixels(int width, int height, std::vector<uint8_t> rgba, const std::string& name) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        log("Texture: %s: %dx%d does not match %zu bytes", name.c_str(), width, height, rgba.size());
        return nullptr;
    }
    auto* t = new Texture();
    t->width_ = width;
    t->height_ = height;
    t->name_ = name;
    premultiply(rgba);
    t->pixels_ = std::move(rgba);
    t->autorelease();
    return t;
}

void Texture::updatePixels(int width, int height, std::vector<uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        log("Texture: %s: update of %dx%d with %zu bytes ignored", name_.c_str(), width, height, rgba.size());
        return;
    }
    width_ = width;
    height_ = height;
    premultiply(rgba);
    pixels_ = std::move(rgba);
    ++version_;
}

Texture::~Texture() {
    if (RenderBackend* backend = Director::getInstance()->getRenderBackend()) backend->releaseTexture(this);
}

}  // namespace mv
