#pragma once
// The node tree: everything on screen is a node; parents own their children.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Scheduler.h"

namespace engine {

class Action;
class Renderer;
class Touch;

/// Tag of a node or action that has none.
inline constexpr int kInvalidTag = -1;

/// A node of the scene tree. It has a place (position, anchor point, scale, rotation), a look
/// (visibility, opacity, colour) and children, drawn in z-order: children with z < 0 before
/// the node itself, the others after it; equal z in the order they were added. A node is
/// running while it is part of the director's running scene; only then do its actions and
/// scheduled callbacks advance (before that they wait, paused).
///
/// Rotation is in degrees, positive turns clockwise on screen. The y axis points up.
class Node : public Ref {
public:
    /// A new, empty, autoreleased node.
    static Node* create();
    ~Node() override;

    /// Second construction phase; subclasses override it and return false on failure.
    virtual bool init() { return true; }

    // --- Children ---------------------------------------------------------------------------

    /// Adds `child` (retained) with its own z-order and tag.
    void addChild(Node* child);
    /// Adds `child` (retained) at z-order `z`.
    void addChild(Node* child, int z);
    /// Adds `child` (retained) at z-order `z` with `tag`. A child that already has a parent,
    /// null, or this node's own ancestor is refused with a log line.
    virtual void addChild(Node* child, int z, int tag);
    /// Removes `child`; `cleanup` also stops its actions and callbacks (and its children's).
    virtual void removeChild(Node* child, bool cleanup = true);
    /// Removes the first child with `tag`.
    void removeChildByTag(int tag, bool cleanup = true);
    /// Removes every child.
    virtual void removeAllChildren(bool cleanup = true);
    /// Removes this node from its parent, if it has one.
    void removeFromParent(bool cleanup = true);
    /// The first child with `tag`, or nullptr.
    Node* getChildByTag(int tag) const;
    /// The first child named `name`, or nullptr.
    Node* getChildByName(const std::string& name) const;
    /// The children in draw order (ascending z, equal z in the order of adding); `visit` draws
    /// them in exactly this order.
    const std::vector<Node*>& children() const { return children_; }
    /// Number of children.
    std::size_t childCount() const { return children_.size(); }
    /// The parent, or nullptr.
    Node* parent() const { return parent_; }

    /// Changes the z-order; among children with the same z the node now comes last.
    virtual void setZOrder(int z);
    /// The z-order among the parent's children.
    int zOrder() const { return zOrder_; }

    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& name() const { return name_; }
    /// Attaches any object to the node (retained; nullptr detaches).
    void setUserObject(Ref* object);
    Ref* userObject() const { return userObject_; }

    // --- Place ------------------------------------------------------------------------------

    virtual void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
    void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }
    Vec2 position() const { return position_; }

    /// The point of the content, as fractions of its size, that sits at the position and about
    /// which the node rotates and scales. (0, 0) is bottom-left, (0.5, 0.5) the centre.
    virtual void setAnchorPoint(Vec2 anchor);
    Vec2 anchorPoint() const { return anchor_; }
    /// The anchor point in points of the content.
    Vec2 anchorPointInPoints() const;
    /// When true the position places the bottom-left corner and the anchor only centres rotation
    /// and scaling. Layers and scenes ignore the anchor for their position.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    /// Sets both scales.
    void setScale(float s);
    void setScale(float sx, float sy);
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    /// The horizontal scale (use scaleX/scaleY when they differ).
    float scale() const { return scaleX_; }

    /// Rotation in degrees, positive clockwise on screen.
    virtual void setRotation(float degrees);
    float rotation() const { return rotation_; }

    virtual void setContentSize(Size size);
    Size contentSize() const { return contentSize_; }

    // --- Look -------------------------------------------------------------------------------

    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }

    /// Own opacity, 0 transparent to 255 opaque.
    virtual void setOpacity(uint8_t opacity);
    uint8_t opacity() const { return opacity_; }
    /// Own opacity times the parent's displayed opacity where the parent cascades.
    uint8_t displayedOpacity() const { return displayedOpacity_; }
    /// When on, children's displayed opacity is multiplied by this node's. Off by default.
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    /// Own colour (a tint, white by default).
    virtual void setColor(Color3B color);
    Color3B color() const { return color_; }
    /// Own colour times the parent's displayed colour where the parent cascades.
    Color3B displayedColor() const { return displayedColor_; }
    /// When on, children's displayed colour is multiplied by this node's. Off by default.
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // --- Geometry ---------------------------------------------------------------------------

    /// The content rectangle (0, 0, width, height) in the parent's space.
    Rect boundingBox() const;
    /// From this node's space to the parent's.
    AffineTransform nodeToParentTransform() const;
    /// From this node's space to the world (the scene's space, in design points).
    AffineTransform nodeToWorldTransform() const;
    /// From the world to this node's space.
    AffineTransform worldToNodeTransform() const;
    /// A world point in this node's space.
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    /// A point of this node's space in the world.
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    /// A world point in this node's space, relative to the anchor point.
    Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const;
    /// A point relative to the anchor point, in the world.
    Vec2 convertToWorldSpaceAR(Vec2 nodePoint) const;
    /// A touch's location in this node's space.
    Vec2 convertTouchToNodeSpace(const Touch& touch) const;

    // --- Drawing ----------------------------------------------------------------------------

    /// Draws this node and its children: skips an invisible node, computes the world transform,
    /// visits the children with z < 0, draws the node, visits the other children.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    /// Draws the node itself. Node draws nothing.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld) {}
    /// Calls `fn` for every node `visit` would draw, in the same order, after computing its
    /// world transform as `visit` does. The walk `visit` is built on.
    void forEachInDrawOrder(const std::function<void(Node&)>& fn);
    /// The world transform computed by the last visit (or walk in draw order).
    const AffineTransform& worldTransform() const { return worldTransform_; }

    // --- Running state ----------------------------------------------------------------------

    /// The node joined the running tree: its actions and callbacks start to run.
    virtual void onEnter();
    /// The transition that brought the node's scene in has finished.
    virtual void onEnterTransitionDidFinish();
    /// The node left the running tree: its actions and callbacks are paused.
    virtual void onExit();
    /// Stops every action and callback of the node and its children.
    virtual void cleanup();
    /// True while the node is part of the running tree.
    bool isRunning() const { return running_; }

    // --- Scheduling -------------------------------------------------------------------------

    /// Calls `fn` every `interval` seconds (0: every frame), `repeat` + 1 times or forever,
    /// after `delay`. The key names the callback for unschedule.
    void schedule(const std::string& key, SchedulerCallback fn, float interval = 0,
                  unsigned repeat = Scheduler::kRepeatForever, float delay = 0);
    /// Calls `fn` once after `delay` seconds.
    void scheduleOnce(const std::string& key, SchedulerCallback fn, float delay);
    /// Calls `update(dt)` every frame; lower priorities run first.
    void scheduleUpdate(int priority = 0);
    /// Stops the per-frame `update`.
    void unscheduleUpdate();
    /// The per-frame update; Node does nothing.
    virtual void update(float dt) {}
    /// Removes the callback named `key`.
    void unschedule(const std::string& key);
    /// Removes every callback and the per-frame update.
    void unscheduleAll();
    /// True when a callback named `key` is scheduled.
    bool isScheduled(const std::string& key) const;
    /// Holds back this node's callbacks and actions (not its children's).
    void pauseSchedulerAndActions();
    /// Lets them run again.
    void resumeSchedulerAndActions();

    // --- Actions ----------------------------------------------------------------------------

    /// Starts `action` on this node and returns it. It advances from the next frame on.
    Action* runAction(Action* action);
    /// Stops every action of this node.
    void stopAllActions();
    /// Stops `action`.
    void stopAction(Action* action);
    /// Stops the first action with `tag`.
    void stopActionByTag(int tag);
    /// The first running action with `tag`, or nullptr.
    Action* getActionByTag(int tag) const;
    /// Number of actions running (or waiting) on this node.
    std::size_t numberOfRunningActions() const;

protected:
    Node();

    /// Recomputes the displayed opacity from the parent's and passes it on where cascading.
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    /// Recomputes the displayed colour from the parent's and passes it on where cascading.
    virtual void updateDisplayedColor(Color3B parentColor);

private:
    void insertChild(Node* child);
    void detachChild(Node* child, bool cleanup);
    uint8_t parentDisplayedOpacity() const;
    Color3B parentDisplayedColor() const;
    void walkInDrawOrder(const AffineTransform& parentToWorld,
                         const std::function<void(Node&)>& fn);
    // The one traversal both `visit` and `forEachInDrawOrder` follow.
    template <class DrawSelf, class VisitChild>
    void traverse(const AffineTransform& parentToWorld, DrawSelf&& drawSelf,
                  VisitChild&& visitChild) {
        if (!visible_) return;
        worldTransform_ = nodeToParentTransform().then(parentToWorld);
        std::size_t i = 0;
        for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i)
            visitChild(*children_[i], worldTransform_);
        drawSelf(worldTransform_);
        for (; i < children_.size(); ++i) visitChild(*children_[i], worldTransform_);
    }
    template <class Fn>
    void forEachChildSafely(Fn&& fn);
    bool isAncestorOf(const Node* node) const;
    void markTransformDirty() { transformDirty_ = true; }

    std::vector<Node*> children_;
    Node* parent_ = nullptr;
    int zOrder_ = 0;
    uint64_t arrival_ = 0;
    int tag_ = kInvalidTag;
    std::string name_;
    Ref* userObject_ = nullptr;

    Vec2 position_;
    Vec2 anchor_;
    bool ignoreAnchor_ = false;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    Size contentSize_;

    bool visible_ = true;
    uint8_t opacity_ = 255, displayedOpacity_ = 255;
    Color3B color_ = colors::white, displayedColor_ = colors::white;
    bool cascadeOpacity_ = false, cascadeColor_ = false;

    mutable AffineTransform localTransform_;
    mutable bool transformDirty_ = true;
    AffineTransform worldTransform_;
    bool running_ = false;
};

} // namespace engine
