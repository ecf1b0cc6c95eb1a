/*
 * Turns the bytes of a MIDI file into a titled list of steps with a fingerprint, or into one
 * problem value. The path version loads a regular file and passes its bytes on; the bytes version
 * parses them, makes the steps, then adds title and fingerprint. Both reset the output first, and
 * the title and fingerprint are set only when the answer is None. The two lookups at the end turn
 * a problem into a text key or an English line and touch no import state.
 */
#include "songs/SongImport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace songs {
namespace {

// FNV-1a in 32 bits: each byte is xored in before the multiplication, and the unsigned wraparound
// belongs to the hash. No bytes at all give the start value, 2166136261.
uint32_t fnv1a(const uint8_t* data, size_t size) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
    return h;
}

// The length of the UTF-8 sequence at `s`, or 0 when it is none.
size_t utf8Length(const unsigned char* s, size_t left) {
    // The first byte is read without a look at `left`, so a caller must have at least one byte;
    // both loops below stop at the end of the text.
    const unsigned char c = s[0];
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // Must come before the loop, which would otherwise read past the end of a text cut inside a
    // character.
    if (n == 0 || n > left) return 0;
    for (size_t i = 1; i < n; ++i) {
        if ((s[i] & 0xC0) != 0x80) return 0;
    }
    if (n == 2 && c < 0xC2) return 0;  // overlong
    if (n == 3) {
        const unsigned cp = ((c & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F);
        // Below 0x800 two bytes would do, and 0xD800 to 0xDFFF are surrogates, which UTF-8 may not
        // hold: ED A0 80 works out to 0xD800 and is refused.
        if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    }
    if (n == 4) {
        const unsigned cp =
            ((c & 0x07) << 18) | ((s[1] & 0x3F) << 12) | ((s[2] & 0x3F) << 6) | (s[3] & 0x3F);
        if (cp < 0x10000 || cp > 0x10FFFF) return 0;
    }
    return n;
}

bool validUtf8(const std::string& text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size();) {
        const size_t n = utf8Length(s + i, text.size() - i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string fileStem(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    // A dot in first place is no extension: "a.b.mid" gives "a.b", but ".mid" stays whole instead
    // of becoming empty.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

ImportProblem fromRead(midi::ReadError e) {
    switch (e) {
        case midi::ReadError::None:
            return ImportProblem::None;
        case midi::ReadError::NotMidi:
            return ImportProblem::NotMidi;
        case midi::ReadError::Truncated:
            return ImportProblem::Truncated;
        case midi::ReadError::Format2:
            return ImportProblem::Format2;
        case midi::ReadError::Damaged:
            return ImportProblem::Damaged;
        case midi::ReadError::TooLarge:
            return ImportProblem::TooLarge;
    }
    return ImportProblem::Damaged;
}

}  // namespace

// Works in two passes: the first makes the text valid UTF-8, the second tidies it. The second
// relies on the first, because a length of 0 from utf8Length would keep its index from moving on.
std::string cleanTitle(const std::string& raw) {
    std::string text;
    if (validUtf8(raw)) {
        text = raw;
    } else {
        for (unsigned char c : raw) {
            if (c < 0x80) {
                text += static_cast<char>(c);
            } else {
                // A Latin-1 byte is its own code point, and from 0x80 up that takes two bytes in
                // UTF-8: 0xE9 becomes C3 A9.
                text += static_cast<char>(0xC0 | (c >> 6));
                text += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
    }
    // Control characters become spaces; runs of spaces one; none at either end.
    std::string out;
    // Counts characters, not bytes, so the cut at the limit cannot split one: 40 two-byte letters
    // give 80 bytes.
    size_t chars = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size() && chars < kMaxTitleChars;) {
        const size_t n = utf8Length(s + i, text.size() - i);
        const bool space = n == 1 && (s[i] < 0x20 || s[i] == 0x7F || s[i] == ' ');
        const bool c1 = n == 2 && s[i] == 0xC2 && s[i + 1] < 0xA0;  // C1 controls
        if (space || c1) {
            // Blanks at the start find `out` empty and vanish; a later run adds one space. "\t A
            // \n B" becomes "A B".
            if (!out.empty() && out.back() != ' ') {
                out += ' ';
                ++chars;
            }
        } else {
            out.append(text, i, n);
            ++chars;
        }
        i += n;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string titleOf(const midi::File& file, const std::string& fileName) {
    for (const std::string& name : file.trackNames) {
        std::string title = cleanTitle(name);
        if (!title.empty()) return title;
    }
    // "my_song-2.mid" reads as "my song 2".
    std::string stem = fileStem(fileName);
    for (char& c : stem) {
        if (c == '_' || c == '-') c = ' ';
    }
    std::string title = cleanTitle(stem);
    // A name such as "___.mid" turns into spaces and then into nothing; the fixed word keeps the
    // title from being empty.
    return title.empty() ? std::string("MIDI") : title;
}

ImportProblem songFromMidi(const uint8_t* data, size_t size, const std::string& fileName,
                           ImportedSong& out) {
    out = ImportedSong();
    midi::File file;
    if (ImportProblem p = fromRead(midi::read(data, size, file)); p != ImportProblem::None) {
        return p;
    }
    switch (makeSteps(file, out.steps)) {
        case StepsError::None:
            break;
        case StepsError::NoNotes:
            return ImportProblem::NoNotes;
        case StepsError::OnlyDrums:
            return ImportProblem::OnlyDrums;
        case StepsError::TooManySteps:
            return ImportProblem::TooManySteps;
    }
    out.title = titleOf(file, fileName);
    // Hashes the raw bytes and not the notes: a renamed copy keeps its fingerprint, a file saved
    // anew with other bytes gets a different one.
    out.fingerprint = fnv1a(data, size);
    return ImportProblem::None;
}

ImportProblem songFromFile(const std::string& path, ImportedSong& out) {
    out = ImportedSong();
    // Not blocking on a pipe or a device: only a regular file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return ImportProblem::Unreadable;
    struct stat st {};
    // Asks the open descriptor and not the path, so the file checked is the one read, even if the
    // path changes meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ImportProblem::Unreadable;
    }
    if (static_cast<unsigned long long>(st.st_size) > midi::kMaxFileBytes) {
        ::close(fd);
        return ImportProblem::TooLarge;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    // A file that shrank after its size was taken ends the loop early; it is reported as
    // unreadable instead of being parsed in part.
    if (got != bytes.size()) return ImportProblem::Unreadable;
    return songFromMidi(bytes.data(), bytes.size(), path, out);
}

const char* problemKey(ImportProblem problem) {
    switch (problem) {
        case ImportProblem::None:
            return "import_done";
        case ImportProblem::Unreadable:
            return "import_unreadable";
        case ImportProblem::NotMidi:
            return "import_not_midi";
        case ImportProblem::Truncated:
            return "import_truncated";
        case ImportProblem::Format2:
            return "import_format_2";
        case ImportProblem::Damaged:
            return "import_damaged";
        case ImportProblem::TooLarge:
            return "import_too_large";
        case ImportProblem::NoNotes:
            return "import_no_notes";
        case ImportProblem::OnlyDrums:
            return "import_only_drums";
        case ImportProblem::TooManySteps:
            return "import_too_many_steps";
        case ImportProblem::NotStored:
            return "import_not_stored";
    }
    return "import_damaged";
}

const char* problemText(ImportProblem problem) {
    switch (problem) {
        case ImportProblem::None:
            return "imported";
        case ImportProblem::Unreadable:
            return "the file cannot be read";
        case ImportProblem::NotMidi:
            return "it is not a MIDI file";
        case ImportProblem::Truncated:
            return "the MIDI file is cut short";
        case ImportProblem::Format2:
            return "it is a format 2 MIDI file (separate patterns, not one song)";
        case ImportProblem::Damaged:
            return "the MIDI file is damaged";
        case ImportProblem::TooLarge:
            return "the MIDI file is too large (at most 4 MB and 200000 notes)";
        case ImportProblem::NoNotes:
            return "the MIDI file has no notes";
        case ImportProblem::OnlyDrums:
            return "the MIDI file has only drums, no tune";
        case ImportProblem::TooManySteps:
            // The number is typed out here, so a change to kMaxSteps needs this line changed too.
            return "the song is too long (more than 10000 notes to tap)";
        case ImportProblem::NotStored:
            return "the song could not be saved";
    }
    return "the MIDI file is damaged";
}

}  // namespace songs
