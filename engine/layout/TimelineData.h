#pragma once
// What a layout's timeline holds: named frame ranges, keyframe tracks on named nodes and event
// frames. Plain data and the pure function that samples a track at a frame; the `Timeline` action
// plays it on a node tree.

#include <string>
#include <vector>

namespace mv {

enum class TrackProperty { Position, Scale, Rotation, Opacity, Visible };
enum class KeyEase { Linear, In, Out, InOut, Step };

struct Keyframe {
    int frame = 0;
    float x = 0;                     // position x, scale x, rotation, opacity; visible as 0 or 1
    float y = 0;                     // position y, scale y
    KeyEase ease = KeyEase::Linear;  // shape of the way to the next key
};

struct TimelineTrack {
    std::string node;  // a name, or names joined by "/"
    TrackProperty property = TrackProperty::Position;
    std::vector<Keyframe> keys;  // sorted by frame, one key per frame
};

struct AnimationInfo {
    std::string name;
    int from = 0;
    int to = 0;
};

struct EventFrame {
    int frame = 0;
    std::string event;
};

struct TimelineData {
    float fps = 60;
    std::vector<AnimationInfo> animations;
    std::vector<TimelineTrack> tracks;
    std::vector<EventFrame> events;  // sorted by frame

    const AnimationInfo* findAnimation(const std::string& name) const;
};

struct SampledValue {
    float x = 0;
    float y = 0;
};

// The track's value at a (fractional) frame: held before the first and after the last key,
// interpolated between keys by the earlier key's ease. A track without keys gives zeros.
SampledValue sampleTrack(const TimelineTrack& track, float frame);

// Whether the track has a key inside [from, to].
bool trackTouchesRange(const TimelineTrack& track, int from, int to);

}  // namespace mv
