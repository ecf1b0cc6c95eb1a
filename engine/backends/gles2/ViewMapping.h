#pragma once
// How the window shows the design area. The game is laid out on a fixed 1242 x 2208 point canvas
// with the origin at the bottom-left; the window stretches that canvas over its whole drawable
// (exact fit: x and y scale independently, nothing is letterboxed), so a window of another aspect
// ratio squashes the picture rather than hiding part of it. Pure arithmetic, no SDL: the input
// code and the tests share it.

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

// A point in window coordinates (pixels or screen points, origin top-left, y down) to design
// points (origin bottom-left, y up). A window of zero size maps everything to the origin.
ViewPoint windowToDesign(ViewPoint window, WindowSize size);

// A touch-screen finger position, normalised 0..1 over the window (origin top-left), to design
// points.
ViewPoint normalisedToDesign(ViewPoint normalised);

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

// A remembered window put back on the display's usable area: 9:16 (from its height), no larger
// than the area and no smaller than a thumbnail, moved so that all of it is inside the area.
WindowRect placeOnDisplay(WindowRect wanted, WindowRect display);

// After the player resized the window to `now` (from `before`), the 9:16 size to settle on: the
// side the player dragged further decides, the other follows.
WindowSize keepDesignAspect(WindowSize before, WindowSize now);

}  // namespace mv::sdl
