/*
 * Converts between window or touch coordinates and the design plane, and chooses the size and
 * place of a desktop window. Touch positions are first scaled to window units and then take the
 * same path as mouse points, through the fit computed for the current window size. Nothing is kept
 * between calls.
 */
#include "engine/backends/gles2/ViewMapping.h"

#include <algorithm>
#include <cmath>

namespace mv::sdl {

ViewFit fitWindow(WindowSize size) {
    return fitView(Size(static_cast<float>(size.width), static_cast<float>(size.height)),
                   Size(kDesignWidth, kDesignHeight));
}

ViewPoint windowToDesign(ViewPoint window, WindowSize size) {
    if (size.width <= 0 || size.height <= 0) size = {1242, 2208};
    const Vec2 d = fitWindow(size).toDesign(Vec2(window.x, window.y));
    return {d.x, d.y};
}

ViewPoint normalisedToDesign(ViewPoint n, WindowSize size) {
    // Substituted before scaling too: multiplying by a zero size would collapse every touch onto
    // one corner.
    if (size.width <= 0 || size.height <= 0) size = {1242, 2208};
    return windowToDesign(
        {n.x * static_cast<float>(size.width), n.y * static_cast<float>(size.height)}, size);
}

WindowSize fitWindowToDisplay(WindowSize usable, float fraction) {
    constexpr WindowSize kDefault{405, 720};
    constexpr int kMinHeight = 160;
    if (usable.width <= 0 || usable.height <= 0) return kDefault;
    const float maxW = usable.width * fraction;
    const float maxH = usable.height * fraction;
    // Limited either by the height or, on a narrow display, by the width.
    float h = std::min(maxH, maxW * kDesignHeight / kDesignWidth);
    // On a 1280 x 800 area at 0.9 the height limit wins: 720 high, 405 wide. The minimum comes
    // last, so on a tiny display it may exceed the fraction.
    h = std::max(h, static_cast<float>(kMinHeight));
    const int height = static_cast<int>(std::floor(h));
    const int width = static_cast<int>(std::lround(height * kDesignWidth / kDesignHeight));
    return {width, height};
}

WindowRect placeOnDisplay(WindowRect wanted, WindowRect display) {
    constexpr int kMinWidth = 90, kMinHeight = 160;
    if (display.width <= 0 || display.height <= 0) return wanted;
    const int width = std::clamp(wanted.width, kMinWidth, std::max(display.width, kMinWidth));
    const int height = std::clamp(wanted.height, kMinHeight, std::max(display.height, kMinHeight));
    // The inner max keeps clamp's upper bound from falling below its lower one when the window is
    // wider than the area; it then starts at the left edge.
    const int x =
        std::clamp(wanted.x, display.x, std::max(display.x, display.x + display.width - width));
    const int y =
        std::clamp(wanted.y, display.y, std::max(display.y, display.y + display.height - height));
    return {x, y, width, height};
}

}  // namespace mv::sdl
