#pragma once
// A hidden window with an OpenGL ES 2.0 context and an empty scene on it, a temporary folder for
// the frames it saves, and the helpers that read a frame back and check golden pixels in it.
// Include only where the window backend is built.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/backends/sdl/WindowFrontEnd.h"
#include "engine/platform/Capture.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "window/PngImage.h"

namespace mvtest {

class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Without an X server the test still gets a real GL ES context from SDL's own driver.
        if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }

    // Opens a hidden window of width x height pixels and runs an empty scene on it (with
    // rendererAside, the renderer starts on a thread of its own: see WindowConfig). Call it
    // through ASSERT_NO_FATAL_FAILURE: without a window the test cannot go on.
    void openWindow(int width, int height, bool rendererAside = false) {
        char dir[] = "/tmp/mv_window_XXXXXX";
        if (dir_.empty()) {
            ASSERT_NE(mkdtemp(dir), nullptr);
            dir_ = dir;
        }
        mv::sdl::WindowConfig config;
        config.size = {width, height};
        config.hidden = true;
        config.vsync = false;
        config.startRendererAside = rendererAside;
        ASSERT_TRUE(window_.open(config)) << "no OpenGL ES 2.0 window";
        scene_ = mv::Scene::create();
        mv::Director::getInstance()->runWithScene(scene_);
    }

    void TearDown() override {
        mv::Director::getInstance()->reset();
        window_.close();
        for (const std::string& f : files_) std::remove(f.c_str());
        if (!dir_.empty()) rmdir(dir_.c_str());
    }

    // Draws one frame, saves it and reads it back.
    PngImage frame() {
        const std::string path = dir_ + "/frame" + std::to_string(files_.size()) + ".png";
        files_.push_back(path);
        bool saved = false;
        mv::capture::saveNextFrame(path, [&](bool ok, const std::string&) { saved = ok; });
        window_.stepFrame(1.f / 60.f);
        EXPECT_TRUE(saved);
        PngImage image;
        std::string error;
        EXPECT_TRUE(loadPng(path, image, &error)) << error;
        return image;
    }

    struct Golden {
        const char* what;
        float x, y;  // design points
        Pixel expected;
    };
    void expectPixels(const PngImage& image, std::initializer_list<Golden> golden) {
        for (const Golden& g : golden)
            EXPECT_TRUE(near(image.atDesign(g.x, g.y), g.expected))
                << g.what << ": " << ::testing::PrintToString(image.atDesign(g.x, g.y));
    }

    mv::sdl::WindowFrontEnd window_;
    mv::Scene* scene_ = nullptr;
    std::string dir_;
    std::vector<std::string> files_;  // removed with the folder
};

}  // namespace mvtest
