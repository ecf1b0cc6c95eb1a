// Light decoders for the notes and the effects: a note is Ogg Vorbis, decoded from memory by
// libvorbisfile (the reference decoder, made to stand up to damaged files), a WAV is its samples
// behind a small header, an .m4a of ours is one AAC track whose frames the MP4 boxes list, an .mp3
// is what libmpg123 (one small library) decodes. None of them needs FFmpeg's library closure (20-25
// MiB of mapped libraries, which stay loaded once loaded); FFmpeg is left for files these do not
// know.

#include "engine/audio/LightDecoders.h"

#include <mpg123.h>
#include <neaacdec.h>
#include <unistd.h>
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>

#include "engine/base/RegularFile.h"

namespace mv {
namespace light {
namespace {

// No effect is anywhere near this long; a file claiming more is refused rather than filling memory.
constexpr long kMaxFrames = 48000L * 600;

uint16_t le16(const unsigned char* p) {
    return uint16_t(p[0] | p[1] << 8);
}
uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint32_t be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
uint64_t be64(const unsigned char* p) {
    return uint64_t(be32(p)) << 32 | be32(p + 4);
}

// A byte range of the file; every read is checked against it.
struct Span {
    const unsigned char* data = nullptr;
    size_t size = 0;
    bool has(size_t offset, size_t n) const { return offset <= size && n <= size - offset; }
};

// The first box of `type` among the boxes that fill `in`; false when there is none or the boxes
// do not add up.
bool findBox(const Span& in, const char* type, Span& box) {
    size_t at = 0;
    while (in.has(at, 8)) {
        uint64_t size = be32(in.data + at);
        size_t header = 8;
        if (size == 1) {
            if (!in.has(at, 16)) return false;
            size = be64(in.data + at + 8);
            header = 16;
        } else if (size == 0) {
            size = in.size - at;
        }
        if (size < header || !in.has(at, size_t(size))) return false;
        if (std::memcmp(in.data + at + 4, type, 4) == 0) {
            box = Span{in.data + at + header, size_t(size) - header};
            return true;
        }
        at += size_t(size);
    }
    return false;
}

bool findPath(Span in, std::initializer_list<const char*> path, Span& box) {
    for (const char* type : path) {
        if (!findBox(in, type, in)) return false;
    }
    box = in;
    return true;
}

// An MPEG-4 descriptor's length (up to four bytes of seven bits).
bool descriptorLength(const Span& s, size_t& at, size_t& length) {
    length = 0;
    for (int i = 0; i < 4; ++i) {
        if (!s.has(at, 1)) return false;
        const unsigned char b = s.data[at++];
        length = length << 7 | (b & 0x7f);
        if (!(b & 0x80)) return true;
    }
    return true;
}

// The AudioSpecificConfig in an esds box: ES_Descriptor > DecoderConfigDescriptor >
// DecoderSpecificInfo.
bool audioConfig(const Span& esds, Span& config) {
    size_t at = 4;  // version and flags
    size_t length = 0;
    if (!esds.has(at, 1) || esds.data[at++] != 0x03 || !descriptorLength(esds, at, length))
        return false;
    if (!esds.has(at, 3)) return false;
    const unsigned char flags = esds.data[at + 2];
    at += 3;
    if (flags & 0x80) at += 2;  // depends on an ES id
    if (flags & 0x40) {         // a URL
        if (!esds.has(at, 1)) return false;
        at += 1 + esds.data[at];
    }
    if (flags & 0x20) at += 2;  // an OCR stream
    if (!esds.has(at, 1) || esds.data[at++] != 0x04 || !descriptorLength(esds, at, length))
        return false;
    if (!esds.has(at, 13) || esds.data[at] != 0x40) return false;  // MPEG-4 audio only
    at += 13;
    if (!esds.has(at, 1) || esds.data[at++] != 0x05 || !descriptorLength(esds, at, length))
        return false;
    if (length == 0 || !esds.has(at, length)) return false;
    config = Span{esds.data + at, length};
    return true;
}

// The channel configuration of an AudioSpecificConfig: after five bits of object type (or eleven)
// and four of rate index (and 24 more for an explicit rate). 0 when it cannot be told.
int configChannels(const Span& config) {
    uint64_t bits = 0;
    for (size_t i = 0; i < 8; ++i) bits = bits << 8 | (i < config.size ? config.data[i] : 0);
    int at = 0;
    auto take = [&](int n) {
        const int v = int((bits >> (64 - at - n)) & ((1u << n) - 1));
        at += n;
        return v;
    };
    if (take(5) == 31) take(6);
    if (take(4) == 15) take(24);
    return size_t(at + 4) <= config.size * 8 ? take(4) : 0;
}

// Where each AAC frame of the track lies in the file.
struct Frames {
    std::vector<uint32_t> sizes;
    std::vector<uint64_t> offsets;
};

bool frameTable(const Span& stbl, const Span& file, Frames& out) {
    Span stsz, stsc, stco;
    if (!findBox(stbl, "stsz", stsz) || !stsz.has(0, 12) || !findBox(stbl, "stsc", stsc) ||
        !stsc.has(0, 8))
        return false;
    const bool wide = !findBox(stbl, "stco", stco);
    if (wide && !findBox(stbl, "co64", stco)) return false;
    if (!stco.has(0, 8)) return false;

    const uint32_t fixed = be32(stsz.data + 4);
    const uint32_t count = be32(stsz.data + 8);
    if (count == 0 || count > uint32_t(kMaxFrames / 1024) ||
        (!fixed && !stsz.has(12, size_t(count) * 4)))
        return false;
    out.sizes.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        out.sizes[i] = fixed ? fixed : be32(stsz.data + 12 + i * 4);

    const uint32_t chunks = be32(stco.data + 4);
    if (!stco.has(8, size_t(chunks) * (wide ? 8 : 4))) return false;
    const uint32_t runs = be32(stsc.data + 4);
    if (runs == 0 || !stsc.has(8, size_t(runs) * 12)) return false;

    out.offsets.reserve(count);
    for (uint32_t r = 0; r < runs && out.offsets.size() < count; ++r) {
        const uint32_t first = be32(stsc.data + 8 + r * 12);
        const uint32_t perChunk = be32(stsc.data + 8 + r * 12 + 4);
        const uint32_t last = r + 1 < runs ? be32(stsc.data + 8 + (r + 1) * 12) : chunks + 1;
        if (first == 0 || last < first || last > chunks + 1) return false;
        for (uint32_t c = first; c < last && out.offsets.size() < count; ++c) {
            uint64_t at = wide ? be64(stco.data + 8 + size_t(c - 1) * 8)
                               : be32(stco.data + 8 + size_t(c - 1) * 4);
            for (uint32_t k = 0; k < perChunk && out.offsets.size() < count; ++k) {
                const uint32_t size = out.sizes[out.offsets.size()];
                if (at > file.size || size > file.size - at) return false;
                out.offsets.push_back(at);
                at += size;
            }
        }
    }
    return out.offsets.size() == count;
}

// Where the track starts to play: `skip` frames of the encoder's priming come first. The end is
// kept whole, padding and all, as FFmpeg gave it (the padding is near silence).
struct Edit {
    long skip = 0;
};

bool editOf(const Span& trak, Edit& edit) {
    Span elst;
    if (!findPath(trak, {"edts", "elst"}, elst)) return true;  // no edit list: the whole track
    if (!elst.has(0, 8)) return false;
    const int version = elst.data[0];
    const uint32_t entries = be32(elst.data + 4);
    const size_t entrySize = version == 1 ? 20 : 12;
    if (!elst.has(8, size_t(entries) * entrySize)) return false;
    if (entries == 0) return true;
    if (entries > 1) return false;  // several edits or a leading silence: FFmpeg's work
    const unsigned char* e = elst.data + 8;
    const int64_t start = version == 1 ? int64_t(be64(e + 8)) : int32_t(be32(e + 4));
    if (start < 0) return false;
    edit.skip = long(start);
    return true;
}

}  // namespace

namespace {

// The sample rates a sound of ours may have. A header claiming another is damage, refused at once:
// resampling 1 Hz (or 4 GHz) to the mixer's rate cost seconds and a hundred megabytes before.
constexpr uint32_t kLowestRate = 8000;
constexpr uint32_t kHighestRate = 192000;
// More channels than this are damage too (FFmpeg folds real surround sound down to two).
constexpr int kMostChannels = 8;

bool saneRate(uint32_t rate) {
    return rate >= kLowestRate && rate <= kHighestRate;
}

Result refuse(std::string& error, std::string why) {
    error = std::move(why);
    return Result::Failed;
}

}  // namespace

Result decodeWav(const std::vector<unsigned char>& bytes, int rate, Sample& out,
                 std::string& error) {
    const Span file{bytes.data(), bytes.size()};
    if (file.has(0, 12) && std::memcmp(file.data + 8, "WAVE", 4) == 0 &&
        (std::memcmp(file.data, "RF64", 4) == 0 || std::memcmp(file.data, "RIFX", 4) == 0))
        return Result::NotMine;  // the 64-bit and big-endian forms: FFmpeg reads them
    if (!file.has(0, 12) || std::memcmp(file.data, "RIFF", 4) != 0 ||
        std::memcmp(file.data + 8, "WAVE", 4) != 0)
        return refuse(error, "not a WAV file");
    size_t at = 12;
    bool haveFormat = false, known = false;
    int channels = 0;
    uint32_t fileRate = 0;
    uint16_t blockAlign = 0;
    while (file.has(at, 8)) {
        const unsigned char* chunk = file.data + at;
        const size_t size = le32(chunk + 4);
        at += 8;
        if (!file.has(at, size))
            return refuse(error, "cut short: a chunk runs past the file's end");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) return refuse(error, "damaged format chunk");
            const uint16_t format = le16(file.data + at);
            channels = le16(file.data + at + 2);
            fileRate = le32(file.data + at + 4);
            blockAlign = le16(file.data + at + 12);
            const uint16_t bits = le16(file.data + at + 14);
            if (channels < 1 || channels > kMostChannels)
                return refuse(error, "absurd channel count " + std::to_string(channels));
            if (!saneRate(fileRate))
                return refuse(error, "absurd sample rate " + std::to_string(fileRate) + " Hz");
            if (blockAlign == 0 || bits > 64) return refuse(error, "damaged format chunk");
            // Plain PCM, or the extensible form whose sub-format is PCM.
            bool pcm = format == 1;
            if (format == 0xFFFE && size >= 40) pcm = le16(file.data + at + 24) == 1;
            known = pcm && bits == 16 && (channels == 1 || channels == 2) &&
                    blockAlign == channels * 2 && int(fileRate) == rate;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return refuse(error, "samples before their format");
            // Frames at the file's rate, and what they come to at the mixer's.
            const uint64_t frames = size / blockAlign;
            if (frames * uint64_t(rate) / fileRate > uint64_t(kMaxFrames))
                return refuse(error, "too long");
            if (frames == 0) return refuse(error, "no samples");
            if (!known) return Result::NotMine;  // another encoding or rate: FFmpeg converts it
            out.channels = channels;
            out.pcm.resize(size_t(frames) * size_t(channels));
            for (size_t i = 0; i < out.pcm.size(); ++i)
                out.pcm[i] = int16_t(le16(file.data + at + i * 2));
            return Result::Decoded;
        }
        at += size + (size & 1);  // chunks are padded to an even length
    }
    return refuse(error, haveFormat ? "no samples" : "no format chunk");
}

namespace {

// Whether the file is whole Ogg pages from its first byte to its last, the last one closing its
// stream: a note cut short (or with bytes after its end) is refused rather than played in part.
// Empty when it is; else why not. `oneStream` says whether every page is of the first's stream,
// `length` is the last page's position (the note's length in frames, if the file tells the truth).
std::string checkOggPages(const Span& file, bool& oneStream, uint64_t& length) {
    size_t at = 0;
    bool closed = false;
    oneStream = true;
    length = 0;
    while (at < file.size) {
        if (!file.has(at, 27) || std::memcmp(file.data + at, "OggS", 4) != 0)
            return file.has(at, 4) ? "damaged: bytes outside any Ogg page" : "cut short";
        const size_t segments = file.data[at + 26];
        if (!file.has(at + 27, segments)) return "cut short";
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += file.data[at + 27 + i];
        if (!file.has(at + 27 + segments, body)) return "cut short";
        closed = (file.data[at + 5] & 0x04) != 0;  // end of stream
        length = uint64_t(le32(file.data + at + 6)) | uint64_t(le32(file.data + at + 10)) << 32;
        if (std::memcmp(file.data + at + 14, file.data + 14, 4) != 0) oneStream = false;
        at += 27 + segments + body;
    }
    return closed ? std::string() : "cut short: no last page";
}

// libvorbisfile reads the note from memory through this.
struct MemoryReader {
    Span file;
    size_t at = 0;
};

size_t readMemory(void* to, size_t size, size_t count, void* source) {
    MemoryReader& r = *static_cast<MemoryReader*>(source);
    if (size == 0) return 0;
    const size_t items = std::min(count, (r.file.size - r.at) / size);
    std::memcpy(to, r.file.data + r.at, items * size);
    r.at += items * size;
    return items;
}

}  // namespace

Result decodeVorbis(const std::vector<unsigned char>& bytes, int rate, Sample& out,
                    std::string& error) {
    const Span file{bytes.data(), bytes.size()};
    if (file.size == 0) return refuse(error, "empty file");
    if (!file.has(0, 4) || std::memcmp(file.data, "OggS", 4) != 0)
        return refuse(error, "not an Ogg file");
    bool oneStream = true;
    uint64_t length = 0;
    const std::string pages = checkOggPages(file, oneStream, length);
    if (!pages.empty()) return refuse(error, pages);
    if (!oneStream) return Result::NotMine;  // a chain of streams (or several at once): FFmpeg's

    // Read as a stream, front to back, with no seeking: the pages are known whole already, and
    // libvorbisfile's search of a seekable file for its streams leaks on some damaged files.
    // libvorbis trims the last block to the last page's position all the same.
    MemoryReader reader{file};
    const ov_callbacks callbacks{readMemory, nullptr, nullptr, nullptr};
    OggVorbis_File vf;
    const int opened = ov_open_callbacks(&reader, &vf, nullptr, 0, callbacks);
    if (opened == OV_ENOTVORBIS) return Result::NotMine;  // another codec in Ogg: FFmpeg's
    if (opened != 0) return refuse(error, "damaged Vorbis headers");
    struct Closer {
        OggVorbis_File* vf;
        ~Closer() { ov_clear(vf); }
    } closer{&vf};

    const vorbis_info* info = ov_info(&vf, -1);
    if (!info) return refuse(error, "damaged Vorbis headers");
    if (info->channels < 1 || info->channels > kMostChannels)
        return refuse(error, "absurd channel count " + std::to_string(info->channels));
    if (info->rate < long(kLowestRate) || info->rate > long(kHighestRate))
        return refuse(error, "absurd sample rate " + std::to_string(info->rate) + " Hz");
    // Another rate (resampling) or more channels (folding down): FFmpeg's.
    if (info->rate != rate || info->channels > 2) return Result::NotMine;
    const int channels = info->channels;

    std::vector<int16_t> pcm;
    pcm.reserve(size_t(std::min<uint64_t>(length, uint64_t(kMaxFrames))) * size_t(channels));
    constexpr int kBigEndian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? 1 : 0;
    int16_t block[4096 * 2];
    for (;;) {
        int link = 0;
        const long got = ov_read(&vf, reinterpret_cast<char*>(block), int(sizeof block), kBigEndian,
                                 2, 1, &link);
        if (got == 0) break;
        if (got < 0) return refuse(error, "damaged: undecodable audio");
        const vorbis_info* now = ov_info(&vf, -1);
        if (!now || now->channels != channels || now->rate != rate)
            return refuse(error, "damaged: the format changes mid-note");
        pcm.insert(pcm.end(), block, block + got / 2);
        if (long(pcm.size() / size_t(channels)) > kMaxFrames) return refuse(error, "too long");
    }
    pcm.resize(pcm.size() - pcm.size() % size_t(channels));
    if (pcm.empty()) return refuse(error, "no samples");
    out.channels = channels;
    out.pcm = std::move(pcm);
    out.pcm.shrink_to_fit();
    return Result::Decoded;
}

Result decodeMp4Aac(const std::vector<unsigned char>& bytes, int rate, Sample& out,
                    std::string& error) {
    const Span file{bytes.data(), bytes.size()};
    Span ftyp, moov;
    if (!findBox(file, "ftyp", ftyp) || !findBox(file, "moov", moov)) return Result::NotMine;

    // The first track, which must be the only one and sound: our files hold nothing else.
    Span trak, mdhd, hdlr, stbl, stsd, esds, config;
    if (!findBox(moov, "trak", trak)) return Result::NotMine;
    if (!findPath(trak, {"mdia", "mdhd"}, mdhd) || !mdhd.has(0, 24) ||
        !findPath(trak, {"mdia", "hdlr"}, hdlr) || !hdlr.has(0, 12) ||
        std::memcmp(hdlr.data + 8, "soun", 4) != 0 ||
        !findPath(trak, {"mdia", "minf", "stbl"}, stbl) || !findBox(stbl, "stsd", stsd) ||
        !stsd.has(0, 8))
        return Result::NotMine;
    const uint32_t mediaScale = mdhd.data[0] == 1 ? be32(mdhd.data + 20) : be32(mdhd.data + 12);
    // stsd: version, flags, entry count, then the sample entry box; an mp4a entry's own boxes
    // begin after its 28 bytes of fields.
    const Span entries{stsd.data + 8, stsd.size - 8};
    Span mp4a;
    if (!findBox(entries, "mp4a", mp4a) || !mp4a.has(0, 28)) return Result::NotMine;
    if (!findBox(Span{mp4a.data + 28, mp4a.size - 28}, "esds", esds) || !audioConfig(esds, config))
        return Result::NotMine;
    Frames frames;
    Edit edit;
    if (!frameTable(stbl, file, frames) || !editOf(trak, edit)) return Result::NotMine;

    NeAACDecHandle decoder = NeAACDecOpen();
    if (!decoder) return Result::NotMine;
    NeAACDecConfigurationPtr settings = NeAACDecGetCurrentConfiguration(decoder);
    settings->outputFormat = FAAD_FMT_16BIT;
    settings->downMatrix = 1;
    settings->dontUpSampleImplicitSBR = 1;
    NeAACDecSetConfiguration(decoder, settings);
    unsigned long fileRate = 0;
    unsigned char fileChannels = 0;
    if (NeAACDecInit2(decoder, const_cast<unsigned char*>(config.data),
                      static_cast<unsigned long>(config.size), &fileRate, &fileChannels) < 0 ||
        long(fileRate) != rate || mediaScale != fileRate || fileChannels < 1) {
        NeAACDecClose(decoder);
        return Result::NotMine;
    }
    // The decoder gives a mono track that may carry parametric stereo as two channels: the
    // track's own count, from its configuration, is what is kept.
    const int channels = configChannels(config);
    if (channels < 1 || channels > 2 || channels > fileChannels) {
        NeAACDecClose(decoder);
        return Result::NotMine;
    }
    std::vector<int16_t> pcm;
    long dropped = 0;
    const unsigned long frameLength = 1024;  // AAC-LC frames
    bool ok = true;
    for (size_t i = 0; i < frames.sizes.size() && ok; ++i) {
        NeAACDecFrameInfo info;
        void* got = NeAACDecDecode(decoder, &info,
                                   const_cast<unsigned char*>(file.data + frames.offsets[i]),
                                   frames.sizes[i]);
        if (info.error != 0 || !got) {
            ok = false;
            break;
        }
        if (info.samples == 0) {
            // libfaad2 gives nothing for the first frame: those samples count as priming spent.
            if (pcm.empty()) dropped += long(frameLength);
            continue;
        }
        const int16_t* samples = static_cast<const int16_t*>(got);
        const unsigned long perFrame = info.channels ? info.samples / info.channels : 0;
        if (info.channels == channels) {
            pcm.insert(pcm.end(), samples, samples + info.samples);
        } else if (channels == 1 && info.channels == 2) {
            for (unsigned long f = 0; f < perFrame; ++f) pcm.push_back(samples[f * 2]);
        } else {
            ok = false;
        }
        if (long(pcm.size() / size_t(channels)) > kMaxFrames + 1024) {
            NeAACDecClose(decoder);
            error = "too long";
            return Result::Failed;
        }
    }
    NeAACDecClose(decoder);
    if (!ok) return Result::NotMine;  // FFmpeg says what is wrong with it

    long total = long(pcm.size()) / channels;
    const long skip = std::min(std::max(edit.skip - dropped, 0L), total);
    const long keep = total - skip;
    if (keep <= 0) {
        error = "undecodable";
        return Result::Failed;
    }
    out.channels = channels;
    out.pcm.assign(pcm.begin() + skip * channels, pcm.begin() + (skip + keep) * channels);
    return Result::Decoded;
}

Result decodeMp3(const std::string& file, int rate, Sample& out, std::string& error) {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = mpg123_init() == MPG123_OK; });
    if (!ready) return Result::NotMine;
    int err = MPG123_OK;
    mpg123_handle* h = mpg123_new(nullptr, &err);
    if (!h) return Result::NotMine;
    // Quiet, gapless (the encoder's delay and padding dropped, as FFmpeg does), and only the
    // file's own rate: another one is resampled by FFmpeg, as every other sound is.
    long flags = 0;
    double unused = 0;
    mpg123_getparam(h, MPG123_FLAGS, &flags, &unused);
    flags = (flags | MPG123_QUIET | MPG123_GAPLESS) & ~long(MPG123_AUTO_RESAMPLE);
    mpg123_param(h, MPG123_FLAGS, flags, 0);
    // The file's own format first (any), then 16-bit samples asked for at that rate.
    long fileRate = 0;
    int channels = 0, encoding = 0;
    // Opened by us, without waiting and only if it is a regular file; libmpg123 reads from it.
    const int fd = openRegularFile(file);
    const bool opened = fd >= 0 && mpg123_open_fd(h, fd) == MPG123_OK &&
                        mpg123_getformat(h, &fileRate, &channels, &encoding) == MPG123_OK;
    if (!opened || fileRate != rate || channels < 1 || channels > 2 ||
        mpg123_format_none(h) != MPG123_OK ||
        mpg123_format(h, rate, channels, MPG123_ENC_SIGNED_16) != MPG123_OK) {
        mpg123_close(h);
        mpg123_delete(h);
        if (fd >= 0) ::close(fd);
        return Result::NotMine;
    }
    std::vector<int16_t> pcm;
    unsigned char buffer[16384];
    Result result = Result::Decoded;
    for (;;) {
        size_t done = 0;
        const int rc = mpg123_read(h, buffer, sizeof buffer, &done);
        const size_t samples = done / 2;
        if (samples > 0) {  // a read of nothing (a damaged frame) leaves pcm as it is, maybe empty
            const size_t before = pcm.size();
            pcm.resize(before + samples);
            std::memcpy(pcm.data() + before, buffer, samples * 2);
        }
        if (long(pcm.size() / size_t(channels)) > kMaxFrames) {
            error = "too long";
            result = Result::Failed;
            break;
        }
        if (rc == MPG123_DONE) break;
        if (rc == MPG123_NEW_FORMAT || rc == MPG123_OK) continue;
        result = Result::NotMine;  // damaged: FFmpeg says what is wrong
        break;
    }
    mpg123_close(h);
    mpg123_delete(h);
    ::close(fd);
    if (result != Result::Decoded) return result;
    pcm.resize(pcm.size() - pcm.size() % size_t(channels));
    if (pcm.empty()) {
        error = "undecodable";
        return Result::Failed;
    }
    out.channels = channels;
    out.pcm = std::move(pcm);
    out.pcm.shrink_to_fit();
    return Result::Decoded;
}

}  // namespace light
}  // namespace mv
