/*
 * Queues picture requests until a frame is drawn, then reads that frame once and writes it as a
 * PNG for each of them. One static state holds the frame source and the queue and has no lock, so
 * its callers must share a thread. Requests made without a source fail through the scheduler, and
 * those still waiting when the source is removed fail at once.
 */
#include "engine/platform/Capture.h"

#include <cstdio>
#include <utility>

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Scheduler.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace mv {
namespace {

struct Request {
    std::string path;
    CaptureDone done;
};

struct CaptureState {
    FrameSource* source = nullptr;
    std::vector<Request> pending;
};

CaptureState& state() {
    static CaptureState s;
    return s;
}

// The encoder may hand over its output in several pieces, so each is added to the end.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

void request(std::string path, CaptureDone done) {
    CaptureState& s = state();
    if (s.source) {
        s.pending.push_back({std::move(path), std::move(done)});
        return;
    }
    // No pixels will ever exist here; the caller still hears back, on the next frame, the way
    // it would have with a window.
    mv::log("capture: no frame to capture without a window (%s)", path.c_str());
    Director::getInstance()->getScheduler()->performFunctionInGameThread(
        [path = std::move(path), done = std::move(done)]() {
            if (done) done(false, path);
        });
}

}  // namespace

namespace capture {

void captureScreen(const std::string& fileName, CaptureDone done) {
    std::string path = fileName;
    if (path.empty() || path[0] != '/')
        path = FileUtils::getInstance().getWritablePath() + fileName;
    request(std::move(path), std::move(done));
}

void saveNextFrame(const std::string& path, CaptureDone done) {
    request(path, std::move(done));
}

void setFrameSource(FrameSource* source) {
    CaptureState& s = state();
    s.source = source;
    if (!source && !s.pending.empty()) {
        // The window closed before drawing again: the pictures will never come.
        std::vector<Request> orphaned;
        // The queue is emptied before the callbacks, so a request made from one of them cannot
        // alter the list being walked.
        orphaned.swap(s.pending);
        for (Request& r : orphaned) {
            mv::log("capture: window closed before %s was drawn", r.path.c_str());
            if (r.done) r.done(false, r.path);
        }
    }
}

bool hasFrameSource() {
    return state().source != nullptr;
}

size_t pendingCount() {
    return state().pending.size();
}

void frameDrawn() {
    CaptureState& s = state();
    if (s.pending.empty() || !s.source) return;
    std::vector<Request> requests;
    requests.swap(s.pending);  // a completion may ask for the next frame
    Image frame;
    const bool haveFrame = s.source->readFrame(frame);
    if (!haveFrame) mv::log("capture: the frame cannot be read back");
    for (Request& r : requests) {
        // A failed read still goes through the loop, so every request gets its answer, and one
        // failed write does not stop the rest.
        const bool ok = haveFrame && writePng(r.path, frame);
        if (ok) mv::log("capture: saved %s", r.path.c_str());
        if (r.done) r.done(ok, r.path);
    }
}

}  // namespace capture

bool writePng(const std::string& path, const Image& image) {
    // The encoder reads as many bytes as the dimensions imply, so the buffer must match them: 2 by
    // 2 pixels need exactly 16 bytes. The cast makes the product size_t instead of int.
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        mv::log("capture: no picture to write to %s", path.c_str());
        return false;
    }
    std::vector<uint8_t> png;
    if (!stbi_write_png_to_func(appendBytes, &png, image.width, image.height, 4, image.rgba.data(),
                                image.width * 4)) {
        mv::log("capture: cannot encode %s", path.c_str());
        return false;
    }
    // A half-written picture must never replace a good one, so it is built beside it first.
    const std::string temp = path + ".part";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        mv::log("capture: cannot open %s", temp.c_str());
        return false;
    }
    // fwrite may only fill a buffer, so a full disk can first show up in fflush or fclose. ok
    // stands on the right of && so that the file is closed even after an earlier failure.
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    ok = (std::fflush(f) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    // The rename comes after the close, once all bytes have been handed over.
    if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        std::remove(temp.c_str());
        mv::log("capture: cannot write %s", path.c_str());
    }
    return ok;
}

}  // namespace mv
