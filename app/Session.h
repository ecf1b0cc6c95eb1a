#pragma once
// One running game: the engine's services pointed at the chosen resources and writable
// directory, the backends (headless recorder or the real window), the application launched.
// The driver, the autoplay bot and the plain window loop all run the game through a Session.

#include <cstdint>
#include <memory>
#include <string>

#include "Options.h"

namespace mv {
class HeadlessAudioDevice;
class HeadlessRenderer;
class Application;
struct TouchInput;
}  // namespace mv

namespace desktop {

class WindowHost;

class Session {
public:
    explicit Session(const Options& options);
    ~Session();

    // Sets up paths, clock, seed and backends, then launches the game (its first scene is
    // built). False with a reason when the game cannot start.
    bool boot(std::string& error);
    // After a failed boot: whether it failed because another game holds the writable folder.
    bool folderInUse() const { return folderInUse_; }

    // One frame of 1/60 s. With the bot on, the bot taps first.
    void frame();
    long frameCount() const;

    // A touch now, between frames, the way a real finger arrives.
    void touch(const mv::TouchInput& input);

    // The game goes to the background (the window lost its focus, the phone's app was left)
    // or comes back; twice the same changes nothing.
    void setBackground(bool background);

    void setBot(bool on) { bot_ = on; }
    bool bot() const { return bot_; }

    bool hasWindow() const { return window_ != nullptr; }
    WindowHost* window() const { return window_.get(); }
    // Sounds started since the previous call, from the recording device (headless only).
    mv::HeadlessAudioDevice* recordingAudio() const { return recordingAudio_; }

    // Ends the game: scenes exit, the window closes.
    void shutdown();

private:
    Options options_;
    std::unique_ptr<mv::HeadlessRenderer> headlessRenderer_;
    mv::HeadlessAudioDevice* recordingAudio_ = nullptr;  // owned by the audio system
    std::unique_ptr<WindowHost> window_;
    std::unique_ptr<mv::Application> app_;
    bool bot_ = false;
    bool background_ = false;
    bool booted_ = false;
    bool folderInUse_ = false;
};

// The directory the game keeps its record and settings in when none is given:
// $XDG_DATA_HOME/miravel, else ~/.local/share/miravel; "" when neither is set (the game then
// refuses to start rather than guess).
std::string defaultWritableDir();
// The shipped Resources folder: beside the program's build tree or the source tree.
std::string defaultResourcesDir(const char* argv0);

}  // namespace desktop
