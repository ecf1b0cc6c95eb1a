#include "engine/backends/gles2/ViewMapping.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace mv::sdl {

ViewPoint windowToDesign(ViewPoint window, WindowSize size) {
    if (size.width <= 0 || size.height <= 0) return {};
    return normalisedToDesign(
        {window.x / static_cast<float>(size.width), window.y / static_cast<float>(size.height)});
}

ViewPoint normalisedToDesign(ViewPoint n) {
    return {n.x * kDesignWidth, (1.0f - n.y) * kDesignHeight};
}

WindowSize fitWindowToDisplay(WindowSize usable, float fraction) {
    constexpr WindowSize kDefault{405, 720};
    constexpr int kMinHeight = 160;
    if (usable.width <= 0 || usable.height <= 0) return kDefault;
    const float maxW = usable.width * fraction;
    const float maxH = usable.height * fraction;
    // Limited either by the height or, on a narrow display, by the width.
    float h = std::min(maxH, maxW * kDesignHeight / kDesignWidth);
    h = std::max(h, static_cast<float>(kMinHeight));
    const int height = static_cast<int>(std::floor(h));
    const int width = static_cast<int>(std::lround(height * kDesignWidth / kDesignHeight));
    return {width, height};
}

WindowRect placeOnDisplay(WindowRect wanted, WindowRect display) {
    constexpr int kMinHeight = 160;
    if (display.width <= 0 || display.height <= 0) return wanted;
    const float aspect = kDesignWidth / kDesignHeight;
    int height = std::clamp(wanted.height, kMinHeight, std::max(display.height, kMinHeight));
    int width = static_cast<int>(std::lround(height * aspect));
    if (width > display.width) {  // a narrow display limits by the width
        width = display.width;
        height = static_cast<int>(std::lround(width / aspect));
    }
    const int x =
        std::clamp(wanted.x, display.x, std::max(display.x, display.x + display.width - width));
    const int y =
        std::clamp(wanted.y, display.y, std::max(display.y, display.y + display.height - height));
    return {x, y, width, height};
}

WindowSize keepDesignAspect(WindowSize before, WindowSize now) {
    if (now.width <= 0 || now.height <= 0) return now;
    const int dw = std::abs(now.width - before.width);
    const int dh = std::abs(now.height - before.height);
    if (dw > dh) {
        return {now.width, static_cast<int>(std::lround(now.width * kDesignHeight / kDesignWidth))};
    }
    return {static_cast<int>(std::lround(now.height * kDesignWidth / kDesignHeight)), now.height};
}

}  // namespace mv::sdl
