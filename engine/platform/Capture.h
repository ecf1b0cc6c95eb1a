#pragma once
// Screen capture: saving what the player sees as a PNG file.
//
// A request is answered after the next frame has been drawn, because only then do the pixels of
// the whole scene exist. The window installs a frame source that reads the drawn frame back;
// without one (the headless program) there are no pixels, and every request fails with a log
// line instead of writing an empty or made-up picture. Completions run on the game thread.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mv {

// Pixels of one frame, 8-bit RGBA, rows from the top of the picture down.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
};

// Where captured pixels come from: implemented by the window's renderer.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    // Reads the frame just drawn; false when it cannot.
    virtual bool readFrame(Image& out) = 0;
};

// Called with whether the file was written and its full path.
using CaptureDone = std::function<void(bool success, const std::string& path)>;

namespace capture {

// Captures the screen into `fileName` inside the writable directory (a relative name) or at an
// absolute path.
void captureScreen(const std::string& fileName, CaptureDone done = {});

// Saves the next rendered frame at `path` as given (relative to the working directory).
void saveNextFrame(const std::string& path, CaptureDone done = {});

// The window installs its frame source on start and removes it (nullptr) on close.
void setFrameSource(FrameSource* source);
bool hasFrameSource();

// The frame loop calls this once a frame is completely drawn (before it is shown), so pending
// requests read exactly that frame.
void frameDrawn();

// Requests not yet answered.
size_t pendingCount();

}  // namespace capture

// Writes `image` as a PNG, replacing any file at `path` only once the new one is complete.
bool writePng(const std::string& path, const Image& image);

}  // namespace mv
