// Reading every shipped song's notes ahead, as the song book does on its worker at the first game
// start: each note file read, parsed and made into its table of steps. The time is one whole
// pass over the catalogue on one thread; `songs`, `steps` and `kib` say what it made.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "engine/platform/FileUtils.h"
#include "songs/SongBook.h"

namespace {

std::vector<songs::SongSource> shippedSongs() {
    mv::FileUtils& files = mv::FileUtils::getInstance();
    files.setResourceRoot("");
    files.setSearchPaths({MIRAVEL_RESOURCES_DIR});
    std::vector<songs::SongSource> sources;
    mv::json::Document catalogue;
    songs::readDataFile("data/Music.json", files.fullPathForFilename("data/Music.json"), catalogue);
    if (!catalogue.IsArray()) return sources;
    for (const mv::json::Value& song : catalogue.GetArray()) {
        songs::SongSource source;
        source.id = mv::json::getString(song, "id");
        source.name = "data/" + mv::json::getString(song, "music");
        source.path = files.fullPathForFilename(source.name);
        sources.push_back(source);
    }
    return sources;
}

void BM_SongBookReadEverySong(benchmark::State& state) {
    const std::vector<songs::SongSource> sources = shippedSongs();
    size_t bytes = 0;
    int steps = 0;
    for (auto _ : state) {
        bytes = 0;
        steps = 0;
        for (const songs::SongSource& source : sources) {
            auto notes = songs::readSongNotes(source);
            bytes += notes->bytes();
            steps += notes->entries();
            benchmark::DoNotOptimize(notes);
        }
    }
    state.counters["songs"] = double(sources.size());
    state.counters["steps"] = double(steps);
    state.counters["kib"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_SongBookReadEverySong)->Unit(benchmark::kMillisecond);

}  // namespace
