/*
 * Swaps process-wide settings for test ones and puts them back. setUpEnv notes the file settings
 * before it changes them and tearDownEnv restores from those notes, so the two belong around a
 * test as a pair. Search paths, screen and controller are separate steps for the tests that need
 * them, taken in between.
 */
#include "tests/support/GameTestEnv.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/DeviceLanguage.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "framework/UIManage.h"

namespace game_test {

void GameTestEnv::setUpEnv(const std::string& prefix, PathResolver resolver) {
    // mkdtemp replaces the six X's in place, so it needs a writable buffer, which then holds the
    // real folder name. On failure the ASSERT leaves only this function, with dir_ unchanged.
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << pattern;
    dir_ = pattern;
    mv::FileUtils& files = mv::FileUtils::getInstance();
    savedPaths_ = files.getSearchPaths();
    savedRoot_ = files.getResourceRoot();
    savedWritable_ = files.getWritablePath();
    files.setWritablePath(dir_);

    auto device = std::make_unique<mv::HeadlessAudioDevice>(false);
    // Borrowed: taken before the move, as the audio system owns the device afterwards.
    audio_ = device.get();
    mv::AudioSystem::shared().setDevice(std::move(device));
    if (!resolver) {
        resolver = [](const std::string& path) {
            return mv::FileUtils::getInstance().fullPathForFilename(path);
        };
    }
    mv::AudioSystem::shared().setPathResolver(std::move(resolver));
    mv::Clock::set(kMorning);
    mv::setDeviceLanguageOverride("en");
    mv::setLogEcho(false);
}

void GameTestEnv::tearDownEnv() {
    GameController::purgeInstance();
    mv::AudioSystem::shared().setDevice(nullptr);
    mv::AudioSystem::shared().setPathResolver(nullptr);
    audio_ = nullptr;
    mv::FileUtils& files = mv::FileUtils::getInstance();
    files.setSearchPaths(savedPaths_);
    files.setResourceRoot(savedRoot_);
    if (!savedWritable_.empty()) files.setWritablePath(savedWritable_);
    mv::Clock::useRealTime();
    mv::setDeviceLanguageOverride("");
    mv::setLogEcho(true);
    if (!dir_.empty()) {
        // With an error_code, a folder that can't be removed doesn't throw out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
}

void GameTestEnv::useSearchPaths(const std::vector<std::string>& paths) {
    mv::FileUtils& files = mv::FileUtils::getInstance();
    files.setResourceRoot("");
    files.setSearchPaths(paths);
}

void GameTestEnv::attachScreen() {
    mv::Director* director = mv::Director::getInstance();
    director->reset();
    director->setDesignResolution(mv::Size(1242.f, 2208.f));
    director->setRenderBackend(&renderer_);
}

void GameTestEnv::detachScreen() {
    mv::Director* director = mv::Director::getInstance();
    director->reset();
    director->setRenderBackend(nullptr);
    UIManage::getInstance()->cleanAllUI();
}

GameController* GameTestEnv::bootController() {
    // Purging first makes getInstance build a new controller instead of handing back an earlier
    // test's.
    GameController::purgeInstance();
    GameController* gc = GameController::getInstance();
    gc->startUp();
    return gc;
}

}  // namespace game_test
