// The texts (data/Language.json) as any bytes: every language, keys that exist and keys that do
// not, and the shortfall texts whose formats come from the file.

#include "DataFileHarness.h"

#include "controller/GameController.h"
#include "controller/common_function.h"
#include "engine/base/Log.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GameController* gc = fuzz_harness::startWith("Language.json", data, size);
    common_function* fn = common_function::instance();
    for (int lang = 0; lang < 3; ++lang) {
        gc->changeLanguage(lang);
        for (const char* key : {"Classic", "free_gift", "25", "no_english", "", "missing"}) {
            gc->getTidForKey(key);
        }
        for (const char* type : {"Classic", "Rush", "Color", "Arcade"}) {
            fn->diffScore(10.f, 42.5f, type);
        }
        gc->getPushTid();
        gc->getGiftPushTid();
    }
    fuzz_harness::finish();
    return 0;
}
