#pragma once
// The game's application object. The front end (window or headless program) owns the loop:
// it calls didFinishLaunching once, then ticks the director, and calls the background and
// foreground hooks when the program is hidden and shown again.

namespace mv {

class Application {
public:
    virtual ~Application();

    // Builds the first scene; false ends the program.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // The application made last (null before one exists).
    static Application* getInstance();

protected:
    Application();
};

}  // namespace mv
