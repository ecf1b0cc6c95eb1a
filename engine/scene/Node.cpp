/*
 * Keeps the scene tree: each node owns references to its children, sorted in drawing order, and
 * passes transforms, opacity, colour and enter or exit events down to them. Adding a child to a
 * running node makes it enter at once; removing it makes it exit before the reference is dropped.
 * Hooks and callbacks may change the tree while it is being walked, so the event walks go over
 * retained snapshots and check each child again. Timers and actions live in the director's
 * scheduler and action manager, filed under the node and paused along with it.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"
#include "engine/render/Renderer.h"

namespace mv {
namespace {

// One counter serves all nodes and only grows, so among siblings of equal z the one placed last
// sorts last.
uint64_t nextArrival() {
    static uint64_t counter = 0;
    return ++counter;
}

// Treats 255 as one and rounds down: 255 with x gives x, and 128 with 128 gives 16384 / 255 = 64.
uint8_t mulByte(unsigned a, unsigned b) {
    return static_cast<uint8_t>(a * b / 255u);
}

// Keeps a node alive while one of its own callbacks runs, so it may remove itself.
struct Hold {
    explicit Hold(Node* n) : node(n) { node->retain(); }
    // This may drop the last reference and destroy the node, so nothing may touch the node after
    // the Hold ends.
    ~Hold() { node->release(); }
    Node* node;
};

}  // namespace

Node* Node::create() {
    return createWith(new Node());
}

Node::Node() = default;

Node::~Node() {
    // A child that someone else still retains outlives this node, so its raw parent pointer must
    // be cleared. No exit hooks run here.
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    // The scheduled lambdas capture this as a raw pointer, so none may stay behind once the node
    // is gone.
    Director* director = Director::getInstance();
    director->getActionManager()->removeAllActionsFromTarget(this);
    director->getScheduler()->unscheduleAllForTarget(this);
    director->getTouchDispatcher()->removeListenersForNode(this);
}

bool Node::init() {
    return true;
}

// ---- tree ----

void Node::addChild(Node* child) {
    insertChild(child, child ? child->localZOrder_ : 0, INVALID_TAG, "", false);
}
void Node::addChild(Node* child, int z) {
    insertChild(child, z, INVALID_TAG, "", false);
}
void Node::addChild(Node* child, int z, int tag) {
    insertChild(child, z, tag, "", false);
}
void Node::addChild(Node* child, int z, const std::string& name) {
    insertChild(child, z, INVALID_TAG, name, true);
}

// Every addChild ends here. The checks come before any change, so a refused child keeps its
// parent, z, tag and reference count.
void Node::insertChild(Node* child, int z, int tag, const std::string& name, bool useName) {
    if (!child) {
        log("Node: addChild of a null child to %s ignored", describe().c_str());
        return;
    }
    if (child->parent_ || child == this) {
        log("Node: %s already has a parent; addChild ignored", child->describe().c_str());
        return;
    }
    // The check above stops an ancestor that has a parent, but a tree's root has none and is
    // caught only here. Letting it in would make a cycle, and visit would recurse without end.
    for (Node* p = parent_; p; p = p->parent_) {
        if (p == child) {
            log("Node: adding an ancestor as a child ignored");
            return;
        }
    }
    // Matched by the release in detachChild or in the destructor.
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = z;
    if (tag != INVALID_TAG) child->tag_ = tag;
    if (useName) child->name_ = name;
    placeChild(child);
    // Displayed values are set before onEnter, so the child's enter hooks already see the parent's
    // opacity and colour.
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::WHITE);
    // The parent's own enter events may be long past, so a late child gets both here, in the usual
    // order.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Also moves a child that is already in the list. The search needs a sorted list, so the child is
// taken out first: its z may just have changed. With z values 0, 0, 1, a new child of z 0 lands
// third, before the 1.
void Node::placeChild(Node* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    child->arrival_ = nextArrival();
    auto pos = std::upper_bound(children_.begin(), children_.end(), child,
                                [](const Node* a, const Node* b) {
                                    if (a->localZOrder_ != b->localZOrder_)
                                        return a->localZOrder_ < b->localZOrder_;
                                    return a->arrival_ < b->arrival_;
                                });
    children_.insert(pos, child);
}

// Even an unchanged z gives the node a new arrival number, which puts it after its siblings of
// equal z.
void Node::setLocalZOrder(int z) {
    localZOrder_ = z;
    if (parent_) parent_->placeChild(this);
}

// Exit and cleanup run while the child still has its parent, so the hooks can reach it. Without
// cleanup, timers and actions stay registered, paused by onExit, and go on when the child enters
// again.
void Node::detachChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    Hold hold(child);
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The exit hooks may have changed the children; look again.
    it = std::find(children_.begin(), children_.end(), child);
    // A hook has already removed the child and released the tree's reference; a second release
    // would take one that belongs to someone else.
    if (it == children_.end()) return;
    children_.erase(it);
    child->parent_ = nullptr;
    child->release();
}

// Each node in the copy is retained, and the caller must release every one, including those it
// skips. Children added during the walk are not in the copy.
std::vector<Node*> Node::childrenSnapshot() const {
    std::vector<Node*> copy = children_;
    for (Node* c : copy) c->retain();
    return copy;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (child && child->parent_ == this) detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> snapshot = childrenSnapshot();
    for (Node* c : snapshot) {
        // The exit hook of an earlier child may have taken this one out or moved it to another
        // parent.
        if (c->parent_ == this) detachChild(c, cleanup);
        c->release();
    }
}

// Looks at direct children only; of several with the same tag, the first in drawing order wins.
Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

// This is the live list: adding, removing or reordering children while iterating over it
// invalidates the iterators.
const std::vector<Node*>& Node::getChildren() const {
    return children_;
}

// ---- transform ----

void Node::setPosition(const Vec2& p) {
    position_ = p;
}
void Node::setAnchorPoint(const Vec2& a) {
    anchorPoint_ = a;
}
Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height);
}
void Node::setContentSize(const Size& s) {
    contentSize_ = s;
    onDisplayChanged();
}
void Node::setScale(float s) {
    setScale(s, s);
}
void Node::setScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
}
void Node::setScaleX(float sx) {
    scaleX_ = sx;
}
void Node::setScaleY(float sy) {
    scaleY_ = sy;
}
void Node::setRotation(float degrees) {
    rotation_ = degrees;
}
void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorForPosition_ = ignore;
}

// The rightmost factor acts first: a point is shifted by the anchor, scaled, turned, then moved
// into place. With size 100 x 50, anchor (0.5, 0.5), scale 2 and position (200, 100), the corner
// (0, 0) becomes (-50, -25), then (-100, -50), then (100, 50).
AffineTransform Node::getNodeToParentTransform() const {
    Vec2 anchor = getAnchorPointInPoints();
    Vec2 place = position_;
    // Cancels the anchor shift below, so an unscaled, unturned node has its bottom-left corner at
    // its position, while scaling and turning still pivot on the anchor.
    if (ignoreAnchorForPosition_) place += anchor;
    AffineTransform t = AffineTransform::translation(place.x, place.y);
    if (rotation_ != 0.f) t = t * AffineTransform::rotationClockwise(rotation_);
    if (scaleX_ != 1.f || scaleY_ != 1.f) t = t * AffineTransform::scaling(scaleX_, scaleY_);
    if (anchor.x != 0.f || anchor.y != 0.f)
        t = t * AffineTransform::translation(-anchor.x, -anchor.y);
    if (viewEdge_ != ViewEdge::None) {
        const Director* director = Director::getInstance();
        const Rect safe = director->getSafeRect();
        // How far the safe area's edge lies from the design's edge. With a design height of 640
        // and a safe top at 680, a Top node moves up by 40; a safe bottom at -40 moves a bottom
        // node down by 40.
        const float reach = viewEdge_ == ViewEdge::Top
                                ? safe.getMaxY() - director->getDesignResolution().height
                                : safe.getMinY();
        if (reach != 0.f) {
            // The move is in world points; the parent may be scaled or turned.
            Vec2 move(0.f, reach);
            if (parent_) {
                AffineTransform toParent = parent_->getWorldToNodeTransform();
                // The move is a direction, not a point, so the parent's offset must not count.
                // Under a parent scaled by 2, a move of 40 becomes 20.
                toParent.tx = toParent.ty = 0.f;
                move = toParent.apply(move);
            }
            // Multiplied from the left, so the node's own scale and rotation do not alter the
            // move.
            t = AffineTransform::translation(move.x, move.y) * t;
        }
    }
    return t;
}

AffineTransform Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().inverse();
}

// Nothing is cached: each call rebuilds the matrices up to the root. The view stretch that visit
// gives a fillsView_ node's drawing is not included.
AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& w) const {
    return getWorldToNodeTransform().apply(w);
}
Vec2 Node::convertToWorldSpace(const Vec2& n) const {
    return getNodeToWorldTransform().apply(n);
}
// Measured from the anchor instead of the bottom-left corner: in a 100 x 50 node anchored at its
// middle, node point (50, 25) comes out as (0, 0).
Vec2 Node::convertToNodeSpaceAR(const Vec2& w) const {
    return convertToNodeSpace(w) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(const Vec2& n) const {
    return convertToWorldSpace(n + getAnchorPointInPoints());
}

// In the parent's coordinates, and from this node's content size alone; children that stick out
// are not counted.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(
        Rect(0.f, 0.f, contentSize_.width, contentSize_.height));
}

// ---- look ----

void Node::setVisible(bool visible) {
    visible_ = visible;
}

// 255 leaves the node's own opacity unchanged, for a root or under a parent that does not cascade.
uint8_t Node::parentDisplayedOpacity() const {
    return (parent_ && parent_->cascadeOpacity_) ? parent_->displayedOpacity_ : 255;
}

Color3B Node::parentDisplayedColor() const {
    return (parent_ && parent_->cascadeColor_) ? parent_->displayedColor_ : Color3B::WHITE;
}

void Node::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    updateDisplayedOpacity(parentDisplayedOpacity());
}

void Node::setColor(const Color3B& color) {
    color_ = color;
    updateDisplayedColor(parentDisplayedColor());
}

// Recomputes the whole subtree at once, so drawing only reads stored values. Opacity 128 under a
// displayed 128 shows as 64; with cascading off, the children get 255 and show their own.
void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    displayedOpacity_ = mulByte(opacity_, parentOpacity);
    onDisplayChanged();
    uint8_t passOn = cascadeOpacity_ ? displayedOpacity_ : 255;
    for (Node* c : children_) c->updateDisplayedOpacity(passOn);
}

void Node::updateDisplayedColor(const Color3B& p) {
    displayedColor_ =
        Color3B(mulByte(color_.r, p.r), mulByte(color_.g, p.g), mulByte(color_.b, p.b));
    onDisplayChanged();
    Color3B passOn = cascadeColor_ ? displayedColor_ : Color3B::WHITE;
    for (Node* c : children_) c->updateDisplayedColor(passOn);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    cascadeOpacity_ = enabled;
    // The flag changes only what the children receive, but the update starts here because it hands
    // the value down.
    updateDisplayedOpacity(parentDisplayedOpacity());
}

void Node::setCascadeColorEnabled(bool enabled) {
    cascadeColor_ = enabled;
    updateDisplayedColor(parentDisplayedColor());
}

// ---- life in the running scene ----

void Node::onEnter() {
    // Set before the walk, so a child added by an enter hook enters at once through insertChild;
    // the running check below then keeps children from entering twice.
    running_ = true;
    std::vector<Node*> snapshot = childrenSnapshot();
    for (Node* c : snapshot) {
        if (c->parent_ == this && running_ && !c->running_) c->onEnter();
        c->release();
    }
    // A child's hook may have taken this node out of the scene, and then its timers and actions
    // must stay paused.
    if (running_) resume();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<Node*> snapshot = childrenSnapshot();
    for (Node* c : snapshot) {
        if (c->parent_ == this && c->running_) c->onEnterTransitionDidFinish();
        c->release();
    }
}

void Node::onExitTransitionDidStart() {
    std::vector<Node*> snapshot = childrenSnapshot();
    for (Node* c : snapshot) {
        if (c->parent_ == this && c->running_) c->onExitTransitionDidStart();
        c->release();
    }
}

void Node::onExit() {
    // The node stops before its children do, and with running_ already false a child added by an
    // exit hook does not enter.
    pause();
    running_ = false;
    std::vector<Node*> snapshot = childrenSnapshot();
    for (Node* c : snapshot) {
        if (c->parent_ == this && c->running_) c->onExit();
        c->release();
    }
}

void Node::cleanup() {
    // Unlike onExit, this drops timers and actions for good, and it also reaches children that are
    // not running.
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<Node*> snapshot = childrenSnapshot();
    for (Node* c : snapshot) {
        if (c->parent_ == this) c->cleanup();
        c->release();
    }
}

void Node::pause() {
    // Covers this node only, not its children. The flag is handed on with later timers and
    // actions, so those added during a pause start paused.
    paused_ = true;
    getScheduler()->pauseTarget(this);
    getActionManager()->pauseTarget(this);
}

void Node::resume() {
    paused_ = false;
    getScheduler()->resumeTarget(this);
    getActionManager()->resumeTarget(this);
}

// ---- update and timers ----

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    getScheduler()->scheduleUpdate(this, priority, paused_, [this](float dt) {
        // update may remove this node from its parent; the Hold keeps it alive until the call
        // returns.
        Hold hold(this);
        update(dt);
    });
}

void Node::unscheduleUpdate() {
    getScheduler()->unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(const std::function<void(float)>& callback, float interval,
                    const std::string& key) {
    schedule(callback, interval, REPEAT_FOREVER, 0.f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned repeat,
                    float delay, const std::string& key) {
    // An empty std::function would throw when called, so it is never scheduled.
    if (!callback) return;
    getScheduler()->schedule(
        [this, callback](float dt) {
            Hold hold(this);
            callback(dt);
        },
        this, interval, repeat, delay, paused_, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay,
                        const std::string& key) {
    // A repeat of 0 asks for no run after the first.
    schedule(callback, 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    getScheduler()->unschedule(key, this);
}
bool Node::isScheduled(const std::string& key) const {
    return getScheduler()->isScheduled(key, this);
}
void Node::unscheduleAllCallbacks() {
    getScheduler()->unscheduleAllForTarget(this);
}

// ---- actions ----

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // An action given to a node outside the running scene waits, paused, until onEnter resumes it.
    getActionManager()->addAction(action, this, paused_);
    return action;
}

void Node::stopAction(Action* action) {
    getActionManager()->removeAction(action);
}
void Node::stopAllActions() {
    getActionManager()->removeAllActionsFromTarget(this);
}
void Node::stopActionByTag(int tag) {
    getActionManager()->removeActionByTag(tag, this);
}
void Node::stopAllActionsByTag(int tag) {
    getActionManager()->removeAllActionsByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return getActionManager()->getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// ---- drawing ----

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Hides the whole subtree, but its timers and actions keep running.
    if (!visible_) return;
    AffineTransform world = parentToWorld * getNodeToParentTransform();
    size_t i = 0;
    // Relies on the children being sorted by z: those below 0 are drawn behind this node, the rest
    // over it. With z values -1, 0 and 2 the order is -1, the node itself, 0, 2.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visit(renderer, world);
    // The stretch applies to this node's own drawing only; its children get the plain world
    // transform.
    if (fillsView_)
        draw(renderer, Director::getInstance()->getViewStretch() * world);
    else
        draw(renderer, world);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, world);
}

void Node::draw(Renderer&, const AffineTransform&) {}

Scheduler* Node::getScheduler() const {
    return Director::getInstance()->getScheduler();
}
ActionManager* Node::getActionManager() const {
    return Director::getInstance()->getActionManager();
}

std::string Node::describe() const {
    std::string s = kindName();
    if (!name_.empty()) s += " '" + name_ + "'";
    return s;
}

}  // namespace mv
