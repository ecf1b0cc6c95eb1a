#pragma once
// What keys mean, told by the owner of a window or a page. Keys are their places on the
// keyboard as USB HID usage ids (the numbers SDL's scancodes are), whatever the layout prints on
// them: the desktop window passes SDL's scancode, the page maps the browser's KeyboardEvent.code.

#include <functional>
#include <optional>

#include "engine/backends/gles2/ViewMapping.h"

namespace mv::sdl {

struct KeyHandlers {
    // The design point a key touches when it goes down, or nothing when it is not a finger now.
    std::function<std::optional<ViewPoint>(int scancode)> touchPoint;
    // A key that went down and is not a finger (repeats excluded).
    std::function<void(int scancode)> press;
};

// The keys the game names, as USB HID usage ids.
namespace key {
constexpr int kS = 22, kD = 7, kF = 9, kJ = 13, kK = 14, kL = 15;
constexpr int kSpace = 44, kReturn = 40, kEscape = 41, kKeypadEnter = 88;
}  // namespace key

}  // namespace mv::sdl
