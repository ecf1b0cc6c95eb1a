#pragma once
// Boots the real controller on a fixture data set and a fresh writable directory, with the clock
// set, the device language fixed and the sound device recording what starts.

#include "controller/GameController.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/base/Log.h"
#include "engine/event/NotificationCenter.h"
#include "engine/platform/Clock.h"
#include "engine/platform/DeviceLanguage.h"
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace controller_test {

// 01:00 after the start of a day (days turn at 16:00 UTC).
constexpr long long kDay = 3800;
constexpr long long kMorning = GameController::kDayEpoch + kDay * 86400 + 3600;

inline std::string fixture(const std::string& set) {
    return std::string(MIRAVEL_FIXTURES_DIR) + "/controller/" + set;
}

inline std::string readFile(const std::string& path) {
    std::string text;
    mv::FileUtils::getInstance().getContents(path, text);
    return text;
}

inline void writeFile(const std::string& path, const std::string& text) {
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "mvcontroller-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        mv::FileUtils& files = mv::FileUtils::getInstance();
        savedPaths_ = files.getSearchPaths();
        savedRoot_ = files.getResourceRoot();
        savedWritable_ = files.getWritablePath();
        files.setWritablePath(dir_);
        auto device = std::make_unique<mv::HeadlessAudioDevice>(false);
        device_ = device.get();
        mv::AudioSystem::shared().setDevice(std::move(device));
        // Note files come from the shipped sounds, so the player has real files to start.
        mv::AudioSystem::shared().setPathResolver([](const std::string& path) {
            std::string full = std::string(MIRAVEL_RESOURCES_DIR) + "/" + path;
            return std::filesystem::exists(full) ? full : std::string();
        });
        mv::Clock::set(kMorning);
        mv::setDeviceLanguageOverride("en");
        mv::setLogEcho(false);
    }

    void TearDown() override {
        for (const std::string& name : observed_) {
            mv::NotificationCenter::getInstance()->removeObserver(this, name);
        }
        GameController::purgeInstance();
        mv::AudioSystem::shared().setDevice(nullptr);
        mv::AudioSystem::shared().setPathResolver(nullptr);
        mv::FileUtils& files = mv::FileUtils::getInstance();
        files.setSearchPaths(savedPaths_);
        files.setResourceRoot(savedRoot_);
        if (!savedWritable_.empty()) files.setWritablePath(savedWritable_);
        mv::Clock::useRealTime();
        mv::setDeviceLanguageOverride("");
        mv::setLogEcho(true);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // A fresh controller over a fixture set, with the record steps of start-up.
    GameController* boot(const std::string& set = "base") {
        GameController::purgeInstance();
        mv::FileUtils::getInstance().setResourceRoot("");
        mv::FileUtils::getInstance().setSearchPaths({fixture(set)});
        mv::takeLogLines();
        GameController* gc = GameController::getInstance();
        gc->readLanguageData();
        gc->readReport();
        gc->initUser();
        gc->resetReport();
        gc->changeLanguage(-1);
        gc->setMusic();
        return gc;
    }

    // Counts posts of a notification from now on.
    void observe(const std::string& name) {
        observed_.push_back(name);
        posts_[name] = 0;
        mv::NotificationCenter::getInstance()->addObserver(
            this, name, [this, name](mv::Ref*) { ++posts_[name]; });
    }
    int posts(const std::string& name) { return posts_[name]; }

    std::vector<std::string> soundsStarted() {
        std::vector<std::string> paths;
        for (const mv::SoundStart& s : device_->takeStarts())
            paths.push_back(s.player + ":" + s.path);
        return paths;
    }

    std::string recordPath() const { return dir_ + "/" + GameController::kRecordFileName; }
    mv::json::Document recordOnDisk() const {
        mv::json::Document d;
        mv::json::parse(d, readFile(recordPath()));
        return d;
    }

    std::string dir_;
    mv::HeadlessAudioDevice* device_ = nullptr;

private:
    std::vector<std::string> savedPaths_;
    std::string savedRoot_;
    std::string savedWritable_;
    std::vector<std::string> observed_;
    std::map<std::string, int> posts_;
};

}  // namespace controller_test
