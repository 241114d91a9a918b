/*
 * Sets up how the design area maps onto the screen and where data files are looked up, then offers
 * helpers that fit nodes to what is visible. The helpers keep no state: each reads the director's
 * visible area when called, so a result is not updated if that area changes later. The setup
 * therefore has to run before the first scene is built.
 */
#include "game/app/MultiResolutionSupport.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/device/Device.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/LayerColor.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace game {

void MultiResolutionSupport::setMultiResolutionEnable() {
    engine::Director& director = engine::Director::instance();
    director.setDesignResolution({kDesignWidth, kDesignHeight}, engine::ResolutionPolicy::NoBorder);
    director.setMinimumVisibleSize({kLeastVisibleWidth, 0});
    std::vector<std::string> paths = {"image", "datalist", "fonts", "particles"};
    if (engine::Device::language() == engine::LanguageType::Chinese) paths.emplace_back("zh-cn/");
    engine::FileUtils::instance().setSearchPaths(paths);
}

engine::Rect MultiResolutionSupport::designVisibleRect() {
    const engine::Rect visible = engine::Director::instance().visibleRect();
    const engine::Rect design{0, 0, kDesignWidth, kDesignHeight};
    const float minX = std::max(visible.minX(), design.minX()), maxX = std::min(visible.maxX(), design.maxX());
    const float minY = std::max(visible.minY(), design.minY()), maxY = std::min(visible.maxY(), design.maxY());
    // Without overlap the differences turn negative; clamping gives an empty rectangle instead of
    // an inverted one.
    return {minX, minY, std::max(maxX - minX, 0.0f), std::max(maxY - minY, 0.0f)};
}

void MultiResolutionSupport::coverVisibleArea(engine::Node* picture) {
    if (!picture) return;
    const engine::Size size = picture->contentSize();
    if (size.width <= 0 || size.height <= 0) return;
    const engine::Size visible = engine::Director::instance().visibleSize();
    // The larger ratio wins, so no gap remains and the excess is cropped: 1000x500 over a visible
    // 1200x800 gives max(1, 1.2, 1.6) = 1.6. Pictures never shrink.
    picture->setScale(std::max({1.0f, visible.width / size.width, visible.height / size.height}));
}

void MultiResolutionSupport::veilVisibleArea(engine::LayerColor* veil) {
    if (!veil) return;
    const engine::Rect visible = engine::Director::instance().visibleRect();
    // The union keeps the fill from getting smaller than the veil's own content.
    veil->setFillRect(visible.unionWith({engine::Vec2{}, veil->contentSize()}));
}

void MultiResolutionSupport::fitToVisibleArea(engine::Node* body, const engine::Node* standOut) {
    if (!body) return;
    const engine::Size size = body->contentSize();
    if (size.width <= 0 || size.height <= 0) return;
    // Half the room the pop-up needs round the body's centre, in the body's own points.
    float halfWidth = size.width / 2, halfHeight = size.height / 2;
    if (standOut) {
        const engine::Rect box = standOut->boundingBox();
        // The farther side counts for both: in a body 400 wide, a box reaching x = 450 needs |450
        // - 200| = 250.
        halfWidth = std::max({halfWidth, std::abs(box.maxX() - size.width / 2), std::abs(box.minX() - size.width / 2)});
        halfHeight =
            std::max({halfHeight, std::abs(box.maxY() - size.height / 2), std::abs(box.minY() - size.height / 2)});
    }
    const engine::Size visible = engine::Director::instance().visibleSize();
    const float scale = std::min({1.0f, (visible.width / 2 - kPopupMargin) / halfWidth,
                                  (visible.height / 2 - kPopupMargin) / halfHeight});
    // A margin wider than half the visible area would make the scale negative; the floor keeps it
    // positive.
    body->setScale(std::max(scale, 0.1f));
}

} // namespace game
