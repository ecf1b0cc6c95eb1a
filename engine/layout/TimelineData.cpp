/*
 * Finds animations by name and computes track values between keyframes. Sampling picks the two
 * keys around a frame, eases the progress between them and blends both components.
 */
#include "engine/layout/TimelineData.h"

namespace mv {

const AnimationInfo* TimelineData::findAnimation(const std::string& name) const {
    for (const AnimationInfo& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

namespace {

// Maps progress 0 to 1 onto a curve: at 0.5, In gives 0.25 and Out 0.75. Step stays at 0, holding
// the earlier key until the next is reached.
float ease(KeyEase e, float t) {
    switch (e) {
        case KeyEase::Linear:
            return t;
        case KeyEase::In:
            return t * t;
        case KeyEase::Out:
            return 1 - (1 - t) * (1 - t);
        case KeyEase::InOut:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case KeyEase::Step:
            return 0;
    }
    return t;
}

}  // namespace

SampledValue sampleTrack(const TimelineTrack& track, float frame) {
    const auto& keys = track.keys;
    if (keys.empty()) return {};
    if (frame <= static_cast<float>(keys.front().frame)) return {keys.front().x, keys.front().y};
    if (frame >= static_cast<float>(keys.back().frame)) return {keys.back().x, keys.back().y};
    // The checks above leave the frame strictly before the last key, so keys[i + 1] exists.
    size_t i = 0;
    while (i + 1 < keys.size() && static_cast<float>(keys[i + 1].frame) <= frame) ++i;
    const Keyframe& a = keys[i];
    const Keyframe& b = keys[i + 1];
    const float span = static_cast<float>(b.frame - a.frame);
    float t = span > 0 ? (frame - static_cast<float>(a.frame)) / span : 1;
    // Visibility switches at keys and never blends, whatever ease the key carries.
    KeyEase e = track.property == TrackProperty::Visible ? KeyEase::Step : a.ease;
    t = ease(e, t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

bool trackTouchesRange(const TimelineTrack& track, int from, int to) {
    for (const Keyframe& k : track.keys)
        if (k.frame >= from && k.frame <= to) return true;
    return false;
}

}  // namespace mv
