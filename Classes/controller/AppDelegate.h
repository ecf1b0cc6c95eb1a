#pragma once
// The game's start-up hooks: what runs once the engine has launched, and what happens when the
// program goes to the background and comes back.

#include "engine/platform/Application.h"

class AppDelegate : public mv::Application {
public:
    AppDelegate() = default;
    // Saves what a game left unsaved (the song it moved on to) as the program ends.
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
