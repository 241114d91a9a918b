/*
 * Draws the lowest layers of a photo into an off-screen canvas early and later decides whether
 * that canvas may still be used. `startCanvas` comes first and lays down the background,
 * `drawFigureBottom` adds to the same canvas, and `take` compares fresh looks of the sprites with
 * the recorded ones. A single changed value makes `take` give null. The count it reports is what
 * `visitFigureRest` needs to draw the remainder.
 */
#include "game/photos/PhotoAhead.h"

#include <algorithm>
#include <typeinfo>

#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"

namespace game {

namespace {
// What `take` reports when the canvas holds the figure's own picture but none of its children.
constexpr size_t kOwnPictureOnly = static_cast<size_t>(-1);
} // namespace

// The exact type is compared, because a subclass could draw something that `lookOf` does not
// record.
bool PhotoAhead::isPlainSprite(const engine::Node* node) {
    return node && typeid(*node) == typeid(engine::Sprite) && node->children().empty();
}

PhotoAhead::SpriteLook PhotoAhead::lookOf(const engine::Sprite& sprite) {
    SpriteLook look;
    look.node = &sprite;
    look.texture = sprite.texture();
    // A texture redrawn in place keeps its address, so the version is what reveals new contents.
    look.contentVersion = sprite.texture() ? sprite.texture()->contentVersion() : 0;
    look.rect = sprite.textureRect();
    look.flipX = sprite.isFlipX();
    look.flipY = sprite.isFlipY();
    look.visible = sprite.isVisible();
    look.opacity = sprite.displayedOpacity();
    look.color = sprite.displayedColor();
    look.transform = sprite.nodeToParentTransform();
    look.blend = sprite.blendFunc();
    look.program = sprite.shaderProgram();
    look.zOrder = sprite.zOrder();
    return look;
}

bool PhotoAhead::startCanvas(int width, int height, engine::Sprite* background) {
    drop();
    if (background && !isPlainSprite(background)) return false;
    canvas_ = engine::RenderTexture::create(width, height);
    if (!canvas_) return false;
    canvas_->beginWithClear(0, 0, 0, 0);
    if (background) {
        background_ = lookOf(*background);
        background->visit(engine::RenderTexture::renderer(), engine::AffineTransform::identity());
    }
    canvas_->end();
    return true;
}

void PhotoAhead::drawFigureBottom(engine::Sprite* figure) {
    // One figure is drawn per canvas. Cascading opacity is ruled out because `visitFigureRest`
    // hides the figure's own picture with opacity 0, which would then hide its remaining children
    // too.
    if (!canvas_ || figure_ || !figure || !figure->isVisible() || figure->isCascadeOpacityEnabled()) return;
    if (!figure->children().empty() && figure->children().front()->zOrder() < 0) return;
    figure_ = figure;
    figureSelf_ = lookOf(*figure);
    const engine::AffineTransform world = figure->nodeToParentTransform().then(engine::AffineTransform::identity());
    engine::Renderer& renderer = engine::RenderTexture::renderer();
    canvas_->begin();
    figure->draw(renderer, world);
    for (engine::Node* child : figure->children()) {
        // Stops instead of skipping: a plain child above a skipped one would end up beneath it
        // once the rest is drawn.
        if (!isPlainSprite(child)) break;
        figureBottom_.push_back(lookOf(*static_cast<engine::Sprite*>(child)));
        child->visit(renderer, world);
    }
    canvas_->end();
}

engine::RenderTexture* PhotoAhead::take(engine::Sprite* background, engine::Sprite* figure, size_t& figureChildrenDrawn) {
    engine::RefPtr<engine::RenderTexture> canvas = std::move(canvas_);
    figureChildrenDrawn = 0;
    bool same = canvas && (background ? isPlainSprite(background) && lookOf(*background) == background_
                                      : background_.node == nullptr);
    if (same && figure_) {
        // Nothing may have come under the figure's own picture, drawn ahead.
        same = figure == figure_ && lookOf(*figure) == figureSelf_ && !figure->isCascadeOpacityEnabled() &&
               figure->children().size() >= figureBottom_.size() &&
               (figure->children().empty() || figure->children().front()->zOrder() >= 0);
        // Child i must still be the sprite recorded at i, so a child inserted among the lowest
        // ones rejects the canvas.
        for (size_t i = 0; same && i < figureBottom_.size(); ++i) {
            const engine::Node* child = figure->children()[i];
            same = child == figureBottom_[i].node && isPlainSprite(child) &&
                   lookOf(*static_cast<const engine::Sprite*>(child)) == figureBottom_[i];
        }
        if (same) figureChildrenDrawn = figureBottom_.size();
        if (same && figureChildrenDrawn == 0) figureChildrenDrawn = kOwnPictureOnly;
    }
    drop();
    if (!same) return nullptr;
    canvas->retain();
    canvas->autorelease(); // handed over as `create` hands a canvas over
    return canvas.get();
}

void PhotoAhead::visitFigureRest(engine::Sprite* figure, size_t childrenDrawn) {
    // With 3, the first three children are left out. With `kOwnPictureOnly` none are, yet the
    // count is above 0, so the figure's own picture still goes to opacity 0.
    const size_t hidden = childrenDrawn == kOwnPictureOnly ? 0 : std::min(childrenDrawn, figure->children().size());
    const std::vector<engine::Node*> bottom(figure->children().begin(), figure->children().begin() + hidden);
    const uint8_t opacity = figure->opacity();
    if (childrenDrawn > 0) figure->setOpacity(0);
    for (engine::Node* child : bottom) child->setVisible(false);
    figure->visit(engine::RenderTexture::renderer(), engine::AffineTransform::identity());
    for (engine::Node* child : bottom) child->setVisible(true);
    figure->setOpacity(opacity);
}

// `figureSelf_` keeps its old value, which is harmless because it is read only while `figure_` is
// set.
void PhotoAhead::drop() {
    canvas_ = nullptr;
    background_ = {};
    figure_ = nullptr;
    figureBottom_.clear();
}

} // namespace game
