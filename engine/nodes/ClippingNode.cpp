/*
 * Draws a node's content through a mask made by a second node, the stencil. As the stencil is no
 * child, visits and life-cycle calls are passed on to it by hand here.
 */
#include "engine/nodes/ClippingNode.h"

#include "engine/render/Renderer.h"

namespace engine {

ClippingNode* ClippingNode::create(Node* stencil) {
    return createWith(new ClippingNode, [&](ClippingNode* node) {
        node->setStencil(stencil);
        return node->init();
    });
}

ClippingNode::~ClippingNode() = default;

void ClippingNode::setStencil(Node* stencil) {
    if (stencil_.get() == stencil) return;
    // Enter and exit calls stay paired: the old stencil leaves before its reference is dropped,
    // and the new one enters only if this node is already running.
    if (stencil_ && isRunning()) stencil_->onExit();
    stencil_ = stencil;
    if (stencil_ && isRunning()) stencil_->onEnter();
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (!stencil_ || !stencil_->isVisible()) {
        if (inverted_) Node::visit(renderer, parentToWorld);
        return;
    }
    // The stencil needs this node's own transform included, whereas Node::visit is handed the
    // parent's unchanged.
    const AffineTransform world = nodeToParentTransform().then(parentToWorld);
    renderer.beginStencilClip(inverted_, alphaThreshold_);
    stencil_->visit(renderer, world);
    renderer.beginClippedContent();
    Node::visit(renderer, parentToWorld);
    renderer.endStencilClip();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (stencil_) stencil_->onEnterTransitionDidFinish();
}

// Reverse of onEnter: the stencil stops before the node it belongs to.
void ClippingNode::onExit() {
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

} // namespace engine
