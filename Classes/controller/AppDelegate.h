#pragma once
// The game's start-up hooks: what runs once the engine has launched, and what happens when the
// program goes to the background and comes back.

#include "engine/platform/Application.h"

class AppDelegate : public mv::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override = default;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
