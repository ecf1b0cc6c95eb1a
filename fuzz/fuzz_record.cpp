// The player record loader: any bytes in "report_new.json" (and its backup) must load without a
// crash, go through the first-start set-up and the daily reset, and save as a record that parses.

#include "controller/GameController.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string writableDir() {
    static std::string dir = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "fuzzrecord-XXXXXX").string();
        return std::string(mkdtemp(pattern.data()));
    }();
    return dir;
}

void put(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return;
    fwrite(data, 1, size, f);
    fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mv::setLogEcho(false);
    std::string dir = writableDir();
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        std::filesystem::remove(e.path(), ec);
    mv::FileUtils::getInstance().setWritablePath(dir);
    std::string path = dir + "/" + GameController::kRecordFileName;
    // The first half is the record, the second its backup, so the fall-back is exercised too.
    size_t half = size / 2;
    put(path, data, half);
    put(path + GameController::kRecordBackupSuffix, data + half, size - half);

    GameController::purgeInstance();
    GameController* gc = GameController::getInstance();
    gc->readReport();
    gc->initUser();
    gc->resetReport();
    gc->addToken(1);
    gc->checkTask(5, 1);
    gc->getFreeGift();
    gc->addReport("classic_25", 3.5f);
    gc->timeToFreeGift();
    gc->setMusic();
    mv::takeLogLines();

    std::string text;
    mv::FileUtils::getInstance().getContents(path, text);
    mv::json::Document saved;
    if (!mv::json::parse(saved, text) || !saved.IsObject()) abort();
    return 0;
}
