// Window and finger coordinates to design points, the window's opening size and its 9:16 shape,
// and the small ids fingers get. Pure arithmetic: no window is opened.

// Built only with the window backend.
#ifdef MIRAVEL_HAS_WINDOW

#include <gtest/gtest.h>

#include "engine/backends/gles2/FingerIds.h"
#include "engine/backends/gles2/ViewMapping.h"

namespace {

using mv::sdl::ViewPoint;
using mv::sdl::WindowSize;

struct MappingCase {
    const char* where;
    ViewPoint window;
    ViewPoint design;
};

// A landscape 800 x 600 window: another aspect ratio than the design's 9:16, so x and y must be
// scaled independently and y turned upwards.
TEST(ViewMapping, WindowCornersAndCentreReachTheDesignCornersAndCentre) {
    const WindowSize size{800, 600};
    const MappingCase cases[] = {
        {"top-left", {0, 0}, {0, 2208}},     {"top-right", {800, 0}, {1242, 2208}},
        {"bottom-left", {0, 600}, {0, 0}},   {"bottom-right", {800, 600}, {1242, 0}},
        {"centre", {400, 300}, {621, 1104}}, {"a quarter in", {200, 450}, {310.5f, 552}},
    };
    for (const auto& c : cases) {
        const ViewPoint d = mv::sdl::windowToDesign(c.window, size);
        EXPECT_FLOAT_EQ(d.x, c.design.x) << c.where;
        EXPECT_FLOAT_EQ(d.y, c.design.y) << c.where;
        // A touch screen reports the same place normalised to 0..1.
        const ViewPoint n = mv::sdl::normalisedToDesign({c.window.x / 800.f, c.window.y / 600.f});
        EXPECT_FLOAT_EQ(n.x, c.design.x) << c.where;
        EXPECT_FLOAT_EQ(n.y, c.design.y) << c.where;
    }
}

TEST(ViewMapping, AWindowWithoutSizeMapsToTheOriginInsteadOfDividingByZero) {
    const ViewPoint d = mv::sdl::windowToDesign({10, 10}, {0, 0});
    EXPECT_EQ(d.x, 0);
    EXPECT_EQ(d.y, 0);
}

TEST(ViewMapping, OpeningSizeIsTheLargestNineBySixteenWindowThatFits) {
    struct Case {
        WindowSize display, window;
    } cases[] = {
        {{1920, 1080}, {547, 972}},  // limited by the height
        {{600, 2000}, {540, 960}},   // a tall narrow display: limited by the width
        {{0, 0}, {405, 720}},        // unknown display: a fixed default
        {{100, 100}, {90, 160}},     // never smaller than a thumbnail
    };
    for (const auto& c : cases) {
        const WindowSize w = mv::sdl::fitWindowToDisplay(c.display);
        EXPECT_EQ(w.width, c.window.width) << c.display.width << "x" << c.display.height;
        EXPECT_EQ(w.height, c.window.height) << c.display.width << "x" << c.display.height;
    }
}

TEST(ViewMapping, AResizedWindowReturnsToNineBySixteenFollowingTheDraggedSide) {
    struct Case {
        const char* what;
        WindowSize before, now, settled;
    } cases[] = {
        {"dragged taller", {405, 720}, {405, 900}, {506, 900}},
        {"dragged wider", {405, 720}, {600, 720}, {600, 1067}},
        {"already right", {405, 720}, {450, 800}, {450, 800}},
    };
    for (const auto& c : cases) {
        const WindowSize s = mv::sdl::keepDesignAspect(c.before, c.now);
        EXPECT_EQ(s.width, c.settled.width) << c.what;
        EXPECT_EQ(s.height, c.settled.height) << c.what;
    }
}

// A remembered window comes back 9:16 and wholly on the display, whatever the record says.
TEST(ViewMapping, ARememberedWindowIsPutBackNineBySixteenAndInsideTheDisplay) {
    using mv::sdl::WindowRect;
    const WindowRect display{0, 30, 1920, 1050};  // below a top panel
    const struct {
        const char* what;
        WindowRect saved, placed;
    } cases[] = {
        {"as it was", {100, 60, 405, 720}, {100, 60, 405, 720}},
        {"a stretched size back to 9:16", {100, 60, 700, 720}, {100, 60, 405, 720}},
        {"taller than the display", {0, 30, 900, 1600}, {0, 30, 591, 1050}},
        {"off the right and bottom edges", {1800, 900, 405, 720}, {1515, 360, 405, 720}},
        {"off the left and top edges", {-500, -40, 405, 720}, {0, 30, 405, 720}},
        {"a thumbnail at least", {10, 40, 9, 16}, {10, 40, 90, 160}},
    };
    for (const auto& c : cases) {
        const WindowRect r = mv::sdl::placeOnDisplay(c.saved, display);
        EXPECT_EQ(r.x, c.placed.x) << c.what;
        EXPECT_EQ(r.y, c.placed.y) << c.what;
        EXPECT_EQ(r.width, c.placed.width) << c.what;
        EXPECT_EQ(r.height, c.placed.height) << c.what;
    }
    // A narrow display limits by its width.
    const WindowRect narrow = mv::sdl::placeOnDisplay({0, 0, 600, 1000}, {0, 0, 300, 2000});
    EXPECT_EQ(narrow.width, 300);
    EXPECT_EQ(narrow.height, 533);
}

TEST(FingerIds, FingersGetTheLowestFreeIdAndKeepItUntilTheyLift) {
    mv::sdl::FingerIds ids;
    const int64_t mouse = -1, a = 1001, b = 1002, c = 1003;
    EXPECT_EQ(ids.press(mouse, 0), 0);  // the mouse is finger 0
    EXPECT_EQ(ids.press(a), 1);
    EXPECT_EQ(ids.press(b), 2);
    EXPECT_EQ(ids.press(a), 1);  // a repeated "down" keeps its id
    EXPECT_EQ(ids.lift(a), 1);
    EXPECT_EQ(ids.find(a), -1);
    EXPECT_EQ(ids.press(c), 1);  // the freed id is handed out again
    EXPECT_EQ(ids.find(b), 2);
    EXPECT_EQ(ids.lift(a), -1);  // lifting twice is harmless
    EXPECT_EQ(ids.lift(mouse), 0);
    EXPECT_EQ(ids.press(a, 0), 0);  // the wish for 0 holds once 0 is free
    EXPECT_EQ(ids.down().size(), 3u);
}

}  // namespace

#endif  // MIRAVEL_HAS_WINDOW
