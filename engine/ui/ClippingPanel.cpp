/*
 * Draws the panel with its rectangle, taken to world space, pushed as a clip, and pops that clip
 * afterwards so pushes and pops stay balanced.
 */
#include "engine/ui/ClippingPanel.h"

#include "engine/render/Renderer.h"

namespace mv {

void ClippingPanel::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!clipping_ || !isVisible()) {
        Panel::visit(renderer, parentToWorld);
        return;
    }
    const AffineTransform world = parentToWorld * getNodeToParentTransform();
    renderer.pushClip(world.apply(Rect(Vec2(0, 0), getContentSize())));
    Panel::visit(renderer, parentToWorld);
    renderer.popClip();
}

}  // namespace mv
