// The player record loader: any bytes in "report_new.json" (and its backup) must load without a
// crash, go through the first-start set-up and the daily reset, take a round of play and save as
// a record that parses. Saves skip fsync here: the target fuzzes the reading, not the disk.

#include "DataFileHarness.h"

#include "controller/GameController.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_harness::ensureReady();
    GameController::purgeInstance();
    const std::string dir = fuzz_harness::writableDir();
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        std::filesystem::remove_all(e.path(), ec);
    mv::SettingsStore::getInstance().reload();
    std::string path = dir + "/" + GameController::kRecordFileName;
    // The first half is the record, the second its backup, so the fall-back is exercised too.
    size_t half = size / 2;
    fuzz_harness::put(path, data, half);
    fuzz_harness::put(path + GameController::kRecordBackupSuffix, data + half, size - half);

    GameController* gc = GameController::getInstance();
    gc->startUp();
    gc->addToken(1);
    gc->checkTask(5, 1);
    gc->getFreeGift();
    gc->setGameMode("Classic");
    gc->addReport("classic_25", 3.5f);
    gc->timeToFreeGift();
    gc->hasFreeGift();
    gc->getTaskReward(5);
    gc->selectMusic("three");
    gc->setMusic();
    mv::takeLogLines();

    std::string text;
    mv::FileUtils::getInstance().getContents(path, text);
    mv::json::Document saved;
    if (!mv::json::parse(saved, text) || !saved.IsObject()) abort();
    fuzz_harness::finish();
    return 0;
}
