#pragma once
// The common ground of the game tests: a fresh writable directory, the file settings given back
// afterwards, a sound device that records what starts, the clock on a fixed morning, English as
// the device language and a quiet log. A test environment derives from it and adds the screen
// (the director on a recording renderer) and the controller boot when it needs them.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controller/GameController.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/backends/headless/HeadlessRenderer.h"

namespace game_test {

constexpr float kFrame = 1.0f / 60.0f;
// 01:00 after the start of a day (days turn at 16:00 UTC).
constexpr long long kDay = 3800;
constexpr long long kMorning = GameController::kDayEpoch + kDay * 86400 + 3600;

class GameTestEnv : public ::testing::Test {
protected:
    using PathResolver = std::function<std::string(const std::string&)>;

    // Everything below but the screen and the controller. Sound files are found through the
    // file search paths unless `resolver` says otherwise; `prefix` names the temporary folder.
    void setUpEnv(const std::string& prefix, PathResolver resolver = nullptr);
    // Drops the controller, the sound device and the temporary folder, and gives the file
    // settings, the clock, the language and the log back as they were.
    void tearDownEnv();

    // The data searched from now on, in this order, with no resource root before it.
    static void useSearchPaths(const std::vector<std::string>& paths);

    // The director on the recording renderer, at the game's design size.
    void attachScreen();
    // Empties the director and the screen registry and takes the renderer away again.
    static void detachScreen();

    // A fresh controller through the record steps of start-up.
    static GameController* bootController();

    std::string dir_;
    mv::HeadlessAudioDevice* audio_ = nullptr;
    mv::HeadlessRenderer renderer_;

private:
    std::vector<std::string> savedPaths_;
    std::string savedRoot_;
    std::string savedWritable_;
};

}  // namespace game_test
