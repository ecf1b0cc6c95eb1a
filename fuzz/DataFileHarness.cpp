/*
 * Gives each fuzz input a controller started from known files. ensureReady builds the scratch
 * folders once per process; startWith then clears what the last input left, writes the new one and
 * runs start-up, and finish releases it all. Failures to set up abort, so they cannot pass for a
 * clean run.
 */
#include "DataFileHarness.h"

#include "controller/GameController.h"
#include "engine/base/Log.h"
#include "engine/platform/FileFaults.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace fuzz_harness {
namespace {

std::string makeScratch(const char* name) {
    // Memory-backed where the machine has it: thousands of small files a second.
    fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    // mkdtemp overwrites the six X characters in place, so it needs the string's own writable
    // buffer.
    std::string pattern = (base / (std::string(name) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) abort();
    return pattern;
}

bool setUp() {
    mv::setLogEcho(false);
    mv::file_faults::setSyncEnabled(false);
    std::error_code ec;
    fs::copy(MIRAVEL_FIXTURES_DIR "/controller/base", resourceDir(), fs::copy_options::recursive,
             ec);
    if (ec) abort();
    mv::FileUtils& files = mv::FileUtils::getInstance();
    files.setSearchPaths({resourceDir()});
    files.setWritablePath(writableDir());
    return true;
}

}  // namespace

void put(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) abort();
    // Opening with "wb" has already truncated the file, so empty input leaves an empty file.
    if (size > 0) fwrite(data, 1, size, f);
    fclose(f);
}

const std::string& resourceDir() {
    static const std::string dir = makeScratch("fuzzdata");
    return dir;
}

const std::string& writableDir() {
    static const std::string dir = makeScratch("fuzzwritable");
    return dir;
}

void ensureReady() {
    // The static's initialiser runs setUp on the first call only.
    static bool ready = setUp();
    (void)ready;
}

GameController* startWith(const std::string& name, const uint8_t* data, size_t size) {
    ensureReady();
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(writableDir(), ec)) fs::remove_all(e.path(), ec);
    // Reloaded after the folder is emptied, so settings from the previous input do not carry over.
    mv::SettingsStore::getInstance().reload();
    put(resourceDir() + "/data/" + name, data, size);
    // The old controller goes only once the new file is in place, and startUp then reads that
    // file.
    GameController::purgeInstance();
    GameController* gc = GameController::getInstance();
    gc->startUp();
    return gc;
}

void finish() {
    mv::takeLogLines();
    GameController::purgeInstance();
    mv::SettingsStore::getInstance().reload();
}

}  // namespace fuzz_harness
