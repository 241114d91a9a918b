#pragma once
// A node whose content shows only where its stencil node draws.
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

/// Draws its children (and itself) only inside the pixels its stencil node draws, or only
/// outside them when inverted. The stencil is drawn in this node's space and is not a child;
/// it runs (actions, callbacks) while this node runs. With an alpha threshold below 1 only
/// stencil texels more opaque than the threshold count. Clipping nodes nest.
class ClippingNode : public Node {
public:
    /// A clipping node with `stencil` (retained; may be null and set later).
    static ClippingNode* create(Node* stencil = nullptr);
    ~ClippingNode() override;

    void setStencil(Node* stencil);
    Node* stencil() const { return stencil_.get(); }
    /// Texels with alpha at or below this do not count (1, the default: every drawn pixel counts).
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float alphaThreshold() const { return alphaThreshold_; }
    /// Content shows outside the stencil instead.
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }

    /// Draws the stencil into the stencil buffer, then the content clipped by it. Without a
    /// (visible) stencil nothing shows, or everything when inverted.
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void cleanup() override;

protected:
    ClippingNode() = default;

private:
    RefPtr<Node> stencil_;
    float alphaThreshold_ = 1;
    bool inverted_ = false;
};

} // namespace engine
