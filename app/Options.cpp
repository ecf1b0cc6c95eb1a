/*
 * Turns the command line into an Options record and supplies the help text. parseOptions walks the
 * arguments once, left to right, writing each recognised option straight into the caller's record
 * and stopping at the first bad one with a message. Numeric options go through parseInteger, which
 * accepts a text only if all of it is a number. Nothing here acts on an option or checks how
 * options combine.
 */
#include "Options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace desktop {
namespace {

// Leaves out untouched on failure. A leading sign or leading blanks pass, because strtoll accepts
// them, so callers that need a non-negative number test for that themselves.
bool parseInteger(const char* text, long long& out) {
    if (!text || !*text) return false;
    // strtoll sets errno on overflow but does not clear it on success, so a stale error from an
    // earlier call would otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    // For "12x" end stops at 'x', and for "abc" it stays at 'a', so both fail here; a number too
    // large for long long fails through errno.
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

}  // namespace

// The adjacent literals join into one static string, so the caller must not free it. The list is
// kept in step with parseOptions by hand.
const char* usageText() {
    return "usage: miravel [options]\n"
           "  (no option)            play in a window\n"
           "  --headless             no window and no sound device\n"
           "  --drive                read driver commands on standard input (see docs/driver.md)\n"
           "  --window               with --drive or --autoplay: use the real window\n"
           "  --autoplay GAME_ID     let the bot play one game and print its result\n"
           "  --replay FILE          play a kept replay again (in the window, or headless) and\n"
           "                         print its result; a replay that no longer matches says so\n"
           "  --export-replay FILE   at the end, write the replay of the last game played to FILE\n"
           "  --frames N             run N frames and exit\n"
           "  --screenshot FILE      with --frames: save the last frame as PNG\n"
           "  --writable DIR         where the record and settings are kept (relative: to the\n"
           "                         working directory)\n"
           "  --resources DIR        the game's Resources folder\n"
           "  --preview-layout FILE  show one layout (e.g. ui/SettingUI.csb) instead of the game\n"
           "  --import FILE.mid      import a MIDI file as one of your own songs, print its id,\n"
           "                         title and step count, and exit (2: the file is no song)\n"
           "  --clock EPOCH          start the game clock at EPOCH (seconds since 1970);\n"
           "                         it then moves 1/60 s with every frame\n"
           "  --seed N               seed the random generators\n"
           "  --help                 this text\n"
           "\n"
           "keys in the window (the mouse is a finger too):\n"
           "  D F J K                tap the four columns, left to right\n"
           "  D F Space J K          the five columns of a five-column board\n"
           "  S D F J K L            the six columns of a six-column board\n"
           "  Escape                 close the screen on top, or go back\n"
           "  Enter                  Start on the main page; a dialog's confirm button\n";
}

// Returns false with error set at the first problem; options read before it have already been
// stored in out. When an option is repeated, the later value replaces the earlier one. --help does
// not end the parse, so a bad option after it still fails.
bool parseOptions(int argc, char** argv, Options& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char*& v) {
            // The next argument is taken whatever it looks like, which lets "--clock -60" work;
            // likewise "--screenshot --drive" names a file "--drive".
            if (i + 1 >= argc) {
                error = "option " + arg + " needs a value";
                return false;
            }
            // Advancing i here keeps the outer loop from reading the value again as an option.
            v = argv[++i];
            return true;
        };
        const char* v = nullptr;
        long long n = 0;
        if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--window") {
            out.window = true;
        } else if (arg == "--drive") {
            out.drive = true;
        } else if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--autoplay") {
            if (!value(v)) return false;
            out.autoplayId = v;
        } else if (arg == "--frames") {
            if (!value(v)) return false;
            // Zero is accepted; "-1" parses as a number but is refused by the second test.
            if (!parseInteger(v, n) || n < 0) {
                error = "--frames needs a whole number of frames, not '" + std::string(v) + "'";
                return false;
            }
            out.frames = static_cast<long>(n);
        } else if (arg == "--screenshot") {
            if (!value(v)) return false;
            out.screenshot = v;
        } else if (arg == "--writable") {
            if (!value(v)) return false;
            // An empty value (an unset variable in a script) would fall back to the player's own
            // record folder.
            if (!*v) {
                error = "--writable needs a directory, not an empty text";
                return false;
            }
            out.writable = v;
        } else if (arg == "--resources") {
            if (!value(v)) return false;
            out.resources = v;
        } else if (arg == "--preview-layout") {
            if (!value(v)) return false;
            out.previewLayout = v;
        } else if (arg == "--import") {
            if (!value(v)) return false;
            if (!*v) {
                error = "--import needs a MIDI file, not an empty text";
                return false;
            }
            out.importFile = v;
        } else if (arg == "--replay" || arg == "--export-replay") {
            if (!value(v)) return false;
            // Both replay options share this check, and the option's name then picks the field
            // that receives the path.
            if (!*v) {
                error = arg + " needs a file, not an empty text";
                return false;
            }
            (arg == "--replay" ? out.replayFile : out.exportReplay) = v;
        } else if (arg == "--clock") {
            if (!value(v)) return false;
            // Unlike --frames and --seed, a negative number is allowed: -60 is one minute before
            // the epoch.
            if (!parseInteger(v, n)) {
                error = "--clock needs seconds since the epoch, not '" + std::string(v) + "'";
                return false;
            }
            out.clock = n;
        } else if (arg == "--seed") {
            if (!value(v)) return false;
            if (!parseInteger(v, n) || n < 0) {
                error = "--seed needs a whole number, not '" + std::string(v) + "'";
                return false;
            }
            // The sign was checked above, so the cast keeps the value; the largest seed is that of
            // long long, not of uint64_t.
            out.seed = static_cast<uint64_t>(n);
        } else {
            // Names must match in full, so "--frames=10" and a bare file name end up here too.
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    return true;
}

}  // namespace desktop
