#pragma once
// An RGBA8 image, rows top to bottom, alpha premultiplied (sprites blend with ONE,
// ONE_MINUS_SRC_ALPHA). A render backend turns it into whatever it
// draws with, lazily, and is told when the texture dies; pixel changes bump the version so
// the backend knows to upload again (glyph atlases, render textures).
//
// A texture from an image file knows its size from the file's header at once and decodes its
// pixels only when something asks for them: without a window (headless runs, the driver, the
// tests) no image is ever decoded. With decoding ahead switched on (a window is coming), each
// file starts decoding on a worker thread the moment it is opened, so the pixels are usually
// ready by the time the first frame uploads them. Once a backend holds its own copy it may let
// the pixels go (releasePixels); they are decoded again from the file if they are ever needed
// again (a new GL context).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace mv {

// The pixels of a texture that keeps none of its own (a glyph page): one byte of coverage a
// pixel, drawn as white at that opacity (premultiplied: every channel the coverage), made on
// demand by whoever owns them. The backend's copy is the only one.
class CoverageSource {
public:
    virtual ~CoverageSource() = default;
    // Every pixel: width * height bytes for the texture's size now, row 0 at the top.
    virtual void drawCoverage(std::vector<uint8_t>& out) = 0;
    // One changed rectangle: w bytes a row, h rows.
    struct Change {
        int x, y, w, h;
        const uint8_t* rows;
    };
    // Hands send every rectangle changed since the last call and forgets them; false (nothing
    // sent) when only a whole drawing gives them now.
    virtual bool takeChanges(const std::function<void(const Change&)>& send) = 0;
    // The backend has just drawn the whole texture: nothing changed since.
    virtual void forgetChanges() = 0;
};

class Texture : public Ref {
public:
    // A PNG (or any format stb_image reads) at a full path, decoded on demand (see above). Null
    // (and a log line) when the file is missing or its header is not an image's.
    static Texture* createFromFile(const std::string& fullPath);
    static Texture* createFromMemory(const unsigned char* data, size_t size,
                                     const std::string& name);
    // width * height * 4 bytes of straight alpha (premultiplied here). Null on a size mismatch.
    static Texture* createFromPixels(int width, int height, std::vector<uint8_t> rgba,
                                     const std::string& name);

    // A texture whose pixels only the backend keeps, drawn by source when it needs them (see
    // CoverageSource; the source must outlive the texture). Null on a size that is not positive.
    static Texture* createCoverage(int width, int height, CoverageSource* source,
                                   const std::string& name);
    // A transparent texture that keeps no pixels of its own (a render target: whatever is drawn
    // into it lives in the backend only). Null on a size that is not positive.
    static Texture* createBlank(int width, int height, const std::string& name);
    // The source of a coverage texture, else null.
    CoverageSource* coverageSource() const { return coverage_; }
    // A coverage texture's source changed pixels, or the size (then the backend draws it
    // whole): bumps the version.
    void coverageChanged(int width, int height);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // In design points (one pixel is one point).
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    // Premultiplied RGBA8; decodes a file's pixels first if they are not in memory (empty when
    // the file can no longer be decoded, logged).
    const std::vector<uint8_t>& getPixels() const;
    // For an upload: the pixels, or (column true) the one column of an image file whose rows are
    // each one colour, height x 1, which is how such an image is decoded and kept.
    const std::vector<uint8_t>& getPixelsOrColumn(bool& column) const;
    // Whether every pixel is fully opaque (known once the pixels were decoded; false before).
    bool isOpaque() const { return opaque_; }
    // Drops the pixels when the file can give them back; textures made from pixels keep them.
    void releasePixels();
    // Lets pixels decoded ahead go while nothing has drawn them (a screen that opened the image
    // and went without showing it); drawn later, they are decoded from the file then.
    void letDecodeAheadGo();
    // Whether pixels decoded ahead are ready and nothing has taken them yet.
    bool isDecodedAhead() const;
    // Whether the pixels come from an image file (and can be decoded from it again).
    bool isFromFile() const { return !file_.empty(); }
    // Whether the pixels are in memory (or being decoded) now.
    bool holdsPixels() const;

    // Whether textures from files start decoding on a worker as soon as they are opened.
    static void setDecodeAhead(bool on);
    // The path or name it was made from.
    const std::string& getName() const { return name_; }

    // Replaces the pixels (straight alpha, same or new size) and bumps the version. Ignored on a
    // size mismatch.
    void updatePixels(int width, int height, std::vector<uint8_t> rgba);
    // Replaces the w x h rectangle at (x, y) with rgba (straight alpha, w * h * 4 bytes) and bumps
    // the version; a backend that holds the texture already uploads only the changed rectangle.
    // Ignored when the rectangle is not inside the texture or the pixels are not in memory.
    void updateRegion(int x, int y, int w, int h, const std::vector<uint8_t>& rgba);
    // A picture the game redraws itself every frame: `rgba` (premultiplied, the texture's size)
    // becomes the pixels and gets the ones they replace, for the next picture, so redrawing
    // neither copies nor allocates; the whole texture is sent again. Ignored (false) on a size
    // mismatch or for a texture of an image file.
    bool swapPremultipliedPixels(std::vector<uint8_t>& rgba);
    // The rectangle changed since the last call (the whole texture after a full change). False
    // when nothing changed or the whole texture did.
    bool takeChangedRegion(int& x, int& y, int& w, int& h);
    uint64_t getVersion() const { return version_; }

    // Backend-owned handle (a GL texture name, say) and the version it was made from.
    void setBackendHandle(uintptr_t handle, uint64_t version) {
        handle_ = handle;
        handleVersion_ = version;
    }
    uintptr_t getBackendHandle() const { return handle_; }
    uint64_t getBackendVersion() const { return handleVersion_; }

    ~Texture() override;

private:
    struct Decoding;
    Texture() = default;
    void takePixels(std::vector<uint8_t> rgba);
    void decodeNow() const;  // the file's pixels into pixels_, once

    int width_ = 0, height_ = 0;
    mutable std::vector<uint8_t> pixels_;
    mutable bool opaque_ = false;
    mutable bool column_ = false;  // pixels_ holds one column (see getPixelsOrColumn)
    mutable std::string file_;     // the image file behind it, "" when none
    mutable std::shared_ptr<Decoding> decoding_;  // a decode running on a worker
    int changedX0_ = 0, changedY0_ = 0, changedX1_ = 0, changedY1_ = 0;  // see takeChangedRegion
    std::string name_;
    uint64_t version_ = 1;
    uintptr_t handle_ = 0;
    uint64_t handleVersion_ = 0;
    CoverageSource* coverage_ = nullptr;
};

}  // namespace mv
