// The song catalogue (data/Music.json, the list of songs and their sound files) as any bytes:
// the first-start set-up over its songs, moving from song to song, buying and selecting.

#include "DataFileHarness.h"

#include "controller/GameController.h"
#include "engine/base/Log.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GameController* gc = fuzz_harness::startWith("Music.json", data, size);
    gc->addToken(100000);
    mv::json::Document playable;
    gc->getCanUseMusic(playable);
    for (int i = 0; i < 6; ++i) {
        gc->setMusic();
        for (int n = 0; n < 4; ++n) gc->playPianoSount();
        mv::json::Document song;
        gc->getMusicData(i, song);
        std::string id = mv::json::getString(song, "id");
        gc->buyMusic(id);
        gc->selectMusic(id);
        gc->haveBuy(id);
    }
    gc->setPlayMode(false);
    gc->setMusic();
    gc->canBuyMusic();
    fuzz_harness::finish();
    return 0;
}
