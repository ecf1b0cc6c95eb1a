// Window and finger coordinates to design points, the safe part of the view, the window's
// opening size and remembered place, and the small ids fingers get. Pure arithmetic: no window is
// opened.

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

// The design area is shown whole and centred at one scale; the window's longer axis shows more of
// the design plane, so its edges map past the design area's.
TEST(ViewMapping, WindowPointsMapToDesignPointsAtOneScaleWithTheDesignAreaCentred) {
    struct Case {
        const char* where;
        WindowSize size;
        ViewPoint window;
        ViewPoint design;
    };
    // 800 x 600: 600 / 2208 points a pixel; the view is 2944 points wide, 851 each side.
    // 390 x 844: 390 / 1242; the view is 2687.8 points tall, 239.9 above and below.
    // 450 x 800: exactly 9:16, the design area and nothing more.
    const Case cases[] = {
        {"wide, top-left", {800, 600}, {0, 0}, {-851, 2208}},
        {"wide, bottom-right", {800, 600}, {800, 600}, {2093, 0}},
        {"wide, centre", {800, 600}, {400, 300}, {621, 1104}},
        {"wide, design area's left edge", {800, 600}, {231.25f, 300}, {0, 1104}},
        {"tall, top-left", {390, 844}, {0, 0}, {0, 2447.9077f}},
        {"tall, bottom-right", {390, 844}, {390, 844}, {1242, -239.9077f}},
        {"tall, centre", {390, 844}, {195, 422}, {621, 1104}},
        {"tall, design area's top", {390, 844}, {195, 75.333336f}, {621, 2208}},
        {"9:16, top-left", {450, 800}, {0, 0}, {0, 2208}},
        {"9:16, a quarter in", {450, 800}, {112.5f, 600}, {310.5f, 552}},
    };
    for (const auto& c : cases) {
        const ViewPoint d = mv::sdl::windowToDesign(c.window, c.size);
        EXPECT_NEAR(d.x, c.design.x, 0.01f) << c.where;
        EXPECT_NEAR(d.y, c.design.y, 0.01f) << c.where;
        // A touch screen reports the same place normalised to 0..1.
        const ViewPoint n = mv::sdl::normalisedToDesign(
            {c.window.x / c.size.width, c.window.y / c.size.height}, c.size);
        EXPECT_NEAR(n.x, c.design.x, 0.01f) << c.where;
        EXPECT_NEAR(n.y, c.design.y, 0.01f) << c.where;
    }
}

// The safe part of the view: the host's insets taken off the view, but never into the design area.
TEST(ViewMapping, TheSafeRectIsTheViewLessTheInsetsAndNeverLessThanTheDesignArea) {
    const mv::Size design(1242, 2208);
    const mv::ViewFit tall = mv::fitView(mv::Size(390, 844), design);  // 75.3 px bars
    const mv::Rect safe = tall.safeRect({47, 0, 34, 0}, design);
    EXPECT_NEAR(safe.getMaxY(), 2447.9077f - 47 / tall.scale, 0.01f);
    EXPECT_NEAR(safe.getMinY(), -239.9077f + 34 / tall.scale, 0.01f);
    EXPECT_FLOAT_EQ(safe.getMinX(), 0);
    EXPECT_FLOAT_EQ(safe.getMaxX(), 1242);
    // Insets deeper than the bars stop at the design area.
    const mv::Rect deep = tall.safeRect({200, 0, 200, 0}, design);
    EXPECT_FLOAT_EQ(deep.getMaxY(), 2208);
    EXPECT_FLOAT_EQ(deep.getMinY(), 0);
    // A screen of no size shows the design area alone.
    const mv::ViewFit none = mv::fitView(mv::Size(0, 0), design);
    EXPECT_EQ(none.view, mv::Rect(0, 0, 1242, 2208));
}

TEST(ViewMapping, AWindowWithoutSizeMapsAsTheDesignAreaInsteadOfDividingByZero) {
    const ViewPoint d = mv::sdl::windowToDesign({10, 10}, {0, 0});
    EXPECT_EQ(d.x, 10);
    EXPECT_EQ(d.y, 2198);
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

// A remembered window comes back as it was, of any shape, wholly on the display.
TEST(ViewMapping, ARememberedWindowIsPutBackInsideTheDisplay) {
    using mv::sdl::WindowRect;
    const WindowRect display{0, 30, 1920, 1050};  // below a top panel
    const struct {
        const char* what;
        WindowRect saved, placed;
    } cases[] = {
        {"as it was", {100, 60, 405, 720}, {100, 60, 405, 720}},
        {"a wide window stays wide", {100, 60, 700, 720}, {100, 60, 700, 720}},
        {"taller than the display", {0, 30, 900, 1600}, {0, 30, 900, 1050}},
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
    // A narrow display limits the width only.
    const WindowRect narrow = mv::sdl::placeOnDisplay({0, 0, 600, 1000}, {0, 0, 300, 2000});
    EXPECT_EQ(narrow.width, 300);
    EXPECT_EQ(narrow.height, 1000);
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
