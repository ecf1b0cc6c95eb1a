#include "engine/text/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/base/Log.h"
#include "engine/base/RegularFile.h"

namespace mv {

namespace {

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

std::map<std::pair<std::string, int>, std::shared_ptr<Font>>& strongCache() {
    static auto* cache = new std::map<std::pair<std::string, int>, std::shared_ptr<Font>>();
    return *cache;
}

}  // namespace

// FreeType reads the font through a descriptor the engine opened itself (never waiting on a
// FIFO), closed when the face is done with it.
struct Font::Face {
    FT_Face face = nullptr;
    FT_StreamRec stream{};
    Face() { stream.descriptor.value = -1; }
    ~Face() {
        if (face) {
            FT_Done_Face(face);
        } else if (stream.descriptor.value >= 0) {
            ::close(static_cast<int>(stream.descriptor.value));
        }
    }
};

namespace {

unsigned long readStream(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                         unsigned long count) {
    // A count of 0 asks only to seek: 0 means the offset is fine.
    if (count == 0) return offset <= stream->size ? 0 : 1;
    const int fd = static_cast<int>(stream->descriptor.value);
    unsigned long got = 0;
    while (got < count) {
        ssize_t n = ::pread(fd, buffer + got, count - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<unsigned long>(n);
    }
    return got;
}

void closeStream(FT_Stream stream) {
    if (stream->descriptor.value >= 0) ::close(static_cast<int>(stream->descriptor.value));
    stream->descriptor.value = -1;
}

}  // namespace

Font::Font(std::unique_ptr<Face> face, int pixelSize)
    : face_(std::move(face)), pixelSize_(pixelSize) {
    FT_Face f = face_->face;
    ascender_ = static_cast<float>(f->size->metrics.ascender) / 64.0f;
    descender_ = static_cast<float>(f->size->metrics.descender) / 64.0f;
    lineHeight_ = static_cast<float>(f->size->metrics.height) / 64.0f;
    if (lineHeight_ <= 0) lineHeight_ = ascender_ - descender_;
}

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
    const int fd = openRegularFile(path);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0) ::close(fd);
        if (fd < 0 && errno == EINVAL) refused->insert(path);
        log("text: cannot open font %s", path.c_str());
        return nullptr;
    }
    auto face = std::make_unique<Face>();
    face->stream.descriptor.value = fd;
    face->stream.size = static_cast<unsigned long>(st.st_size);
    face->stream.read = readStream;
    face->stream.close = closeStream;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &face->stream;
    // FreeType closes the stream itself when opening fails; the descriptor is then gone.
    if (FT_Open_Face(lib, &args, 0, &face->face) != 0) {
        face->stream.descriptor.value = -1;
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
            GlyphAtlas::Slot s = GlyphAtlas::shared().insert(
                static_cast<int>(bm.width), static_cast<int>(bm.rows), bm.buffer, bm.pitch);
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

}  // namespace mv
