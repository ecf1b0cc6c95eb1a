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
#include "tests/support/GameTestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace controller_test {

using game_test::kDay;
using game_test::kMorning;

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

class ControllerTest : public game_test::GameTestEnv {
protected:
    void SetUp() override {
        // Note files come from the shipped sounds, so the player has real files to start.
        setUpEnv("mvcontroller", [](const std::string& path) {
            std::string full = std::string(MIRAVEL_RESOURCES_DIR) + "/" + path;
            return std::filesystem::exists(full) ? full : std::string();
        });
    }

    void TearDown() override {
        for (const std::string& name : observed_) {
            mv::NotificationCenter::getInstance()->removeObserver(this, name);
        }
        tearDownEnv();
    }

    // A fresh controller over a fixture set, with the record steps of start-up.
    GameController* boot(const std::string& set = "base") {
        GameController::purgeInstance();
        useSearchPaths({fixture(set)});
        mv::takeLogLines();
        return bootController();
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
        for (const mv::SoundStart& s : audio_->takeStarts())
            paths.push_back(s.player + ":" + s.path);
        return paths;
    }

    std::string recordPath() const { return dir_ + "/" + GameController::kRecordFileName; }
    mv::json::Document recordOnDisk() const {
        mv::json::Document d;
        mv::json::parse(d, readFile(recordPath()));
        return d;
    }

private:
    std::vector<std::string> observed_;
    std::map<std::string, int> posts_;
};

}  // namespace controller_test
