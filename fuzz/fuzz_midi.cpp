// A MIDI file as any bytes: read, made into steps and written as a note file, as an import does
// before it stores anything.

#include "engine/base/Json.h"
#include "songs/MidiFile.h"
#include "songs/OwnSongStore.h"
#include "songs/SongImport.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    songs::ImportedSong song;
    if (songs::songFromMidi(data, size, "fuzz.mid", song) == songs::ImportProblem::None) {
        mv::json::Document notes;
        songs::stepsToNotes(song.steps, notes);
        mv::json::toCompactString(notes);
    }
    return 0;
}
