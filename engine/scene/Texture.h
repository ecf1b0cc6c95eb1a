#pragma once
// An RGBA8 image in memory, rows top to bottom, alpha premultiplied (sprites blend with ONE,
// ONE_MINUS_SRC_ALPHA). A render backend turns it into whatever it
// draws with, lazily, and is told when the texture dies; pixel changes bump the version so
// the backend knows to upload again (glyph atlases, render textures).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace mv {

class Texture : public Ref {
public:
    // Decodes a PNG (or any format stb_image reads) from a full path. Null (and a log line)
    // when the file is missing or not an image.
    static Texture* createFromFile(const std::string& fullPath);
    static Texture* createFromMemory(const unsigned char* data, size_t size, const std::string& name);
    // width * height * 4 bytes of straight alpha (premultiplied here). Null on a size mismatch.
    static Texture* createFromPixels(int width, int height, std::vector<uint8_t> rgba,
                                     const std::string& name);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // In design points (one pixel is one point).
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    // Premultiplied RGBA8.
    const std::vector<uint8_t>& getPixels() const { return pixels_; }
    // The path or name it was made from.
    const std::string& getName() const { return name_; }

    // Replaces the pixels (straight alpha, same or new size) and bumps the version. Ignored on a
    // size mismatch.
    void updatePixels(int width, int height, std::vector<uint8_t> rgba);
    uint64_t getVersion() const { return version_; }

    // Backend-owned handle (a GL texture name, say) and the version it was made from.
    void setBackendHandle(uintptr_t handle, uint64_t version) { handle_ = handle; handleVersion_ = version; }
    uintptr_t getBackendHandle() const { return handle_; }
    uint64_t getBackendVersion() const { return handleVersion_; }

    ~Texture() override;

private:
    Texture() = default;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    std::string name_;
    uint64_t version_ = 1;
    uintptr_t handle_ = 0;
    uint64_t handleVersion_ = 0;
};

}  // namespace mv
