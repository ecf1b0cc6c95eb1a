#pragma once
// A panel whose children draw only inside its own rectangle: the common ground of the
// scrolling views, so a partly scrolled-in page or cell never paints over what lies around
// the view. A rotated or scaled view clips to the bounding box of its rectangle on screen.

#include "engine/ui/Panel.h"

namespace mv {

class ClippingPanel : public Panel {
public:
    // On by default.
    void setClippingEnabled(bool enabled) { clipping_ = enabled; }
    bool isClippingEnabled() const { return clipping_; }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

protected:
    ClippingPanel() = default;

private:
    bool clipping_ = true;
};

}  // namespace mv
