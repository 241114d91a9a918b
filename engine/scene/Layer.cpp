/*
 * Keeps a layer's entry in the touch dispatcher in step with two conditions: touches are enabled
 * and the layer is running. The enabling setter, `onEnter` and `onExit` add or remove the entry
 * when one of them changes. Priority and swallowing are handed over at registration, so changing
 * them takes the entry out and registers anew.
 */
#include "engine/scene/Layer.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"

namespace engine {

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::instance().designSize());
}

// The dispatcher is given a plain `this`, so no entry may outlive the layer.
Layer::~Layer() { unregisterFromTouchDispatcher(); }

Layer* Layer::create() {
    return createWith(new Layer, [](Layer* layer) { return layer->init(); });
}

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    // Outside a running tree only the flag changes; `onEnter` registers later.
    if (!isRunning()) return;
    if (enabled) registerWithTouchDispatcher();
    else unregisterFromTouchDispatcher();
}

void Layer::setTouchPriority(int priority) {
    if (touchPriority_ == priority) return;
    touchPriority_ = priority;
    reregister();
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallowsTouches_ == swallows) return;
    swallowsTouches_ = swallows;
    reregister();
}

void Layer::registerWithTouchDispatcher() {
    Director::instance().touchDispatcher().addTargetedHandler(this, touchPriority_,
                                                              swallowsTouches_);
}

void Layer::onEnter() {
    Node::onEnter();
    if (touchEnabled_) registerWithTouchDispatcher();
}

void Layer::onExit() {
    if (touchEnabled_) unregisterFromTouchDispatcher();
    Node::onExit();
}

void Layer::unregisterFromTouchDispatcher() {
    Director::instance().touchDispatcher().removeHandler(this);
}

void Layer::reregister() {
    if (touchEnabled_ && isRunning()) {
        unregisterFromTouchDispatcher();
        registerWithTouchDispatcher();
    }
}

} // namespace engine
