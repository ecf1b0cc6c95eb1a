// The game catalogue (data/GameMode.json) as any bytes: start-up, the daily reset over its ids,
// every look-up the screens and boards make, and a game recorded for its entries.

#include "DataFileHarness.h"

#include "common/GameDefines.h"
#include "controller/GameController.h"
#include "engine/base/Log.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GameController* gc = fuzz_harness::startWith("GameMode.json", data, size);
    for (int i = 0; i < modeTypeCount; ++i) {
        mv::json::Document group;
        gc->getGroupWithType(modeTypeList[i], group);
    }
    std::string id = gc->getRandomGame();
    gc->setGame(id);
    mv::json::Document entry, current;
    gc->getGameData(id, entry);
    gc->getCurrentGroup(current);
    gc->addReport(id, 3.5f);
    std::string a, b, c, d, e;
    gc->getReport(id, a, b, c, d, e);
    fuzz_harness::finish();
    return 0;
}
