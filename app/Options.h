#pragma once
// Command-line options of the miravel program.

#include <cstdint>
#include <optional>
#include <string>

namespace desktop {

struct Options {
    bool headless = false;         // no window, no sound device
    bool window = false;           // with --drive: run the real window instead of headless
    bool drive = false;            // line protocol on standard input
    std::string autoplayId;        // --autoplay GAME_ID
    long frames = -1;              // --frames N: run N frames and exit
    std::string screenshot;        // --screenshot FILE: save the last frame
    std::string writable;          // --writable DIR
    std::string resources;         // --resources DIR (default: the shipped Resources folder)
    std::string previewLayout;     // --preview-layout FILE: show one layout on its own
    std::string importFile;        // --import FILE.mid: make the file one of the player's songs
    std::string replayFile;        // --replay FILE: play a kept replay again
    std::string exportReplay;      // --export-replay FILE: at the end, write the last game's replay
    std::optional<int64_t> clock;  // --clock EPOCH
    std::optional<uint64_t> seed;  // --seed N
    bool help = false;
};

// Parses argv. Returns false with a message in `error` when an option is unknown or its value is
// missing or malformed.
bool parseOptions(int argc, char** argv, Options& out, std::string& error);

const char* usageText();

}  // namespace desktop
