// One song's note file as any bytes: loaded as the current song and played note by note, past
// its end and round again.

#include "DataFileHarness.h"

#include "controller/GameController.h"
#include "engine/base/Log.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The fixture's first song plays "notes_three.json"; the start-up loads it.
    GameController* gc = fuzz_harness::startWith("notes_three.json", data, size);
    // In the list's order from before the first song: the next game start takes song 1, whose
    // notes are read there and then.
    gc->setPlayMode(true);
    gc->setPlayIndex(0);
    gc->setMusic();
    for (int i = 0; i < 40; ++i) gc->playPianoSount();
    fuzz_harness::finish();
    return 0;
}
