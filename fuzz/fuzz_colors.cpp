// The tile colour themes (data/ColorValue.json) as any bytes: every theme and slot read.

#include "DataFileHarness.h"

#include "controller/GameController.h"
#include "engine/base/Log.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GameController* gc = fuzz_harness::startWith("ColorValue.json", data, size);
    int themes = gc->getAllColorSize();
    for (int theme = -1; theme <= themes + 1 && theme < 64; ++theme) {
        for (int slot = -1; slot <= 6; ++slot) gc->getColor(theme, slot);
        gc->setSelectedColor(theme);
        gc->isSelectedColor(theme);
    }
    fuzz_harness::finish();
    return 0;
}
