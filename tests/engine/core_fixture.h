#pragma once
// A headless engine for one test: a fresh running scene, the recording renderer and a fixed
// 1/60 s frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backends/headless/HeadlessRenderer.h"
#include "engine/event/TouchInput.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"

namespace mvtest {

// What happened, in order; tests compare journals.
using Journal = std::vector<std::string>;

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        director = mv::Director::getInstance();
        director->reset();
        director->setDesignResolution(mv::Size(1242.f, 2208.f));
        director->setRenderBackend(&recorder);
        scene = mv::Scene::create();
        director->runWithScene(scene);
    }

    void TearDown() override {
        director->reset();
        director->setRenderBackend(nullptr);
    }

    void frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) director->tick(dt);
    }

    void touch(mv::TouchPhase phase, std::vector<mv::TouchPoint> points) {
        director->handleTouchInput(mv::TouchInput{phase, std::move(points)});
    }

    void tap(float x, float y, int id = 0) {
        touch(mv::TouchPhase::Began, {{id, x, y}});
        touch(mv::TouchPhase::Ended, {{id, x, y}});
    }

    // Outlives the scene, so exit hooks that run in TearDown may still write to it.
    Journal journal;
    mv::Director* director = nullptr;
    mv::HeadlessRenderer recorder;
    mv::Scene* scene = nullptr;
};

}  // namespace mvtest
