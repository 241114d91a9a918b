#pragma once
#include "engine/input/TouchHandler.h"
#include "engine/scene/Node.h"

namespace engine {

/// A full-screen node that takes touches and the back key. Its size is the design size and its
/// position places its bottom-left corner.
///
/// Touches: `setTouchEnabled(true)` registers the layer with the touch dispatcher while it is
/// running (and unregisters it when it leaves the tree). `registerWithTouchDispatcher` does the
/// registering; by default a targeted handler with the layer's touch priority (0) and
/// swallowing (off). Override `onTouchBegan` (return true to claim) and the others.
///
/// Back key: with `setBackKeyEnabled(true)` a running layer gets `onBackKey()` when the
/// director dispatches the back key.
class Layer : public Node, public TouchHandler {
public:
    /// A new, empty, autoreleased layer.
    static Layer* create();
    ~Layer() override;

    /// Takes touches while running, or stops taking them.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    /// Priority for the default registration (lower is asked first). Re-registers when needed.
    void setTouchPriority(int priority);
    int touchPriority() const { return touchPriority_; }
    /// Whether the default registration swallows claimed touches. Re-registers when needed.
    void setSwallowsTouches(bool swallows);
    bool swallowsTouches() const { return swallowsTouches_; }
    /// Registers this layer with the director's touch dispatcher. Override to register with
    /// another priority or swallowing.
    virtual void registerWithTouchDispatcher();

    /// Lets the layer hear the back key while running.
    void setBackKeyEnabled(bool enabled) { backKeyEnabled_ = enabled; }
    bool isBackKeyEnabled() const { return backKeyEnabled_; }
    /// The back key was pressed. Layer does nothing.
    virtual void onBackKey() {}

    void onEnter() override;
    void onExit() override;

protected:
    Layer();

private:
    void unregisterFromTouchDispatcher();
    void reregister();

    bool touchEnabled_ = false;
    bool backKeyEnabled_ = false;
    int touchPriority_ = 0;
    bool swallowsTouches_ = false;
};

} // namespace engine
