#pragma once
// Shared by the fuzz targets over the game's data files: a scratch resource folder holding the
// small fixture data set, one file of which each input replaces, and a scratch writable folder
// for the record. Saves skip fsync here (the fuzzer measures the loaders, not the disk).

#include <cstddef>
#include <cstdint>
#include <string>

class GameController;

namespace fuzz_harness {

// Writes `size` bytes to `path` (whole, replacing it).
void put(const std::string& path, const uint8_t* data, size_t size);

// The scratch folders, made once: "<root>/data/..." for the resources, and the writable one.
const std::string& resourceDir();
const std::string& writableDir();

// Makes the scratch folders and points the file services at them (once).
void ensureReady();

// Puts the input in place of data/`name` (the other data files as shipped with the fixtures),
// empties the writable folder and starts a fresh controller through the start-up steps.
GameController* startWith(const std::string& name, const uint8_t* data, size_t size);

// Drops the controller and the settings in memory, so that one input's memory is freed before
// the next (libFuzzer looks for leaks whenever an input leaves more allocated than it found).
void finish();

}  // namespace fuzz_harness
