#pragma once
// How a screen of any shape shows the game's design area. The design area (1242 x 2208 points for
// Miravel) is drawn whole, centred, at the largest scale at which it fits the screen; the same
// scale on both axes, so the board's rows and tiles keep their shape and size. A screen that is
// taller (or wider) than the design area shows more of the design plane above and below (or left
// and right): that is the view, larger than the design area on one axis. Backgrounds stretch over
// the whole view and a few elements of the top and bottom edges move out to the view's edges; all
// else stays where the design area puts it. Pure arithmetic, shared by every front end.

#include "engine/base/Geometry.h"

namespace mv {

// Distances from the screen's edges that hold nothing the player must see or touch (a phone's
// notch, its rounded corners, the home bar), in the screen's own units.
struct ViewInsets {
    float top = 0.f;
    float right = 0.f;
    float bottom = 0.f;
    float left = 0.f;
};

struct ViewFit {
    // Screen units per design point, the same on both axes.
    float scale = 1.f;
    // The part of the design plane the screen shows, in design points (origin bottom-left). It
    // holds the design area, centred; a screen of zero size shows just the design area.
    Rect view;

    // A point of the screen (its units, origin top-left, y down) to design points.
    Vec2 toDesign(const Vec2& screenPoint) const;
    // A design point to the screen (its units, origin top-left, y down).
    Vec2 toScreen(const Vec2& designPoint) const;
    // The view less the insets (screen units), in design points; never smaller than the design
    // area on an axis where the insets reach into it (the game's own area is always usable).
    Rect safeRect(const ViewInsets& insets, const Size& design) const;
};

ViewFit fitView(const Size& screen, const Size& design);

}  // namespace mv
