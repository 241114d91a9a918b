#pragma once
// A scene change that fades out to a colour and in from it.
#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/scene/TransitionScene.h"

namespace engine {

class LayerColor;

/// Leads from the running scene to `incoming` through `color` over `duration` seconds: in the
/// first half the outgoing scene disappears under a rising colour overlay, in the second half
/// the incoming scene appears from under a falling one. When the time is up the incoming scene
/// becomes the running scene.
class TransitionFade : public TransitionScene {
public:
    /// A fade through `color` (black by default); null when `incoming` is null.
    static TransitionFade* create(float duration, Scene* incoming, Color3B color = colors::black);
    ~TransitionFade() override;

    /// The overlay's opacity at `progress` (0 to 1): rises to 255 at the half, falls to 0.
    static uint8_t overlayOpacity(float progress);

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

protected:
    TransitionFade(float duration, Scene* incoming, Color3B color);

private:
    RefPtr<LayerColor> overlay_;
};

} // namespace engine
