/*
 * Plays one named frame range at a time by sampling keyframe tracks and writing the values to
 * nodes. Starting an animation binds its tracks to nodes, poses them at the first frame and fires
 * that frame's events; each step then turns elapsed time into a frame, applies it and fires the
 * events passed. Callbacks may start or pause animations, so a generation counter tells the code
 * that called them to stop.
 */
#include "engine/layout/Timeline.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/layout/NodePath.h"
#include "engine/scene/Node.h"

namespace mv {

// Null data becomes an empty timeline, so the other methods use data_ without a check.
Timeline::Timeline(std::shared_ptr<const TimelineData> data, std::string source)
    : data_(data ? std::move(data) : std::make_shared<TimelineData>()),
      source_(std::move(source)) {}

Timeline* Timeline::create(std::shared_ptr<const TimelineData> data, const std::string& source) {
    auto* t = new Timeline(std::move(data), source);
    t->autorelease();
    return t;
}

bool Timeline::hasAnimation(const std::string& name) const {
    return data_->findAnimation(name) != nullptr;
}

void Timeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (playing_) {
        // An animation started before there was a target has no bindings yet; bind and pose now.
        // Its first-frame events fired in play and are not repeated.
        bindTracks();
        apply(frame_);
    }
}

void Timeline::bindTracks() {
    bindings_.clear();
    if (!target_) return;
    for (const TimelineTrack& track : data_->tracks) {
        // A track without a key in this range is left unbound, so its node keeps whatever value it
        // had.
        if (!trackTouchesRange(track, from_, to_)) continue;
        Node* node = nullptr;
        if (track.node.empty() || track.node == target_->getName())
            node = target_;
        else
            node = findNodeByPath(target_, track.node);
        if (!node) continue;  // reported when the file was read
        bindings_.push_back({&track, node, node == target_ ? RefPtr<Node>() : RefPtr<Node>(node)});
    }
}

void Timeline::apply(float frame) {
    for (const Binding& b : bindings_) {
        SampledValue v = sampleTrack(*b.track, frame);
        Node* n = b.node;
        switch (b.track->property) {
            case TrackProperty::Position:
                n->setPosition(v.x, v.y);
                break;
            case TrackProperty::Scale:
                n->setScale(v.x, v.y);
                break;
            case TrackProperty::Rotation:
                n->setRotation(v.x);
                break;
            case TrackProperty::Opacity: {
                // Rounded and clamped first, because converting a float outside 0 to 255 to
                // uint8_t is undefined.
                float o = std::round(v.x);
                n->setOpacity(static_cast<uint8_t>(o < 0 ? 0 : (o > 255 ? 255 : o)));
                break;
            }
            case TrackProperty::Visible:
                n->setVisible(v.x >= 0.5f);
                break;
        }
    }
}

bool Timeline::play(const std::string& name, bool loop) {
    const AnimationInfo* a = data_->findAnimation(name);
    if (!a) {
        log("layout %s: no animation \"%s\"", source_.c_str(), name.c_str());
        return false;
    }
    // A callback may drop the last other reference to this timeline; this one keeps it alive until
    // the call returns.
    RefPtr<Timeline> keep(this);
    // Ends an event pass still running further up the stack when play is called from a callback.
    ++generation_;
    current_ = a->name;
    from_ = a->from;
    to_ = a->to;
    loop_ = loop;
    playing_ = true;
    elapsed_ = 0;
    frame_ = static_cast<float>(from_);
    bindTracks();
    apply(frame_);
    // Steps leave out the frame they start from, so events on the first frame have to fire here.
    fireEvents(frame_, frame_, true);
    return true;
}

void Timeline::pause() {
    ++generation_;
    playing_ = false;
}

bool Timeline::fireEvents(float after, float upTo, bool includeAfter) {
    if (!frameEvent_) return true;
    const unsigned gen = generation_;
    for (const EventFrame& e : data_->events) {
        const float f = static_cast<float>(e.frame);
        if (f < static_cast<float>(from_) || f > static_cast<float>(to_)) continue;
        const bool hit = includeAfter ? (f >= after && f <= upTo) : (f > after && f <= upTo);
        if (!hit) continue;
        // Called through a copy, since the callback may replace or clear frameEvent_ while it
        // runs.
        FrameEventCallback cb = frameEvent_;
        cb(e);
        if (gen != generation_ || !frameEvent_) return false;
    }
    return true;
}

void Timeline::step(float dt) {
    if (!playing_) return;
    RefPtr<Timeline> keep(this);
    const unsigned gen = generation_;
    const float fps = data_->fps > 0 ? data_->fps : 60.f;
    // Length in seconds: frames 0 to 30 at 60 fps give 0.5.
    const double span = static_cast<double>(to_ - from_) / fps;
    elapsed_ += static_cast<double>(dt) * timeScale_;
    if (span <= 0) {
        if (loop_) return;
        // A one-frame animation ends on its first step.
        playing_ = false;
        if (lastFrame_) {
            LastFrameCallback cb = lastFrame_;
            cb();
        }
        return;
    }
    float before = frame_;
    while (elapsed_ >= span && loop_) {
        // Finish this pass, then start the next one from the first frame.
        if (!fireEvents(before, static_cast<float>(to_), false)) return;
        // Keeps the time left over: with a 0.5 s span and 0.6 s elapsed, 0.1 s remains and the new
        // pass lands on frame 6 at 60 fps.
        elapsed_ -= span;
        before = static_cast<float>(from_);
        if (!fireEvents(before, before, true)) return;
    }
    if (elapsed_ >= span) {
        frame_ = static_cast<float>(to_);
        apply(frame_);
        if (!fireEvents(before, frame_, false)) return;
        if (gen != generation_) return;
        // Cleared before the callback, so an animation the callback starts stays playing.
        playing_ = false;
        if (lastFrame_) {
            LastFrameCallback cb = lastFrame_;
            cb();
        }
        return;
    }
    // Computed from the total elapsed time rather than added up per step, so rounding errors in
    // the frame do not pile up.
    frame_ = static_cast<float>(from_ + elapsed_ * fps);
    apply(frame_);
    fireEvents(before, frame_, false);
}

}  // namespace mv
