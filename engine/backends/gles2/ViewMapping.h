#pragma once
// How the window shows the design area. The game is laid out on a fixed 1242 x 2208 point canvas
// with the origin at the bottom-left; a window of any size shows that canvas whole, centred, at
// the largest scale that fits (the same scale on both axes, so tiles keep their shape), and
// shows more of the design plane on the axis where the window is longer (see
// engine/base/ViewFit.h). Pure arithmetic, no SDL: the input code and the tests share it.

#include "engine/base/ViewFit.h"

namespace mv::sdl {

struct ViewPoint {
    float x = 0;
    float y = 0;
};

struct WindowSize {
    int width = 0;
    int height = 0;
};

constexpr float kDesignWidth = 1242.0f;
constexpr float kDesignHeight = 2208.0f;

// How a window (or drawable) of that size shows the design area.
ViewFit fitWindow(WindowSize size);

// A point in window coordinates (pixels or screen points, origin top-left, y down) to design
// points (origin bottom-left, y up). A window of zero size maps as a window of the design size.
ViewPoint windowToDesign(ViewPoint window, WindowSize size);

// A touch-screen finger position, normalised 0..1 over a window of that size (origin top-left),
// to design points.
ViewPoint normalisedToDesign(ViewPoint normalised, WindowSize size);

// The window size to open with: the largest 9:16 window that fits in `fraction` of the usable
// display area, never smaller than a thumbnail. A display of unknown size gets a fixed default.
WindowSize fitWindowToDisplay(WindowSize usable, float fraction = 0.9f);

// A window's place on the desktop: top-left corner and size, in screen points.
struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// A remembered window put back on the display's usable area: of any shape, no larger than the
// area and no smaller than a thumbnail, moved so that all of it is inside the area.
WindowRect placeOnDisplay(WindowRect wanted, WindowRect display);

}  // namespace mv::sdl
