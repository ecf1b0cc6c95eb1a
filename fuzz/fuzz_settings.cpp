// The settings store loader: any bytes in its file must load (or be kept aside) without a crash,
// and every typed read must answer.

#include "engine/base/Log.h"
#include "engine/platform/FileFaults.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mv::setLogEcho(false);
    mv::file_faults::setSyncEnabled(false);  // the reading is fuzzed, not the disk
    static std::string base = [] {
        std::filesystem::path scratch = std::filesystem::exists("/dev/shm")
                                            ? std::filesystem::path("/dev/shm")
                                            : std::filesystem::temp_directory_path();
        std::string pattern = (scratch / "fuzzsettings-XXXXXX").string();
        return std::string(mkdtemp(pattern.data()));
    }();
    static unsigned round = 0;
    // A new directory each time, so the store reloads.
    std::string dir = base + "/" + std::to_string(round++ % 2);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    mv::FileUtils& files = mv::FileUtils::getInstance();
    files.setWritablePath(dir);
    FILE* f = fopen((dir + "/" + mv::SettingsStore::kFileName).c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    mv::SettingsStore& store = mv::SettingsStore::getInstance();
    store.getIntegerForKey("reset_report");
    store.getInt64ForKey("sign_1");
    store.getDoubleForKey("d");
    store.getBoolForKey("can_post");
    store.getStringForKey("s");
    store.setIntegerForKey("reset_report", 1);
    mv::json::Document all;
    if (!mv::json::parse(all, store.allValuesJson())) abort();
    store.reload();  // frees this input's store before the next
    mv::takeLogLines();
    return 0;
}
