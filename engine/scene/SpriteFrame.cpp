/*
 * Frames come back autoreleased, so whoever keeps one must retain it.
 */
#include "engine/scene/SpriteFrame.h"

namespace mv {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated) {
    if (!texture) return nullptr;
    auto* f = new SpriteFrame(texture, rect, rotated);
    f->autorelease();
    return f;
}

}  // namespace mv
