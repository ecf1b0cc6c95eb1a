#pragma once
// Plays a layout's timeline on the node tree built from the same file. It is an action: run it
// on the layout's root node (`root->runAction(timeline)`) and it advances with the game's time
// while that node is in the running scene. Tracks find their nodes by name below that root when
// an animation starts. See docs/layout-format.md for how tracks, events and loops behave.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/layout/TimelineData.h"

namespace mv {

class Node;

class Timeline : public Action {
public:
    using LastFrameCallback = std::function<void()>;
    using FrameEventCallback = std::function<void(const EventFrame& frame)>;

    // Autoreleased. `source` names the layout file in log lines.
    static Timeline* create(std::shared_ptr<const TimelineData> data, const std::string& source);

    bool hasAnimation(const std::string& name) const;
    // Starts a named animation from its first frame. False (and a log line) when there is none.
    bool play(const std::string& name, bool loop);
    // Stops where it is; nothing is called.
    void pause();
    bool isPlaying() const { return playing_; }
    bool isLooping() const { return loop_; }
    const std::string& getCurrentAnimation() const { return current_; }
    // How fast the game's time runs through the animations (1: as the file says). A very large
    // scale shows an animation's last frame on its first step, its events and callbacks
    // still called in order.
    void setTimeScale(float scale) { timeScale_ = scale > 0 ? scale : 1.f; }
    float getTimeScale() const { return timeScale_; }
    // The frame shown now (fractional between whole frames).
    float getCurrentFrame() const { return frame_; }
    const TimelineData& getData() const { return *data_; }

    void setLastFrameCallback(LastFrameCallback cb) { lastFrame_ = std::move(cb); }
    void clearLastFrameCallback() { lastFrame_ = nullptr; }
    void setFrameEventCallback(FrameEventCallback cb) { frameEvent_ = std::move(cb); }
    void clearFrameEventCallback() { frameEvent_ = nullptr; }

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // A timeline stays on its node to be played again; it is never done.
    bool isDone() const override { return false; }

private:
    Timeline(std::shared_ptr<const TimelineData> data, std::string source);
    struct Binding {
        const TimelineTrack* track;
        Node* node;
        // Nodes below the target are held, so a track never writes to a node that is gone; the
        // target itself is not (it holds this timeline, and the two would keep each other).
        RefPtr<Node> hold;
    };
    void bindTracks();
    void apply(float frame);
    // Fires events with after < frame <= upTo (or frame == upTo when inclusiveStart and
    // after == upTo). Returns false when a callback started another animation or stopped this.
    bool fireEvents(float after, float upTo, bool includeAfter);

    std::shared_ptr<const TimelineData> data_;
    std::string source_;
    std::vector<Binding> bindings_;
    std::string current_;
    int from_ = 0, to_ = 0;
    float frame_ = 0;
    double elapsed_ = 0;
    bool playing_ = false;
    bool loop_ = false;
    float timeScale_ = 1.f;
    unsigned generation_ = 0;  // moves on whenever play/stop change what runs
    LastFrameCallback lastFrame_;
    FrameEventCallback frameEvent_;
};

}  // namespace mv
