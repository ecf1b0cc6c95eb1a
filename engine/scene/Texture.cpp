/*
 * Holds images as premultiplied RGBA and tracks what changed in them. A texture made from a file
 * starts with only its size; decodeNow fills in the pixels when they are first asked for, from a
 * background decode if one was started. While file_ is set, pixels can be dropped and decoded
 * again; once it is empty, the copy in memory is the only one. Changes to pixels or coverage raise
 * version_, and pixel updates also widen a box of changed pixels that takeChangedRegion reports
 * and clears.
 */
#include "engine/scene/Texture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>

#include <unistd.h>

#include <stb_image.h>

#include "engine/base/Log.h"
#include "engine/base/RegularFile.h"
#include "engine/platform/Director.h"
#include "engine/render/RenderBackend.h"
#ifndef __EMSCRIPTEN__
#include "engine/scene/PngRows.h"
#endif

namespace mv {
namespace {

// Premultiplies in place; true when every pixel is fully opaque.
bool premultiply(std::vector<uint8_t>& rgba) {
    bool opaque = true;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        // Alpha 255 would leave the colours as they are. For others, a channel of 200 at alpha 128
        // becomes 25600 / 255, rounded down to 100.
        if (a == 255) continue;
        opaque = false;
        rgba[i] = uint8_t(rgba[i] * a / 255u);
        rgba[i + 1] = uint8_t(rgba[i + 1] * a / 255u);
        rgba[i + 2] = uint8_t(rgba[i + 2] * a / 255u);
    }
    return opaque;
}

// Images larger than this per side are refused rather than decoded into gigabytes.
constexpr int kMaxSide = 16384;

// Read when a file texture is created, so switching it leaves existing textures as they are.
std::atomic<bool> gDecodeAhead{false};

bool readFile(const std::string& path, std::vector<unsigned char>& bytes) {
    // A regular file only: a FIFO in place of an image would hold the reader in open().
    return readRegularFile(path, bytes, size_t(1) << 30);
}

// The premultiplied pixels of an image file of the expected size; empty (logged) on failure.
// Runs on any thread: it touches nothing but the file.
struct Decoded {
    std::vector<uint8_t> rgba;
    bool opaque = false;
    bool column = false;  // rgba is the one column of an image whose rows are each one colour
};
// width and height are those read when the texture was created. A file since replaced by one of
// another size counts as a failure, because the texture's size is already in use.
Decoded decodeFile(const std::string& path, int width, int height) {
    Decoded out;
    std::vector<unsigned char> bytes;
    // The upper limit keeps the byte count within the int that stb_image takes.
    if (!readFile(path, bytes) || bytes.empty() || bytes.size() > size_t(1) << 30) {
        log("Texture: cannot read %s", path.c_str());
        return out;
    }
#ifndef __EMSCRIPTEN__
    // Our own images row by row into the pixels; anything else through stb_image.
    if (decodePngRows(bytes.data(), bytes.size(), width, height, out.rgba, &out.column,
                      &out.opaque)) {
        return out;  // premultiplied row by row
    }
#endif
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels =
        stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
    if (!pixels || w != width || h != height) {
        log("Texture: %s can no longer be decoded", path.c_str());
        if (pixels) stbi_image_free(pixels);
        return out;
    }
    out.rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    out.opaque = premultiply(out.rgba);
    return out;
}

}  // namespace

// The result of a background decode. A std::future gives up its value only once, so decodeNow
// drops this object right after taking it.
struct Texture::Decoding {
    std::future<Decoded> result;
};

void Texture::setDecodeAhead(bool on) {
#ifdef __EMSCRIPTEN__
    on = false;  // the browser build runs no threads: images decode when first drawn
#endif
    gDecodeAhead = on;
}

// Reads only the image header, so a damaged body shows up later, in decodeNow, and leaves the
// texture blank.
Texture* Texture::createFromFile(const std::string& fullPath) {
    int w = 0, h = 0, channels = 0;
    const int fd = openRegularFile(fullPath);
    FILE* f = fd < 0 ? nullptr : ::fdopen(fd, "rb");
    if (!f) {
        // fdopen takes over the descriptor only when it succeeds, after which fclose closes it; on
        // failure it must be closed here.
        if (fd >= 0) ::close(fd);
        log("Texture: cannot open %s", fullPath.c_str());
        return nullptr;
    }
    const bool image = stbi_info_from_file(f, &w, &h, &channels) != 0;
    std::fclose(f);
    if (!image || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        log("Texture: %s is not a readable image", fullPath.c_str());
        return nullptr;
    }
    auto* t = new Texture();
    t->width_ = w;
    t->height_ = h;
    t->name_ = fullPath;
    t->file_ = fullPath;
    if (gDecodeAhead) {
        t->decoding_ = std::make_shared<Decoding>();
        // The path and size are copied into the task, so it never touches the texture. The async
        // policy matters: a deferred task would never report ready to the zero-second waits below.
        t->decoding_->result = std::async(std::launch::async, decodeFile, fullPath, w, h);
    }
    t->autorelease();
    return t;
}

// Brings the pixels into memory if a file can supply them. With pixels present or no file it only
// drops a leftover decode, so it is cheap to call before each access.
void Texture::decodeNow() const {
    if (!pixels_.empty() || file_.empty()) {
        decoding_.reset();
        return;
    }
    // get() waits if the background decode is still running.
    Decoded d = decoding_ ? decoding_->result.get() : decodeFile(file_, width_, height_);
    decoding_.reset();
    // A file that cannot be decoded any more is not tried again: the texture stays blank.
    if (d.rgba.empty()) file_.clear();
    pixels_ = std::move(d.rgba);
    opaque_ = d.opaque;
    column_ = d.column;
}

// Returns full-size pixels, expanding a stored column first: an image 100 x 50 kept as 200 bytes
// grows to 20000. A blank or unreadable texture gives an empty vector. The reference is to pixels_
// itself, so later updates or releases change what it shows.
const std::vector<uint8_t>& Texture::getPixels() const {
    decodeNow();
    if (column_) {
        // Kept as one column so far: every pixel, each row its colour across.
        std::vector<uint8_t> whole(size_t(width_) * size_t(height_) * 4);
        for (size_t y = 0; y < size_t(height_); ++y)
            for (size_t x = 0; x < size_t(width_); ++x)
                std::memcpy(whole.data() + (y * size_t(width_) + x) * 4, pixels_.data() + y * 4, 4);
        pixels_.swap(whole);
        column_ = false;
    }
    return pixels_;
}

// Spares the expansion. The caller must look at column, since the vector then holds one pixel per
// row instead of width times height.
const std::vector<uint8_t>& Texture::getPixelsOrColumn(bool& column) const {
    decodeNow();
    column = column_;
    return pixels_;
}

// Takes colours that are not premultiplied. A texture whose pixels are not in memory fails the
// size test, so nothing is decoded to apply an update.
void Texture::updateRegion(int x, int y, int w, int h, const std::vector<uint8_t>& rgba) {
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ || y + h > height_ ||
        rgba.size() != size_t(w) * size_t(h) * 4 ||
        pixels_.size() != size_t(width_) * height_ * 4) {
        log("Texture: %s: update of %dx%d at %d,%d ignored", name_.c_str(), w, h, x, y);
        return;
    }
    std::vector<uint8_t> part(rgba);
    const bool opaque = premultiply(part);
    for (int row = 0; row < h; ++row)
        std::copy(part.begin() + long(row) * w * 4, part.begin() + long(row + 1) * w * 4,
                  pixels_.begin() + (long(y + row) * width_ + x) * 4);
    // Can only turn false here: overwriting the last translucent pixel does not restore it, since
    // the rest is not scanned again.
    opaque_ = opaque_ && opaque;
    // The box is half-open and empty when a start is not below its end. Updates join into one
    // rectangle: columns 0 to 10 and then 30 to 40 give 0 to 40, including the untouched ones
    // between.
    const bool none = changedX0_ >= changedX1_ || changedY0_ >= changedY1_;
    changedX0_ = none ? x : std::min(changedX0_, x);
    changedY0_ = none ? y : std::min(changedY0_, y);
    changedX1_ = none ? x + w : std::max(changedX1_, x + w);
    changedY1_ = none ? y + h : std::max(changedY1_, y + h);
    ++version_;
}

// True only for a partial change; false means either no change or the whole texture, and the
// outputs are written in both cases. The box is emptied here, so each change is reported once.
bool Texture::takeChangedRegion(int& x, int& y, int& w, int& h) {
    const bool some = changedX0_ < changedX1_ && changedY0_ < changedY1_;
    const bool whole =
        changedX0_ == 0 && changedY0_ == 0 && changedX1_ == width_ && changedY1_ == height_;
    x = changedX0_;
    y = changedY0_;
    w = changedX1_ - changedX0_;
    h = changedY1_ - changedY0_;
    changedX0_ = changedY0_ = changedX1_ = changedY1_ = 0;
    return some && !whole;
}

// Frees a finished decode that nobody has used. The file name stays, so decodeNow can read the
// image again.
void Texture::letDecodeAheadGo() {
    // Only a finished decode: waiting for a running one would hold up the frame.
    if (!decoding_ || !pixels_.empty()) return;
    if (decoding_->result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    decoding_.reset();
}

bool Texture::isDecodedAhead() const {
    // A wait of zero seconds only asks for the state and does not block.
    return decoding_ && pixels_.empty() &&
           decoding_->result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void Texture::releasePixels() {
    // Without a file the pixels could not be brought back, so they are kept.
    if (file_.empty()) return;
    decoding_.reset();  // a decode still running finishes on its own and is thrown away
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(pixels_);
    column_ = false;
}

// A background decode counts even while it is running.
bool Texture::holdsPixels() const {
    return !pixels_.empty() || decoding_ != nullptr;
}

Texture* Texture::createFromMemory(const unsigned char* data, size_t size,
                                   const std::string& name) {
    if (!data || size == 0 || size > size_t(1) << 30) {
        log("Texture: %s is empty or too large", name.c_str());
        return nullptr;
    }
    int w = 0, h = 0, channels = 0;
    // The header is checked first, so an oversized image is refused before memory for its pixels
    // is needed.
    if (!stbi_info_from_memory(data, int(size), &w, &h, &channels) || w <= 0 || h <= 0 ||
        w > kMaxSide || h > kMaxSide) {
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

// Takes colours that are not premultiplied. The size is computed in size_t because 30000 x 30000 x
// 4 would overflow an int.
Texture* Texture::createFromPixels(int width, int height, std::vector<uint8_t> rgba,
                                   const std::string& name) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        log("Texture: %s: %dx%d does not match %zu bytes", name.c_str(), width, height,
            rgba.size());
        return nullptr;
    }
    auto* t = new Texture();
    t->width_ = width;
    t->height_ = height;
    t->name_ = name;
    t->takePixels(std::move(rgba));
    t->autorelease();
    return t;
}

Texture* Texture::createCoverage(int width, int height, CoverageSource* source,
                                 const std::string& name) {
    // Checked before createBlank, whose null for a bad size would otherwise be dereferenced below.
    if (width <= 0 || height <= 0 || !source) {
        log("Texture: %s: unusable coverage of %dx%d", name.c_str(), width, height);
        return nullptr;
    }
    Texture* t = createBlank(width, height, name);
    t->coverage_ = source;
    return t;
}

// Has a size but neither pixels nor a file, so getPixels returns an empty vector until an update
// supplies some.
Texture* Texture::createBlank(int width, int height, const std::string& name) {
    if (width <= 0 || height <= 0) {
        log("Texture: %s: unusable size %dx%d", name.c_str(), width, height);
        return nullptr;
    }
    auto* t = new Texture();
    t->width_ = width;
    t->height_ = height;
    t->name_ = name;
    t->autorelease();
    return t;
}

// Records a new size and version only; no pixels are stored here.
void Texture::coverageChanged(int width, int height) {
    if (!coverage_ || width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
    ++version_;
}

// Leaves the size, version and changed box to the caller, as updatePixels shows.
void Texture::takePixels(std::vector<uint8_t> rgba) {
    column_ = false;
    opaque_ = premultiply(rgba);
    pixels_ = std::move(rgba);
}

void Texture::updatePixels(int width, int height, std::vector<uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        log("Texture: %s: update of %dx%d with %zu bytes ignored", name_.c_str(), width, height,
            rgba.size());
        return;
    }
    width_ = width;
    height_ = height;
    decoding_.reset();
    file_.clear();  // the pixels are the caller's now, not the file's
    takePixels(std::move(rgba));
    // The box covers the whole texture, which takeChangedRegion reports as false.
    changedX0_ = changedY0_ = 0;
    changedX1_ = width_;
    changedY1_ = height_;
    ++version_;
}

// Exchanges buffers instead of copying: the caller gets the previous pixels back in rgba and can
// reuse that memory. On refusal rgba is untouched.
bool Texture::swapPremultipliedPixels(std::vector<uint8_t>& rgba) {
    if (!file_.empty() || rgba.size() != size_t(width_) * size_t(height_) * 4) return false;
    pixels_.swap(rgba);
    column_ = false;
    // The new pixels are not scanned, so they are treated as possibly translucent.
    opaque_ = false;
    changedX0_ = changedY0_ = 0;
    changedX1_ = width_;
    changedY1_ = height_;
    ++version_;
    return true;
}

Texture::~Texture() {
    // The backend is told while the object still exists; with no backend set there is nothing to
    // tell.
    if (RenderBackend* backend = Director::getInstance()->getRenderBackend())
        backend->releaseTexture(this);
}

}  // namespace mv
