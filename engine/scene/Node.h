#pragma once
// The scene-graph node: a transform (position, anchor, size, scale, rotation), children kept in
// draw order, visibility, opacity and colour that cascade to children, per-frame update and
// timers, actions, and the visit that turns the tree into render commands.
//
// Children are sorted by local z-order, ties by the order they were added. Children with a
// negative z draw before the node's own content, the rest after. Global z-order reorders
// across the whole frame (higher draws later); nodes of equal global z keep visit order.
//
// The tree is safe to change while it runs: a node may remove itself or siblings from inside
// its update, an action or a timer; the node stays alive until the callback returns.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace mv {

class Action;
class ActionManager;
class Renderer;
class Scheduler;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // Constructs, runs init() and returns the node autoreleased, or null when init fails.
    static Node* create();

    // ---- tree ----
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    // cleanup: also stop the child's actions and timers (and its children's).
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    // First child (in child order) with the tag / name; null when none.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Children in draw order. To add or remove children while walking them, walk a copy.
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // Changes the local z-order; among equal z the node then comes after its siblings.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void setGlobalZOrder(float z) { globalZOrder_ = z; }
    float getGlobalZOrder() const { return globalZOrder_; }

    // ---- identity ----
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    // An arbitrary pointer the owner may attach (not retained).
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    // ---- transform ----
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    // (0,0) bottom-left of the content, (1,1) top-right. The position places this point.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    // Anchor in node points (anchor * content size).
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // scaleX (meaningful when both are equal).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise on screen.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    // When set, the position places the node's bottom-left corner whatever the anchor is
    // (layers and scenes use this); rotation and scale still turn around the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }

    // Node space -> parent space.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    // Node space -> world (design points), through every ancestor.
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Like the two above, with node points measured from the anchor.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // Content rectangle in the parent's space (after this node's transform).
    Rect getBoundingBox() const;

    // ---- the screen's edges ----
    // A screen of another shape than the design area shows more of the design plane (see
    // Director::getViewRect). A background fills all of it: the node's own drawing (not its
    // children's), made to cover the design area, is stretched over the whole view, and as a
    // widget it takes touches anywhere on the view.
    void setFillsView(bool fills) { fillsView_ = fills; }
    bool fillsView() const { return fillsView_; }
    // An element of the screen's top or bottom edge (a badge, a gear, page dots) moves out with
    // that edge: by as far as the safe part of the view (Director::getSafeRect) reaches past the
    // design area there. Its position stays as laid out; the move is part of its transform.
    enum class ViewEdge { None, Top, Bottom };
    void setViewEdge(ViewEdge edge) { viewEdge_ = edge; }
    ViewEdge getViewEdge() const { return viewEdge_; }

    // ---- look ----
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    // 0..255. The displayed opacity is own * parent's displayed / 255 when the parent cascades.
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    // Multiplied into the content colour; cascades like opacity (per channel).
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    // Whether this node passes its displayed opacity / colour on to its children (on by default).
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // ---- life in the running scene ----
    // Called when the node (or an ancestor) joins the running scene, and the reverse. Overrides
    // call the base version.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and timers of this node and its children (removal with cleanup).
    virtual void cleanup();
    bool isRunning() const { return running_; }
    // A paused node's update, timers and actions stand still and its touch listeners hear
    // nothing. Entering the scene resumes, leaving pauses.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // ---- per-frame update and timers ----
    // Calls update(dt) every frame; lower priority runs first.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    // Every interval seconds (0: every frame), until unscheduled. Rescheduling a key changes
    // its interval and keeps it running.
    void schedule(const std::function<void(float)>& callback, float interval,
                  const std::string& key);
    // repeat: runs after the first one (REPEAT_FOREVER for no end); delay: before the first.
    void schedule(const std::function<void(float)>& callback, float interval, unsigned repeat,
                  float delay, const std::string& key);
    // Once, delay seconds from now.
    void scheduleOnce(const std::function<void(float)>& callback, float delay,
                      const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Timers and update both.
    void unscheduleAllCallbacks();

    // ---- actions ----
    // Starts action on this node (retains it) and returns it.
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopAllActions();
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ---- drawing ----
    // Visits children with z < 0, draws this node, then the rest; invisible nodes and their
    // subtree are skipped.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    // Queues this node's own render commands. transform: node space -> world.
    virtual void draw(Renderer& renderer, const AffineTransform& transform);

    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;

    // A short text of kind and name ("Sprite 'tile'"), for logs.
    virtual std::string describe() const;
    // Kind of node ("Node", "Sprite", ...), for the driver and logs.
    virtual const char* kindName() const { return "Node"; }

protected:
    Node();
    ~Node() override;
    virtual bool init();

    // Re-computes the displayed opacity and colour of this node and its children.
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);
    // Hook for subclasses whose geometry follows size, colour or opacity.
    virtual void onDisplayChanged() {}

    // The body of every create(): runs init() on a freshly constructed node and returns it
    // autoreleased, or deletes it and returns null.
    template <typename T>
    static T* createWith(T* node) {
        Node* base = node;
        if (base && base->init()) {
            base->autorelease();
            return node;
        }
        delete base;
        return nullptr;
    }

private:
    void insertChild(Node* child, int localZOrder, int tag, const std::string& name, bool useName);
    void placeChild(Node* child);  // (re)inserts child at its sorted position
    void detachChild(Node* child, bool cleanup);
    std::vector<Node*> childrenSnapshot() const;  // retained copies, released by the caller
    Color3B parentDisplayedColor() const;
    uint8_t parentDisplayedOpacity() const;

    Node* parent_ = nullptr;
    std::vector<Node*> children_;  // always in draw order
    uint64_t arrival_ = 0;         // order among siblings of equal z
    int localZOrder_ = 0;
    float globalZOrder_ = 0.f;

    int tag_ = INVALID_TAG;
    std::string name_;
    void* userData_ = nullptr;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float rotation_ = 0.f;
    bool ignoreAnchorForPosition_ = false;

    bool visible_ = true;
    bool fillsView_ = false;
    ViewEdge viewEdge_ = ViewEdge::None;
    uint8_t opacity_ = 255, displayedOpacity_ = 255;
    Color3B color_, displayedColor_;
    bool cascadeOpacity_ = true, cascadeColor_ = true;

    bool running_ = false;
    bool paused_ = true;
};

}  // namespace mv
