// The hair: a clip per style filled with a finished colour picture, or with the skin's natural
// colour under free spray strokes; a second clip for styles with a top part; the whole-hair dye.
#include <cstdio>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "game/audio/VXAudio.h"
#include "game/model/ModelSprite.h"
#include "game/play/ColorSprite.h"

namespace game {

using engine::AffineTransform;
using engine::BlendFunc;
using engine::Rect;
using engine::Size;
using engine::Sprite;
using engine::Vec2;

namespace {

// The source is weighted by the alpha already in the target, so whatever is drawn after the clip
// shows only where the clip has been drawn. The target's alpha stays the clip's own: with spray
// alpha 0.5 over clip alpha 0.8 it is 0.5 * 0.8 + 0.8 * 0.5 = 0.8.
constexpr BlendFunc kOverDestination{0x0304, 0x0303}; // destination alpha, one minus source alpha
// On the 0 to 255 scale; the test is strictly greater, so faint edges of the hair do not count as
// a hit.
constexpr uint8_t kProbeAlphaThreshold = 50;
constexpr int kHairCanvasWidth = 768, kHairCanvasHeight = 1152; // the design size
constexpr engine::Color4B kTransparent{0, 0, 0, 0};

// The pattern must take exactly one int. A result longer than 95 characters is cut short, which
// would name a different picture.
std::string format(const char* pattern, int value) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// The position is in the clip's own space, where the layer's origin is the lower left corner.
// Passing the clip as both arguments makes it fill its layer exactly.
void centreOn(Sprite* sprite, const Sprite* clip) {
    sprite->setPosition(clip->contentSize().width / 2, clip->contentSize().height / 2);
}

// Shows `layer`'s picture on `sprite` the right way up, blended as premultiplied paint.
void showCanvasOn(Sprite* sprite, const ModelCanvas& layer) {
    if (!layer) return;
    sprite->setTexture(layer.texture->texture());
    // Layers differ in size from style to style, so the rectangle has to follow the new texture.
    sprite->setTextureRect(Rect{Vec2{}, layer.size()});
    sprite->setFlipY(true);
    // composeHair leaves colours already multiplied by the clip's alpha; ordinary blending would
    // multiply them again and darken the soft edges.
    sprite->setBlendFunc(BlendFunc::premultiplied());
}

} // namespace

// --- Styles --------------------------------------------------------------------------------

int ModelSprite::getDefaultHairIdx() const {
    switch (skin_) {
    case ModelSkinLight: return 3;
    case ModelSkinMedium: return 1;
    case ModelSkinDark: return 2;
    default: return 0;
    }
}

// An index below 1 means that no style was chosen, and the skin decides.
int ModelSprite::getCurrentHairTypeIdx() const { return hairTypeIdx_ >= 1 ? hairTypeIdx_ : getDefaultHairIdx(); }

// A style listed here needs its own "_top" clip and highlight pictures, which updateHairTop loads
// by number.
bool ModelSprite::isExistHairTop(int style) {
    switch (style) {
    case 1: case 2: case 3: case 6: case 7: case 9: return true;
    default: return false;
    }
}

// Styles count from 1 and the table from 0, so style 4 takes entry 3, {383, 804}. A new style
// needs an entry here and a wider range check below.
Vec2 ModelSprite::getHairPosition(bool useDefault) const {
    const int style = useDefault || hairTypeIdx_ < 1 ? getDefaultHairIdx() : hairTypeIdx_;
    static constexpr Vec2 kPositions[10] = {{385, 789}, {387, 528}, {384, 530}, {383, 804}, {392, 840},
                                            {382.5f, 557}, {377.5f, 550}, {383, 748}, {447, 522}, {428.5f, 613}};
    if (style < 1 || style > 10) return {0, 0};
    return kPositions[style - 1];
}

// The highlight lies one step above its hair, as 170 and 171 for style 4. Style 5 uses 300 and
// 301, the same places as a top part, which works because style 5 has none.
int ModelSprite::getHairZ(int style, bool highlight) {
    const int z = style == 2 ? 7 : style == 4 ? 170 : style == 5 ? 300 : 1;
    return highlight ? z + 1 : z;
}

// Both 0 and negative indices give the natural colour, which depends on the skin; from 1 up the
// finished colour is the same for every skin.
std::string ModelSprite::hairColourPicture() const {
    if (hairColourIdx_ < 1) return format("mods_hair_color_0_%d.jpg", skin_);
    return format("mods_hair_color_%d.jpg", hairColourIdx_);
}

// The blend is what confines the picture to the clip; a colour sprite made without it would cover
// the whole layer.
Sprite* ModelSprite::makeHairColourSprite(const std::string& picture) {
    Sprite* colour = Sprite::create(picture);
    if (colour) colour->setBlendFunc(kOverDestination);
    return colour;
}

// Only the height is stretched: a picture 300 high on a clip 600 high gets a scale of 2. The width
// stays as drawn. The scale comes from the content sizes, so fitting again after a change of
// picture or clip replaces the old scale.
void ModelSprite::fitHairColour(Sprite* colour, Sprite* clip) {
    if (!colour || !clip || colour->contentSize().height <= 0) return;
    colour->setScaleX(1);
    colour->setScaleY(clip->contentSize().height / colour->contentSize().height);
    centreOn(colour, clip);
}

// The top part takes its position from hairSprite_, so it is built second, and not at all when the
// lower hair has no clip.
void ModelSprite::updateHair() {
    if (updateHairBelowTop()) updateHairTop(getCurrentHairTypeIdx());
}

// Drops the old clip and layer first. If the new clip cannot be loaded it returns false with both
// empty, and composeHair then draws nothing.
bool ModelSprite::updateHairBelowTop() {
    hairClip_.reset();
    hairBaseColour_.reset();
    hairLayer_ = ModelCanvas{};
    const int style = getCurrentHairTypeIdx();

    Sprite* clip = Sprite::create(format("mods_hair_tp_clip_%d.png", style));
    if (!clip) return false;
    centreOn(clip, clip);
    hairClip_ = clip;

    // The node is made once and reused; the depth, place and picture below are set on every call
    // because they change with the style.
    if (!hairHighlight_) {
        hairHighlight_ = Sprite::create();
        addChild(hairHighlight_, getHairZ(style, true));
    }
    hairHighlight_->setZOrder(getHairZ(style, true));
    hairHighlight_->setPosition(getHairPosition(false));
    hairHighlight_->setTexture(format("mods_hair_tp_hl_%d.png", style));

    // This is the ground under the spray, so it follows the skin alone and ignores any finished
    // colour.
    hairBaseColour_ = makeHairColourSprite(format("mods_hair_color_0_%d.jpg", skin_));
    fitHairColour(hairBaseColour_, clip);

    // The spray canvas covers the screen and is kept when the style changes, so earlier strokes
    // reappear on the new hair. The layer is cut to the clip and has to be made anew.
    if (!hairCanvas_) hairCanvas_ = makeCanvas(kHairCanvasWidth, kHairCanvasHeight, kTransparent);
    hairLayer_ = makeCanvas(int(clip->contentSize().width), int(clip->contentSize().height), kTransparent);

    if (!hairColourPicture_) hairColourPicture_ = makeHairColourSprite(hairColourPicture());
    else hairColourPicture_->setTexture(hairColourPicture());
    fitHairColour(hairColourPicture_, clip);

    if (!hairSprite_) {
        hairSprite_ = Sprite::create();
        hairPainted_ = false;
        addChild(hairSprite_, getHairZ(style, false));
    }
    hairSprite_->setZOrder(getHairZ(style, false));
    hairSprite_->setPosition(getHairPosition(false));
    showCanvasOn(hairSprite_, hairLayer_);

    // Comes last: composeHair asks hairSprite_ where it is on the screen, so its position and size
    // must already be set.
    updateHairRender();
    return true;
}

void ModelSprite::updateHairType(int style) {
    if (style == hairTypeIdx_) return;
    hairTypeIdx_ = style;
    // Until all the pieces exist there is nothing to swap, so the hair is built in full, without
    // the change effect or her delight.
    if (!hairClip_ || !hairSprite_ || !hairHighlight_) {
        updateHair();
        return;
    }
    const int s = getCurrentHairTypeIdx();
    const bool useDefault = style < 1;
    hairClip_->setTexture(format("mods_hair_tp_clip_%d.png", s));
    hairHighlight_->setTexture(format("mods_hair_tp_hl_%d.png", s));
    hairHighlight_->setZOrder(getHairZ(s, true));
    hairHighlight_->setPosition(getHairPosition(useDefault));

    // Read after the clip has its new picture, since the layer and both colour pictures are sized
    // from it.
    const Size clipSize = hairClip_->contentSize();
    hairLayer_ = makeCanvas(int(clipSize.width), int(clipSize.height), kTransparent);
    centreOn(hairClip_, hairClip_);
    fitHairColour(hairBaseColour_, hairClip_);
    fitHairColour(hairColourPicture_, hairClip_);

    showCanvasOn(hairSprite_, hairLayer_);
    hairSprite_->setPosition(hairHighlight_->position());
    hairSprite_->setZOrder(getHairZ(s, false));
    updateHairRender();
    // Must follow the move of hairSprite_, whose position the top part copies.
    updateHairTop(s);
    // Going back to the skin's default style (below 1) happens quietly.
    if (hairTypeIdx_ >= 1) {
        addChangeEffect(hairSprite_->position(), 1.2f, 1000, false);
        react();
    }
}

// Builds the top part for styles that have one and removes it for the rest. The node pointers are
// cleared after removal, because later calls test them to decide whether to create, draw or probe.
void ModelSprite::updateHairTop(int style) {
    if (!isExistHairTop(style) || !hairSprite_) {
        hairTopClip_.reset();
        hairTopLayer_ = ModelCanvas{};
        if (hairTopSprite_) hairTopSprite_->removeFromParent();
        if (hairTopHighlight_) hairTopHighlight_->removeFromParent();
        hairTopSprite_ = nullptr;
        hairTopHighlight_ = nullptr;
        return;
    }
    hairTopClip_.reset();
    hairTopLayer_ = ModelCanvas{};
    Sprite* clip = Sprite::create(format("mods_hair_tp_clip_%d_top.png", style));
    if (!clip) return;
    centreOn(clip, clip);
    hairTopClip_ = clip;

    if (!hairTopHighlight_) {
        hairTopHighlight_ = Sprite::create();
        // The top part sits at 300 with its highlight at 301, above the lower hair of every style
        // that has one.
        addChild(hairTopHighlight_, 301);
    }
    hairTopHighlight_->setTexture(format("mods_hair_tp_hl_%d_top.png", style));
    hairTopHighlight_->setPosition(hairSprite_->position());

    hairTopLayer_ = makeCanvas(int(clip->contentSize().width), int(clip->contentSize().height), kTransparent);
    if (!hairTopSprite_) {
        hairTopSprite_ = Sprite::create();
        addChild(hairTopSprite_, 300);
    }
    showCanvasOn(hairTopSprite_, hairTopLayer_);
    hairTopSprite_->setPosition(hairSprite_->position());
    updateHairTopRender();
}

// --- Composition ---------------------------------------------------------------------------

void ModelSprite::composeHair(ModelCanvas& layer, Sprite* clip, Sprite* shown) {
    // The checks come before the layer is opened, so each begin is matched by the end at the
    // bottom.
    if (!layer || !clip || !shown) return;
    auto& renderer = canvasRenderer();
    layer.texture->beginWithClear(0, 0, 0, 0);
    // The clip goes first, because its alpha is what the later colours are blended against. Drawn
    // after them, it would not confine them.
    clip->visit(renderer, AffineTransform::identity());
    if (hairDyeShown_) {
        if (hairBaseColour_) hairBaseColour_->visit(renderer, AffineTransform::identity());
        if (Sprite* spray = hairCanvas_.view()) {
            // Each screen point of the spray canvas lands on the same screen point of the hair.
            const Vec2 lowerLeft = shown->convertToWorldSpace(Vec2{0, 0});
            // With the hair's lower left corner at (100, 300), the canvas centre goes to (384 -
            // 100, 576 - 300) = (284, 276), so canvas point (100, 300) lands on the layer's
            // origin. The top part passes its own sprite and gets its own offset.
            spray->setPosition(Vec2{kHairCanvasWidth / 2.0f, kHairCanvasHeight / 2.0f} - lowerLeft);
            spray->setBlendFunc(kOverDestination);
            spray->visit(renderer, AffineTransform::identity());
        }
    } else if (hairColourPicture_) {
        hairColourPicture_->visit(renderer, AffineTransform::identity());
    }
    layer.texture->end();
}

void ModelSprite::updateHairRender() { composeHair(hairLayer_, hairClip_, hairSprite_); }

void ModelSprite::updateHairTopRender() {
    if (!hairTopClip_ || !hairTopSprite_) return;
    composeHair(hairTopLayer_, hairTopClip_, hairTopSprite_);
}

// Without force the request is only a wish: showing the spray needs at least one recorded stroke,
// and hiding it is refused while the colour index is negative. An index of 0 lets it hide and
// shows the natural colour.
void ModelSprite::switchHairDye(bool show, bool force) {
    if (show == hairDyeShown_) return;
    if (!force) show = show ? hairPainted_ : hairColourIdx_ < 0;
    hairDyeShown_ = show;
    updateHairRender();
    updateHairTopRender();
}

// --- Spray ---------------------------------------------------------------------------------

void ModelSprite::recordHairBrush(Vec2 prev, Vec2 cur) {
    // Moves of one unit or less are dropped, so a finger at rest adds no paint.
    if (prev.distance(cur) <= 1) return;
    if (!hairSprite_ || !hairClip_ || !hairCanvas_ || !stamp_) return;
    // Both ends must lie in the clip's rectangle on the screen. This is a box test, so strokes
    // beside the hair but inside the box are recorded too, and the clip hides them when the layer
    // is composed.
    const Rect rect{hairSprite_->convertToWorldSpace(Vec2{0, 0}), hairClip_->contentSize()};
    if (!rect.contains(prev) || !rect.contains(cur)) return;
    hairPainted_ = true;
    stampSegment(hairCanvas_, prev, cur, Vec2{0, 0}, true);
    // The lower hair and the top part share one spray canvas, so both are composed again after a
    // stroke.
    updateHairRender();
    updateHairTopRender();
    // Called only for strokes that were recorded; it stops the bob and puts off her delight until
    // the strokes pause.
    noteStroke();
}

// Returns whether the pen is to be mirrored. It turns only when moving towards an edge and within
// 66.5 of it: on a screen 768 wide starting at 0, at x 701.5 or more going right, or 66.5 or less
// going left. In between, the last state holds, so the pen does not flicker.
bool ModelSprite::changeHairBrushPen(Vec2 prev, Vec2 cur) {
    auto& director = engine::Director::instance();
    const float right = director.visibleOrigin().x + director.visibleSize().width - 66.5f;
    const float left = director.visibleOrigin().x + 66.5f;
    if (prev.x < cur.x && cur.x >= right) {
        if (!penMirrored_ && pen_) {
            penMirrored_ = true;
            pen_->setFlipX(true);
            pen_->setRotation(35);
            if (penParticle_) {
                penParticle_->setAngle(180);
                penParticle_->setPosition(pen_->contentSize().width / 2 + 9, pen_->boundingBox().size.height - 102);
            }
        }
        return true;
    }
    if (prev.x > cur.x && cur.x <= left) {
        if (penMirrored_ && pen_) {
            penMirrored_ = false;
            pen_->setFlipX(false);
            pen_->setRotation(-35);
            if (penParticle_) {
                penParticle_->setAngle(0);
                penParticle_->setPosition(pen_->contentSize().width / 2 - 9, pen_->boundingBox().size.height - 102);
            }
        }
        return false;
    }
    return penMirrored_;
}

// --- Whole-hair dye ------------------------------------------------------------------------

bool ModelSprite::probeOpaque(engine::Node* node, const AffineTransform& parentToWorld, Vec2 world) {
    // Draws the node into a canvas of one pixel and reads its alpha, so the test follows the
    // visible shape and not the bounding box. Each call draws and reads back, which costs more
    // than a rectangle test.
    if (!node || !probeCanvas_) return false;
    // Shift the drawing so that the tested point falls on the probe's single pixel.
    const AffineTransform shift = AffineTransform::translation(0.5f - world.x, 0.5f - world.y);
    probeCanvas_.texture->beginWithClear(0, 0, 0, 0);
    // The shift is applied after the node's own transform: for the point (200, 300) it is (-199.5,
    // -299.5), which puts that point at (0.5, 0.5), the middle of the pixel.
    node->visit(canvasRenderer(), parentToWorld.then(shift));
    probeCanvas_.texture->end();
    const engine::Image pixel = probeCanvas_.pixels();
    return !pixel.empty() && pixel.pixel(0, 0).a > kProbeAlphaThreshold;
}

bool ModelSprite::probeHair(Vec2 screenPoint) {
    // The hair sprites are children of the model, so its world transform is their parent
    // transform.
    const AffineTransform modelToWorld = nodeToWorldTransform();
    if (probeOpaque(hairSprite_, modelToWorld, screenPoint)) return true;
    return hairTopSprite_ && probeOpaque(hairTopSprite_, modelToWorld, screenPoint);
}

// Takes a point in the model's own space and draws the whole model with its children, so any
// opaque part of her counts, not the hair alone. probeHair is the test for the hair sprites.
bool ModelSprite::isInHairByPoint(Vec2 point) {
    const Vec2 inParent = nodeToParentTransform().apply(point);
    return probeOpaque(this, AffineTransform::identity(), inParent);
}

void ModelSprite::createHairChangeColorEffect() {
    // One effect at a time; updateHairFinishedColor lets go of it, after which another can be
    // made.
    if (hairChangeEffect_ || !hairSprite_) return;
    engine::ParticleSystem* effect = engine::ParticleSystem::create("hairWillChange.plist");
    if (!effect) return;
    effect->setAutoRemoveOnFinish(true);
    effect->setPosition(hairSprite_->position() + Vec2{0, 50});
    addChild(effect, 1000);
    hairChangeEffect_ = effect;
}

void ModelSprite::setHairBlinking(bool blinking) {
    for (Sprite* sprite : {hairSprite_, hairHighlight_, hairTopSprite_, hairTopHighlight_}) {
        if (!sprite) continue;
        // Stops an earlier blink before starting another, so that two tints do not run on one
        // sprite. It ends any other action on these sprites as well.
        sprite->stopAllActions();
        if (blinking) {
            sprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::TintTo::create(0.5f, 150, 150, 150), engine::TintTo::create(0.5f, 255, 255, 255))));
        } else {
            // A blink may be stopped halfway through its tint, so the full colour has to be put
            // back.
            sprite->setColor(engine::colors::white);
        }
    }
}

void ModelSprite::enterHair(Vec2 point) {
    const bool over = probeHair(point);
    if (over) createEffect(convertToNodeSpace(point), {41, 19});
    // The sparkle above comes with every call over the hair, but the blinking and the sound only
    // on entering or leaving. Without this return each move would restart the tint.
    if (over == hairTipRunning_) return;
    hairTipRunning_ = over;
    setHairBlinking(over);
    if (over) playSound("Common:dyeHair");
}

void ModelSprite::clearHairTipAction() {
    hairTipRunning_ = false;
    setHairBlinking(false);
}

bool ModelSprite::hairSelEnd(Vec2 point) {
    // A miss changes nothing: the pending colour stays pending and the caller gets false.
    if (!probeHair(point)) return false;
    const Rect box = hairSprite_->boundingBox();
    const int style = getCurrentHairTypeIdx();
    // The pen runs down one side of the hair: for a box 400 wide, 300 from its left edge for
    // styles 2, 5 and 9, and 100 for the others.
    const float x = box.size.width * (style == 2 || style == 5 || style == 9 ? 0.75f : 0.25f);
    // The index changes now, but the picture on the hair follows only when updateHairFinishedColor
    // runs.
    hairColourIdx_ = pendingHairColourIdx_;
    if (!pen_) return true;
    createPenEffect(21, true);
    if (!pen_->parent()) addChild(pen_, 801);
    // Also cancels a dye run still under way, together with its pending colour change.
    pen_->stopAllActions();
    pen_->setPosition(box.origin + Vec2{x, box.size.height});
    pen_->setOpacity(0);
    using namespace engine;
    // The colour changes 0.9 s in (0.2 fade in, then 0.7 of the stroke), while the pen is still
    // moving down. The pen fades over the remaining 0.8 s, so the fade and the 1.5 s move end
    // together.
    pen_->runAction(Sequence::create(
        FadeIn::create(0.2f),
        Spawn::create(EaseSineOut::create(MoveTo::create(1.5f, box.origin + Vec2{x, box.size.height / 7})),
                      Sequence::create(DelayTime::create(0.7f), CallFunc::create([this] { updateHairFinishedColor(); }),
                                       FadeOut::create(0.8f)))));
    return true;
}

void ModelSprite::updateHairFinishedColor() {
    // Makes composeHair take the finished picture instead of the spray. The strokes stay on their
    // canvas and can be shown again through switchHairDye.
    hairDyeShown_ = false;
    if (hairColourPicture_) {
        hairColourPicture_->setTexture(hairColourPicture());
        fitHairColour(hairColourPicture_, hairClip_);
    }
    updateHairRender();
    updateHairTopRender();
    if (engine::ParticleSystem* burst = engine::ParticleSystem::create("changeHairColor.plist")) {
        burst->setAutoRemoveOnFinish(true);
        burst->setPosition(contentSize().width / 2, 777);
        addChild(burst, 1000);
    }
    playSound("Common:dyeHairFinished");
    react();
    if (hairChangeEffect_) {
        hairChangeEffect_->setGravity({0, -80});
        hairChangeEffect_->setStartSize(2);
        hairChangeEffect_->setSpeed(60);
        // A limited duration ends the emission, and the auto-remove set at creation then takes the
        // node away. Releasing the reference below only frees the slot for the next effect.
        hairChangeEffect_->setDuration(1);
        hairChangeEffect_->setLife(1);
        hairChangeEffect_->setLifeVar(0);
        hairChangeEffect_->stopAllActions();
        hairChangeEffect_.reset();
    }
}

// Applies the pending colour at once, without the pen's run; the blinking is cleared first so that
// the new colour is not seen tinted.
void ModelSprite::autoUpdateHairFinishedColor() {
    hairColourIdx_ = pendingHairColourIdx_;
    clearHairTipAction();
    updateHairFinishedColor();
}

// Index 0 selects the skin's natural colour. The choice between spray and picture is left alone,
// so while the spray is shown the hair looks the same until it is switched off.
void ModelSprite::clearHairFinishedColor() {
    if (hairColourIdx_ == 0) return;
    hairColourIdx_ = 0;
    if (hairColourPicture_) {
        hairColourPicture_->setTexture(hairColourPicture());
        fitHairColour(hairColourPicture_, hairClip_);
    }
    updateHairRender();
    updateHairTopRender();
}

} // namespace game
