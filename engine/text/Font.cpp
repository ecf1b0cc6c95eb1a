#include "engine/text/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/base/Log.h"
#include "engine/base/RegularFile.h"

namespace mv {

namespace {

// The static runs its initialiser once, so a failed start is remembered as null and every later
// uncached open returns null.
FT_Library library() {
    // One FreeType instance for the process, like the game's other services.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            log("text: FreeType could not start");
            return static_cast<FT_Library>(nullptr);
        }
        return l;
    }();
    return lib;
}

// Holds strong references that open adds and nothing here removes, so a font stays loaded after
// its last user lets go.
std::map<std::pair<std::string, int>, std::shared_ptr<Font>>& strongCache() {
    static auto* cache = new std::map<std::pair<std::string, int>, std::shared_ptr<Font>>();
    return *cache;
}

}  // namespace

// FreeType reads the font from its bytes in memory: the file is read once (opened by the engine
// itself, never waiting on a FIFO) and every size of it shares them. Read through a descriptor
// instead, FreeType makes a system call for each table and each glyph it loads, thousands of
// them before the first screen shows.
struct Font::Face {
    FT_Face face = nullptr;
    std::shared_ptr<const std::vector<uint8_t>> bytes;  // outlives the face that reads them
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

namespace {

// The largest font file read (the biggest CJK fonts are about 20 MiB).
constexpr off_t kMaxFontBytes = off_t(64) << 20;

// The bytes of the font file at path, read once and kept for every later size; null (errno set)
// when it cannot be opened or read, or is no regular file.
std::shared_ptr<const std::vector<uint8_t>> fontBytes(const std::string& path) {
    static auto* files = new std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>>();
    auto it = files->find(path);
    if (it != files->end()) return it->second;
    const int fd = openRegularFile(path);
    if (fd < 0) return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_size <= 0 || st.st_size > kMaxFontBytes) {
        ::close(fd);
        errno = EIO;
        return nullptr;
    }
    auto bytes = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < bytes->size()) {
        const ssize_t n =
            ::pread(fd, bytes->data() + got, bytes->size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (got != bytes->size()) {
        errno = EIO;
        return nullptr;
    }
    (*files)[path] = bytes;
    return bytes;
}

}  // namespace

Font::Font(std::unique_ptr<Face> face, int pixelSize)
    : face_(std::move(face)), pixelSize_(pixelSize) {
    FT_Face f = face_->face;
    // FreeType gives these metrics in 26.6 fixed point, 64 units to the pixel: 1184 becomes 18.5.
    ascender_ = static_cast<float>(f->size->metrics.ascender) / 64.0f;
    descender_ = static_cast<float>(f->size->metrics.descender) / 64.0f;
    lineHeight_ = static_cast<float>(f->size->metrics.height) / 64.0f;
    // For a face that reports no line height; the descender is negative, so 12 and -4 give 16.
    if (lineHeight_ <= 0) lineHeight_ = ascender_ - descender_;
}

// Defined here because destroying the unique_ptr needs Face to be complete.
Font::~Font() = default;

std::shared_ptr<Font> Font::open(const std::string& path, int pixelSize) {
    if (pixelSize <= 0 || pixelSize > 1000) return nullptr;
    auto key = std::make_pair(path, pixelSize);
    auto& cache = strongCache();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    FT_Library lib = library();
    if (!lib) return nullptr;
    // Labels ask for their font again and again; one that is no font file is tried once.
    static std::set<std::string>* refused = new std::set<std::string>();
    if (refused->count(path)) return nullptr;
    auto bytes = fontBytes(path);
    if (!bytes) {
        if (errno == EINVAL) refused->insert(path);
        log("text: cannot open font %s", path.c_str());
        return nullptr;
    }
    auto face = std::make_unique<Face>();
    face->bytes = bytes;
    if (FT_New_Memory_Face(lib, bytes->data(), static_cast<FT_Long>(bytes->size()), 0,
                           &face->face) != 0) {
        face->face = nullptr;
        static std::set<std::string>* reported = new std::set<std::string>();
        if (reported->insert(path).second) log("text: cannot open font %s", path.c_str());
        return nullptr;
    }
    FT_Select_Charmap(face->face, FT_ENCODING_UNICODE);
    if (FT_Set_Pixel_Sizes(face->face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        log("text: font %s has no size %d", path.c_str(), pixelSize);
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font(std::move(face), pixelSize));
    cache[key] = font;
    return font;
}

bool Font::hasGlyph(char32_t codepoint) const {
    return FT_Get_Char_Index(face_->face, codepoint) != 0;
}

const Glyph& Font::glyph(char32_t codepoint) {
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    FT_Face f = face_->face;
    FT_UInt index = FT_Get_Char_Index(f, codepoint);
    if (FT_Load_Glyph(f, index, FT_LOAD_RENDER) == 0) {
        FT_GlyphSlot slot = f->glyph;
        g.advance = static_cast<float>(slot->advance.x) / 64.0f;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        const FT_Bitmap& bm = slot->bitmap;
        if (bm.width > 0 && bm.rows > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
            GlyphAtlas::Slot s =
                GlyphAtlas::shared().insert(static_cast<int>(bm.width), static_cast<int>(bm.rows),
                                            bm.buffer, bm.pitch, this, codepoint);
            if (s.page >= 0) {
                g.width = static_cast<int>(bm.width);
                g.height = static_cast<int>(bm.rows);
                g.page = s.page;
                g.atlasX = s.x;
                g.atlasY = s.y;
            }
        }
    }
    return glyphs_.emplace(codepoint, g).first->second;
}

void Font::redrawGlyph(uint32_t key, uint8_t* out, int pitch, int w, int h) {
    FT_Face f = face_->face;
    if (FT_Load_Glyph(f, FT_Get_Char_Index(f, key), FT_LOAD_RENDER) != 0) return;
    const FT_Bitmap& bm = f->glyph->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.pitch < 0) return;
    const int rows = std::min(h, static_cast<int>(bm.rows));
    const int cols = std::min(w, static_cast<int>(bm.width));
    for (int y = 0; y < rows; ++y)
        std::memcpy(out + static_cast<ptrdiff_t>(y) * pitch, bm.buffer + y * bm.pitch,
                    static_cast<size_t>(cols));
}

}  // namespace mv
