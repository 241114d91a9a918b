/*
 * Keeps a tree of reference-counted nodes in which a parent holds one reference to each child.
 * Opacity and colour are pushed down the tree when they change, so displayed values are ready to
 * read. A local transform is instead rebuilt on the first read after a change, and world
 * transforms are composed up the parent chain on demand. onEnter and onExit carry the running
 * state through the tree and resume or pause the node's entries in the director's scheduler and
 * action manager. Those entries name the node by its address, so the destructor makes both
 * managers forget it.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <numbers>

#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
// Growing numbers break ties between siblings of equal z: the later arrival comes after the
// earlier one.
uint64_t nextArrival() {
    static uint64_t counter = 0;
    return ++counter;
}

Scheduler& scheduler() { return Director::instance().scheduler(); }
ActionManager& actions() { return Director::instance().actionManager(); }

// Adding 127 rounds to the nearest value: 100 × 130 gives 13127 / 255 = 51, where plain division
// gives 50. A factor of 255 leaves the other value unchanged.
uint8_t multiply(uint8_t a, uint8_t b) { return uint8_t((unsigned(a) * b + 127) / 255); }
Color3B multiply(Color3B a, Color3B b) {
    return {multiply(a.r, b.r), multiply(a.g, b.g), multiply(a.b, b.b)};
}
} // namespace

Node::Node() = default;

Node* Node::create() {
    return createWith(new Node, [](Node* node) { return node->init(); });
}

Node::~Node() {
    for (Node* child : children_) {
        // Others may still hold the child, so its link to this dying parent is cut before the
        // release.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    // Scheduled updates capture this node's raw pointer, so no entry may outlive it.
    actions().forgetTarget(this);
    scheduler().forgetTarget(this);
    if (userObject_) userObject_->release();
}

// --- Children -------------------------------------------------------------------------------

template <class Fn>
void Node::forEachChildSafely(Fn&& fn) {
    // Callbacks may add or remove children; walk a retained copy and skip the ones that left.
    std::vector<Node*> snapshot = children_;
    // The references keep a child alive even if a callback for an earlier sibling removes it; the
    // parent check then skips it. Children added during the walk are not in the copy and are not
    // visited.
    for (Node* child : snapshot) child->retain();
    for (Node* child : snapshot)
        if (child->parent_ == this) fn(*child);
    for (Node* child : snapshot) child->release();
}

void Node::addChild(Node* child) {
    if (child) addChild(child, child->zOrder_, child->tag_);
}

void Node::addChild(Node* child, int z) {
    if (child) addChild(child, z, child->tag_);
}

void Node::addChild(Node* child, int z, int tag) {
    if (!child) {
        log("Node::addChild: the child is null");
        return;
    }
    if (child->parent_) {
        log("Node::addChild: the child already has a parent");
        return;
    }
    // A cycle would make the walks up through parent_ and down through children_ endless.
    if (child == this || child->isAncestorOf(this)) {
        log("Node::addChild: a node cannot be its own descendant");
        return;
    }
    // This is the parent's reference, given back in detachChild or the destructor.
    child->retain();
    child->zOrder_ = z;
    child->tag_ = tag;
    // Must be set, like the z order, before insertChild, which sorts by both.
    child->arrival_ = nextArrival();
    child->parent_ = this;
    insertChild(child);
    // A parent that does not cascade passes 255, which leaves the child its own opacity.
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : colors::white);
    // Under a running parent the child has missed both calls, so it gets them now. Otherwise it
    // enters together with the parent.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child) {
    // Binary search, so the list must be sorted and must not hold the child yet. Example: among
    // siblings with z 0, 0, 5 a new child with z 0 lands at index 2, after its equals.
    auto at = std::upper_bound(children_.begin(), children_.end(), child,
                               [](const Node* a, const Node* b) {
                                   return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_
                                                                   : a->arrival_ < b->arrival_;
                               });
    children_.insert(at, child);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // Keeps the child alive through the callbacks below, which may drop the parent's reference.
    child->retain();
    // Exit pauses the child's actions and schedules; cleanup removes them. Without cleanup they
    // stay paused and resume when the child enters again.
    if (running_ && child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // A callback may have removed the child already, and the parent's reference went with it;
    // releasing it twice would break the count.
    if (child->parent_ == this) {
        // Searched from the back: removing every child, last first, stays linear.
        const auto at = std::find(children_.rbegin(), children_.rend(), child);
        // The base of a reverse iterator points one past its element, so the iterator is advanced
        // by one to erase the child itself.
        if (at != children_.rend()) children_.erase(std::next(at).base());
        child->parent_ = nullptr;
        // Without a parent the child shows its own opacity and colour again.
        child->updateDisplayedOpacity(255);
        child->updateDisplayedColor(colors::white);
        child->release(); // the parent's reference
    }
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

// The list is read afresh on each turn, so children added by exit callbacks are removed as well.
void Node::removeAllChildren(bool cleanup) {
    while (!children_.empty()) detachChild(children_.back(), cleanup);
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    // Children are in draw order, so among equal tags the one drawn earliest is found.
    // Grandchildren are not searched.
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

void Node::setZOrder(int z) {
    // Setting the same z keeps the node's place among its siblings; a changed z puts it after
    // those that already have the new value.
    if (z == zOrder_) return;
    zOrder_ = z;
    arrival_ = nextArrival();
    if (parent_) {
        // Taken out first because insertChild searches a sorted list, which the new z would upset.
        // The parent's reference stays as it is.
        std::erase(parent_->children_, this);
        parent_->insertChild(this);
    }
}

void Node::setUserObject(Ref* object) { assignRetained(userObject_, object); }

bool Node::isAncestorOf(const Node* node) const {
    // Starts at the parent, so a node is not its own ancestor; a null node gives false.
    for (const Node* p = node ? node->parent_ : nullptr; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

// --- Place ----------------------------------------------------------------------------------

void Node::setPosition(Vec2 position) {
    position_ = position;
    markTransformDirty();
}

void Node::setAnchorPoint(Vec2 anchor) {
    anchor_ = anchor;
    markTransformDirty();
}

Vec2 Node::anchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    markTransformDirty();
}

void Node::setScaleX(float sx) {
    scaleX_ = sx;
    markTransformDirty();
}

void Node::setScaleY(float sy) {
    scaleY_ = sy;
    markTransformDirty();
}

void Node::setScale(float s) { setScale(s, s); }

void Node::setScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    markTransformDirty();
}

void Node::setContentSize(Size size) {
    contentSize_ = size;
    // The anchor is a fraction of the size, so a new size shifts the transform too.
    markTransformDirty();
}

// --- Look -----------------------------------------------------------------------------------

void Node::setVisible(bool visible) { visible_ = visible; }

void Node::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    // Computed from the node's own opacity and the parent's value, not from the last displayed
    // one, so repeated calls do not add up.
    updateDisplayedOpacity(parentDisplayedOpacity());
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    cascadeOpacity_ = enabled;
    // Switching off hands the children 255, which undoes the factor they had from this node.
    for (Node* child : children_) child->updateDisplayedOpacity(enabled ? displayedOpacity_ : 255);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Example: opacity 128 under a parent shown at 128 gives 64. The walk stops at a node that
    // does not cascade, as nothing below it depends on this value.
    displayedOpacity_ = multiply(opacity_, parentOpacity);
    if (cascadeOpacity_)
        for (Node* child : children_) child->updateDisplayedOpacity(displayedOpacity_);
}

uint8_t Node::parentDisplayedOpacity() const {
    return parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : 255;
}

void Node::setColor(Color3B color) {
    color_ = color;
    updateDisplayedColor(parentDisplayedColor());
}

void Node::setCascadeColorEnabled(bool enabled) {
    cascadeColor_ = enabled;
    for (Node* child : children_)
        child->updateDisplayedColor(enabled ? displayedColor_ : colors::white);
}

void Node::updateDisplayedColor(Color3B parentColor) {
    // Works per channel as opacity does, with white as the neutral factor.
    displayedColor_ = multiply(color_, parentColor);
    if (cascadeColor_)
        for (Node* child : children_) child->updateDisplayedColor(displayedColor_);
}

Color3B Node::parentDisplayedColor() const {
    return parent_ && parent_->cascadeColor_ ? parent_->displayedColor_ : colors::white;
}

// --- Geometry -------------------------------------------------------------------------------

Rect Node::boundingBox() const {
    // Covers the node's own content size in its parent's space; children reaching past it are not
    // counted.
    return nodeToParentTransform().apply(Rect{0, 0, contentSize_.width, contentSize_.height});
}

AffineTransform Node::nodeToParentTransform() const {
    // The cached transform holds until a setter marks it dirty, so a setter that changes an input
    // used below must do so.
    if (!transformDirty_) return localTransform_;
    Vec2 anchor = anchorPointInPoints();
    // Ignoring the anchor makes the position place the bottom-left corner, while scale and
    // rotation still go about the anchor. For size 100 × 50, anchor (0.5, 0.5) and position (10,
    // 20) the origin is (60, 45), so an unscaled, unturned node gets tx 10; otherwise tx is -40.
    Vec2 origin = ignoreAnchor_ ? position_ + anchor : position_;
    float sn = 0, cs = 1;
    if (rotation_ != 0) {
        double radians = double(rotation_) * std::numbers::pi / 180.0;
        sn = float(std::sin(radians));
        cs = float(std::cos(radians));
    }
    // Scale, then turn clockwise (y up), about the anchor point.
    AffineTransform t{scaleX_ * cs, -scaleX_ * sn, scaleY_ * sn, scaleY_ * cs, 0, 0};
    // The translation is chosen so that the anchor point lands on origin. Turned by 90 degrees, a
    // to d are 0, -1, 1, 0, so (1, 0) goes to (0, -1): clockwise.
    t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
    localTransform_ = t;
    transformDirty_ = false;
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Goes from the node outwards, so each parent's transform applies after those below it.
    for (const Node* p = parent_; p; p = p->parent_) t = t.then(p->nodeToParentTransform());
    return t;
}

// Walks the parents and inverts anew on each call; to convert many points, fetch the transform
// once and reuse it.
AffineTransform Node::worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(Vec2 worldPoint) const {
    // The AR variants measure from the anchor point instead of the bottom-left corner.
    return convertToNodeSpace(worldPoint) - anchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(Vec2 nodePoint) const {
    return convertToWorldSpace(nodePoint + anchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch& touch) const {
    return convertToNodeSpace(touch.location());
}

// --- Drawing --------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Shares traverse with walkInDrawOrder, so that walk meets the nodes in the order they are
    // drawn.
    traverse(
        parentToWorld, [&](const AffineTransform& world) { draw(renderer, world); },
        [&](Node& child, const AffineTransform& world) { child.visit(renderer, world); });
}

void Node::forEachInDrawOrder(const std::function<void(Node&)>& fn) {
    // Starts from the parent's world transform, because the walk expects the space this node is
    // placed in.
    walkInDrawOrder(parent_ ? parent_->nodeToWorldTransform() : AffineTransform::identity(), fn);
}

void Node::walkInDrawOrder(const AffineTransform& parentToWorld,
                           const std::function<void(Node&)>& fn) {
    traverse(
        parentToWorld, [&](const AffineTransform&) { fn(*this); },
        [&](Node& child, const AffineTransform& world) { child.walkInDrawOrder(world, fn); });
}

// --- Running state --------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are walked, so a child added by a callback is entered by addChild at
    // once.
    running_ = true;
    resumeSchedulerAndActions();
    forEachChildSafely([](Node& child) {
        // A child may have been entered already by a callback; it must not enter twice.
        if (!child.running_) child.onEnter();
    });
}

void Node::onEnterTransitionDidFinish() {
    forEachChildSafely([](Node& child) { child.onEnterTransitionDidFinish(); });
}

void Node::onExit() {
    // The reverse of onEnter: children leave while this node still counts as running, then its own
    // entries pause.
    forEachChildSafely([](Node& child) {
        if (child.running_) child.onExit();
    });
    pauseSchedulerAndActions();
    running_ = false;
}

void Node::cleanup() {
    // Removes the entries for good, where onExit merely pauses them, and does the same down the
    // tree.
    stopAllActions();
    unscheduleAll();
    forEachChildSafely([](Node& child) { child.cleanup(); });
}

// --- Scheduling -----------------------------------------------------------------------------

void Node::schedule(const std::string& key, SchedulerCallback fn, float interval, unsigned repeat,
                    float delay) {
    // The last argument starts the entry paused while the node is not running; onEnter resumes it.
    // scheduleOnce, scheduleUpdate and runAction follow the same rule.
    scheduler().schedule(this, key, std::move(fn), interval, repeat, delay, !running_);
}

void Node::scheduleOnce(const std::string& key, SchedulerCallback fn, float delay) {
    scheduler().scheduleOnce(this, key, std::move(fn), delay, !running_);
}

void Node::scheduleUpdate(int priority) {
    scheduler().scheduleUpdate(this, priority, [this](float dt) { update(dt); }, !running_);
}

void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

void Node::unschedule(const std::string& key) { scheduler().unschedule(this, key); }

void Node::unscheduleAll() { scheduler().unscheduleAllForTarget(this); }

bool Node::isScheduled(const std::string& key) const { return scheduler().isScheduled(this, key); }

void Node::pauseSchedulerAndActions() {
    scheduler().pauseTarget(this);
    actions().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    scheduler().resumeTarget(this);
    actions().resumeTarget(this);
}

// --- Actions --------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: the action is null");
        return nullptr;
    }
    actions().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { actions().removeAction(action); }

void Node::stopActionByTag(int tag) { actions().removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return actions().getActionByTag(tag, this); }

std::size_t Node::numberOfRunningActions() const {
    return actions().numberOfRunningActionsInTarget(this);
}

} // namespace engine
