/*
 * Draws one scene at a time beneath a design-sized colour layer whose opacity follows the
 * transition's progress, so the switch from one scene to the other falls where the layer is
 * opaque.
 */
#include "engine/nodes/TransitionFade.h"

#include <algorithm>
#include <cmath>

#include "engine/nodes/LayerColor.h"
#include "engine/scene/Director.h"

namespace engine {

TransitionFade* TransitionFade::create(float duration, Scene* incoming, Color3B color) {
    if (!incoming) return nullptr;
    return createWith(new TransitionFade(duration, incoming, color), [](TransitionFade* t) {
        // The constructor makes the overlay and cannot report a failure, so it is checked here.
        return t->initWithScenes() && t->overlay_ != nullptr;
    });
}

TransitionFade::TransitionFade(float duration, Scene* incoming, Color3B color)
    : TransitionScene(duration, incoming), overlay_(LayerColor::create({color.r, color.g, color.b, 0})) {}

TransitionFade::~TransitionFade() = default;

uint8_t TransitionFade::overlayOpacity(float progress) {
    const float p = std::clamp(progress, 0.f, 1.f);
    // Progress 0.25 gives level 0.5 and opacity 128; exactly 0.5 takes the second branch and gives
    // 255, just as visit changes scenes.
    const float level = p < 0.5f ? p * 2 : (1 - p) * 2;
    return uint8_t(std::lround(level * 255));
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    const float p = progress();
    Scene* shown = p < 0.5f && outgoingScene() ? outgoingScene() : incomingScene();
    if (shown) shown->visit(renderer, parentToWorld);
    const Size design = Director::instance().designSize();
    overlay_->setContentSize(design);
    overlay_->setOpacity(overlayOpacity(p));
    overlay_->visit(renderer, parentToWorld);
}

} // namespace engine
