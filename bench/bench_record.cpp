// The player record: one save (serialise, write, sync, rename, keep the backup) and one read at
// start-up, on a record made from the shipped catalogue and songs.

#include "controller/GameController.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The writable folder and search path are set before the old controller is purged, so the one
// built next does its reads and saves with them in place. Both benchmarks call this before their
// timed loop, which keeps the boot out of the figures.
GameController* bootOnShippedData(const std::string& dir) {
    mv::setLogEcho(false);
    mv::FileUtils& files = mv::FileUtils::getInstance();
    files.setWritablePath(dir);
    files.addSearchPath(MIRAVEL_RESOURCES_DIR);
    GameController::purgeInstance();
    GameController* gc = GameController::getInstance();
    gc->readLanguageData();
    gc->readReport();
    gc->initUser();
    gc->resetReport();
    return gc;
}

// mkdtemp overwrites the six X's in place, so the pattern must be a writable local; the result is
// copied into the returned string before that local goes.
std::string tempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "benchrecord-XXXXXX").string();
    return mkdtemp(pattern.data());
}

void BM_RecordSave(benchmark::State& state) {
    std::string dir = tempDir();
    GameController* gc = bootOnShippedData(dir);
    for (auto _ : state) {
        benchmark::DoNotOptimize(gc->saveReport());
        mv::takeLogLines();
    }
    // The size has to be read before remove_all below deletes the folder.
    state.counters["bytes"] = static_cast<double>(
        std::filesystem::file_size(dir + "/" + GameController::kRecordFileName));
    GameController::purgeInstance();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RecordSave)->Unit(benchmark::kMicrosecond);

void BM_RecordRead(benchmark::State& state) {
    std::string dir = tempDir();
    GameController* gc = bootOnShippedData(dir);
    for (auto _ : state) {
        gc->readReport();
        mv::takeLogLines();
    }
    // The controller goes first, while the folder it was booted on still exists.
    GameController::purgeInstance();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RecordRead)->Unit(benchmark::kMicrosecond);

}  // namespace
