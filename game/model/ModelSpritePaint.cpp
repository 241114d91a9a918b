// The six brushed make-up areas: clip, canvas and layer of each, the strokes, the pens and the
// sparkles that go with them.
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "game/audio/VXAudio.h"
#include "game/model/ModelSprite.h"
#include "game/play/ColorSprite.h"

namespace game {

using engine::AffineTransform;
using engine::BlendFunc;
using engine::Color3B;
using engine::Color4B;
using engine::ParticleSystem;
using engine::Rect;
using engine::Size;
using engine::Sprite;
using engine::Vec2;

namespace {

// GL blend factors.
constexpr unsigned kZero = 0, kOneMinusSrcAlpha = 0x0303, kDstAlpha = 0x0304;
// The layer's alpha scales the incoming paint, and the paint's alpha scales down what is already
// there. Where the layer has alpha 0 nothing is added and nothing remains to show; where it has
// alpha 0.5, opaque paint leaves half of its own colour and none of the old one.
constexpr BlendFunc kOverDestination{kDstAlpha, kOneMinusSrcAlpha}; // paint where the layer is opaque
// The zero factor discards the colour already in the layer, so only its alpha matters. Whatever
// gives the shape must therefore be drawn first and cannot contribute a tone of its own.
constexpr BlendFunc kMaskedByDestination{kDstAlpha, kZero};          // paint cut to the layer's alpha
// The stamp's own colour is ignored. A stamp of alpha 0.25 leaves 0.75 of both colour and alpha,
// and a second one on the same spot leaves 0.5625, so overlapping stamps erase gradually.
constexpr BlendFunc kErase{kZero, kOneMinusSrcAlpha};                // takes the stamp's alpha away
constexpr Color4B kTransparent{0, 0, 0, 0};

// The foundation's coverage is softened by a box blur this wide (in points), so that a wipe ends
// in a feathered edge; taps are drawn additively at a fifth of their strength each.
constexpr float kFoundationFeatherStep = 5;
// An odd count keeps the taps symmetric about the pixel: offsets -2 to 2 times the step, or -10 to
// 10 points. It should also divide 255 evenly, because drawBlurred truncates 255 / taps: 5 taps of
// 51 add up to 255 again, whereas 4 taps of 63 would reach only 252 and dim the result.
constexpr int kFoundationFeatherTaps = 5;

// Brushed rouge is softened the same way, twice over (a blur close to a round bell, where one box
// would leave a square), so that any scribble over a cheek melts into a round blush rather than
// showing the band or the box of the strokes.
constexpr float kRougeFeatherStep = 6;
constexpr int kRougeFeatherTaps = 5;
// One pass here means a blur across followed by a blur down. Changing the number also means
// changing the scratch canvases and the redrawn areas in featherRouge, which a static_assert there
// enforces.
constexpr int kRougeFeatherPasses = 2;

// Multiplies what the canvas holds by the picture's alpha: the paint's colour, cut to a shape.
constexpr BlendFunc kMaskByPicture{kZero, 0x0302 /* SRC_ALPHA */};

// Where the foundation veil sits: how opaque it is over the skin, and the tint per skin that
// turns the white face shape into an even tone a little brighter than that skin's own.
constexpr uint8_t kFoundationVeilOpacity = 235;
// Indexed by skin_, which must first be brought into 0 to 2, as featherFoundation does.
constexpr Color3B kFoundationTint[3] = {{255, 246, 240}, {250, 208, 178}, {206, 144, 112}};

// The pattern must hold exactly one integer conversion. A result longer than 95 characters is cut,
// not overrun.
std::string format(const char* pattern, int value) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// The clip is placed at half its own size so that, visited with the identity transform, it fills a
// canvas of the same size from the corner. Returns null when the picture cannot be loaded, so
// callers test the result.
Sprite* makeClip(const std::string& picture) {
    Sprite* clip = Sprite::create(picture);
    if (!clip) return nullptr;
    clip->setPosition(clip->contentSize().width / 2, clip->contentSize().height / 2);
    return clip;
}

// The position is worked out again because the new picture may differ in size from the old one.
void setClipPicture(Sprite* clip, const std::string& picture) {
    clip->setTexture(picture);
    clip->setPosition(clip->contentSize().width / 2, clip->contentSize().height / 2);
}

} // namespace

// --- Building the areas --------------------------------------------------------------------

void ModelSprite::buildBrushArea(engine::RefPtr<Sprite>& clip, const std::string& clipName, ModelCanvas& layer,
                                 ModelCanvas& canvas, Vec2 position, int z, Color4B canvasColor) {
    // The clip picture is replaced on each call, but the layer and the canvas are made only once,
    // so changing the brush keeps the strokes already painted. Both keep the size of the clip that
    // was current when they were made, and canvasColor counts only on that first call.
    if (!clip) clip = Sprite::create();
    setClipPicture(clip, clipName);
    const int w = int(clip->contentSize().width), h = int(clip->contentSize().height);
    if (!layer) {
        layer = makeCanvas(w, h, kTransparent);
        showLayer(layer, position, z);
    }
    if (!canvas) {
        canvas = makeCanvas(w, h, canvasColor);
        // The starting colour does not count as paint. The flag is raised later by
        // recordAreaStroke, for the areas that ask for it.
        canvas.painted = false;
    }
}

void ModelSprite::refreshEyebrowClip(int brushIdx) {
    // The switch comes before the early return, so choosing the same brush again still brings the
    // brushed view back in place of the finished picture, while clip and paint stay as they are.
    switchEyebrowRender(true, true);
    if (brushIdx == eyebrowBrushIdx_) return;
    eyebrowBrushIdx_ = brushIdx;
    // Type 17 gives the brow colour of the current skin, so a new canvas starts as a fully
    // coloured brow that strokes then recolour.
    buildBrushArea(eyebrowClip_, format("mods_eb_clip_%d.png", brushIdx), eyebrowLayer_, eyebrowCanvas_, {379, 762}, 60,
                   getInitColorByType(17));
    refreshEyebrowRender();
    if (!eyebrowLight_) {
        eyebrowLight_ = Sprite::create();
        eyebrowLight_->setPosition(379, 762);
        // The switch above ran while this sprite did not exist yet, so it has to take over the
        // current state here. Its order of 61 puts it just over the brow layer at 60.
        eyebrowLight_->setVisible(eyebrowRenderShown_);
        addChild(eyebrowLight_, 61);
    }
    eyebrowLight_->setTexture(format("mods_eb_light_%d.png", brushIdx));
}

void ModelSprite::refreshEyelashClip(int brushIdx) {
    switchEyelashRender(true, true);
    if (brushIdx == eyelashBrushIdx_) return;
    eyelashBrushIdx_ = brushIdx;
    // Lashes start from type 14, which is opaque black for a valid skin, so the clip shows as dark
    // lashes before any stroke.
    buildBrushArea(eyelashClip_, format("mods_el_clip_%d.png", brushIdx), eyelashLayer_, eyelashCanvas_,
                   {379.5f, 703}, 50, getInitColorByType(14));
    refreshEyelashRender();
}

void ModelSprite::refreshEyeshadowClip(int brushIdx) {
    switchEyeshadowRender(true, true);
    if (brushIdx == eyeshadowBrushIdx_) return;
    eyeshadowBrushIdx_ = brushIdx;
    // Unlike brows and lashes, the eyeshadow starts from a transparent canvas. Since it is
    // composed masked, the layer stays empty until something is painted.
    buildBrushArea(eyeshadowClip_, format("mods_es_clip_%d.png", brushIdx), eyeshadowLayer_, eyeshadowCanvas_,
                   {379, 705}, 35, kTransparent);
    refreshEyeshadowRender();
}

void ModelSprite::refreshRougeClip(int) {
    switchRougeRender(true, true);
    // There is a single rouge clip, so the brush index is ignored and an existing clip means the
    // area is already built.
    if (rougeClip_) return;
    buildBrushArea(rougeClip_, "mods_rouge_clip.png", rougeLayer_, rougeCanvas_, {380, 641}, 30, kTransparent);
    refreshRougeRender();
}

void ModelSprite::refreshLipglossClip(int) {
    switchLipglossRender(true, true);
    if (lipClip_) return;
    // The three lip sprites stack by order: colour at 10, the fixed top picture at 11, the sparkle
    // at 12.
    buildBrushArea(lipClip_, "mods_lg_clip.png", lipLayer_, lipCanvas_, {380, 569}, 10, getInitColorByType(20));
    if (!lipTop_) {
        lipTop_ = Sprite::create("mods_lg_top_0.png");
        if (lipTop_) {
            lipTop_->setPosition(380, 569);
            lipTop_->setVisible(lipRenderShown_);
            addChild(lipTop_, 11);
        }
    }
    if (!lipHighlightLayer_) {
        // The sparkle has a layer and a canvas of its own, sized like the lip layer, so that one
        // stroke can be stamped at the same coordinates into both canvases.
        const Size size = lipLayer_.size();
        lipHighlightLayer_ = makeCanvas(int(size.width), int(size.height), kTransparent);
        showLayer(lipHighlightLayer_, {380, 569}, 12);
        lipHighlightCanvas_ = makeCanvas(int(size.width), int(size.height), kTransparent);
    }
    if (!lipStar_) lipStar_ = makeClip("mods_lg_star.png");
    refreshLipglossRender();
}

void ModelSprite::refreshFoundation() {
    if (!foundationClip_) foundationClip_ = Sprite::create();
    setClipPicture(foundationClip_, format("mods_fendi_%d.png", 0));
    const int w = int(foundationClip_->contentSize().width), h = int(foundationClip_->contentSize().height);
    if (!foundationLayer_) {
        foundationLayer_ = makeCanvas(w, h, kTransparent);
        // The opacity is set on the layer's view, not on the paint, so the finished veil is dimmed
        // as a whole to 235/255, about 92 percent, however many wipes overlap.
        if (foundationLayer_.view()) foundationLayer_.view()->setOpacity(kFoundationVeilOpacity);
        showLayer(foundationLayer_, {381, 708}, 9);
    }
    // Each call drops earlier wipes: a canvas that already exists is cleared instead of being kept
    // as in the other areas. The clearing touches every pixel, which is why the full refresh
    // follows.
    if (!foundationCanvas_) foundationCanvas_ = makeCanvas(w, h, kTransparent);
    else clearCanvas(foundationCanvas_, kTransparent);
    refreshFoundationRender();
}

// --- Composition ---------------------------------------------------------------------------

void ModelSprite::composeOverClip(ModelCanvas& layer, Sprite* clip, ModelCanvas& canvas, bool masked) {
    // The layer is rebuilt from clip and canvas every time and the canvas itself is left
    // unchanged, so composing can be repeated at will. With masked false the clip's own picture
    // shows wherever the paint is thin; with masked true the clip gives only its shape.
    if (!layer || !clip || !canvas) return;
    Sprite* paint = canvas.view();
    const Size clipSize = clip->contentSize();
    paint->setPosition(clipSize.width / 2, clipSize.height / 2);
    paint->setBlendFunc(masked ? kMaskedByDestination : kOverDestination);
    auto& renderer = canvasRenderer();
    layer.texture->beginWithClear(0, 0, 0, 0);
    // The clip must be drawn before the paint, because both paint blends read the alpha the clip
    // leaves in the layer. In the reverse order the paint would meet an empty layer and vanish.
    clip->visit(renderer, AffineTransform::identity());
    paint->visit(renderer, AffineTransform::identity());
    layer.texture->end();
}

void ModelSprite::refreshLipglossRender() { composeOverClip(lipLayer_, lipClip_, lipCanvas_, false); }
void ModelSprite::refreshEyelashRender() { composeOverClip(eyelashLayer_, eyelashClip_, eyelashCanvas_, false); }
void ModelSprite::refreshEyebrowRender() { composeOverClip(eyebrowLayer_, eyebrowClip_, eyebrowCanvas_, false); }
// The rouge paint is blurred (across into a canvas, down into a second, across again into a third
// and down into the layer) and then cut to the cheeks' soft round shape, so the blush fades out
// evenly towards its rim.
void ModelSprite::refreshRougeRender() { featherRouge(nullptr); }

// A stroke changes the paint inside its stamps only, and each pass of the blur spreads a change by
// its reach along its direction alone. Every pass keeps its result in a canvas of its own, so each
// is redrawn only where its result can change: the pass across where the stamps are, grown by the
// reach sideways; the pass down that grown by the reach up and down; and so on, the layer within
// the stamps grown by two reaches both ways. Each pass reads a canvas that is whole, so the same
// pixels come out as blurring everything, and the rest of each canvas keeps what it holds.
void ModelSprite::featherRouge(const engine::Viewport* changed) {
    static_assert(kRougeFeatherPasses == 2, "the canvases and areas below are those of two passes");
    if (!rougeLayer_ || !rougeClip_ || !rougeCanvas_) return;
    const Size size = rougeClip_->contentSize();
    const int w = int(size.width), h = int(size.height);
    // The scratch canvases are made on first use and then kept, since a partial redraw relies on
    // what they held after the previous stroke.
    for (ModelCanvas* step : {&rougeAcross_, &rougeBlurred_, &rougeAcrossAgain_})
        if (!*step) *step = makeCanvas(w, h, kTransparent);
    // Without all three scratch canvases the rouge is still shown, cut to the clip but unblurred.
    // No versions are recorded on this path, and rougeStillFeathered answers false while a canvas
    // is missing, so the next stroke tries the full route again.
    if (!rougeAcross_ || !rougeBlurred_ || !rougeAcrossAgain_)
        return composeOverClip(rougeLayer_, rougeClip_, rougeCanvas_, true);
    const bool partial = changed != nullptr;
    // A tap's offset in pixels, and one more against rounding.
    const int reach = int(std::ceil(kRougeFeatherStep * float(kRougeFeatherTaps / 2))) + 1;
    // The size grows by twice the shift because both sides move out: x 100 and width 40 with dx 13
    // become x 87 and width 66.
    auto grown = [](const engine::Viewport& r, int dx, int dy) {
        return engine::Viewport{r.x - dx, r.y - dy, r.width + 2 * dx, r.height + 2 * dy};
    };
    const engine::Viewport stamps = partial ? *changed : engine::Viewport{0, 0, w, h};
    auto begin = [&](ModelCanvas& canvas, const engine::Viewport& part) {
        if (partial) canvas.texture->beginWithClearInside(0, 0, 0, 0, part);
        else canvas.texture->beginWithClear(0, 0, 0, 0);
    };
    const Vec2 centre{size.width / 2, size.height / 2};
    auto pass = [&](const ModelCanvas& source, ModelCanvas& target, Vec2 direction, const engine::Viewport& part) {
        begin(target, part);
        drawBlurred(source.view(), centre, direction, kRougeFeatherTaps, kRougeFeatherStep);
        // The layer is deliberately left open after the last pass, so that the clip below can mask
        // it within the same drawing. It is closed after that.
        if (&target != &rougeLayer_) target.texture->end();
    };
    // For stamps covering 40 by 40 and a reach of 13 the four areas are 66 by 40, 66 by 66, 92 by
    // 66 and 92 by 92. The order is fixed, as each pass reads the canvas the one before it has
    // just finished.
    pass(rougeCanvas_, rougeAcross_, {1, 0}, grown(stamps, reach, 0));
    pass(rougeAcross_, rougeBlurred_, {0, 1}, grown(stamps, reach, reach));
    pass(rougeBlurred_, rougeAcrossAgain_, {1, 0}, grown(stamps, 2 * reach, reach));
    pass(rougeAcrossAgain_, rougeLayer_, {0, 1}, grown(stamps, 2 * reach, 2 * reach));
    // The clip multiplies what the blur left in the layer, so it is drawn last. In a partial
    // redraw this must touch only the part just cleared: the rest was multiplied when it was
    // drawn, and a second time would make it fainter.
    rougeClip_->setBlendFunc(kMaskByPicture);
    rougeClip_->visit(canvasRenderer(), AffineTransform::identity());
    rougeLayer_.texture->end();
    auto version = [](const ModelCanvas& canvas) { return canvas.texture->texture()->contentVersion(); };
    // The versions are read once all drawing has ended, since drawing changes them. They mark the
    // state in which the canvases agree with each other, which is the condition for redrawing only
    // a part next time.
    rougeCanvasFeathered_ = version(rougeCanvas_);
    rougeAcrossFeathered_ = version(rougeAcross_);
    rougeBlurredFeathered_ = version(rougeBlurred_);
    rougeAcrossAgainFeathered_ = version(rougeAcrossAgain_);
    rougeLayerFeathered_ = version(rougeLayer_);
}

// True when nobody has drawn into any of the five canvases since the last feathering, where a
// recorded 0 stands for none yet. It has to be asked before a stroke is stamped, because the
// stroke itself changes the paint canvas.
bool ModelSprite::rougeStillFeathered() const {
    auto unchanged = [](const ModelCanvas& canvas, uint64_t feathered) {
        return canvas && canvas.texture->texture()->contentVersion() == feathered;
    };
    return rougeCanvasFeathered_ != 0 && unchanged(rougeCanvas_, rougeCanvasFeathered_) &&
           unchanged(rougeAcross_, rougeAcrossFeathered_) && unchanged(rougeBlurred_, rougeBlurredFeathered_) &&
           unchanged(rougeAcrossAgain_, rougeAcrossAgainFeathered_) && unchanged(rougeLayer_, rougeLayerFeathered_);
}

// Adds up shifted, faint copies of the source along one direction. With 5 taps and a step of 6 the
// copies sit at -12, -6, 0, 6 and 12 points, each at opacity 51. The target canvas must already be
// open and cleared, because additive drawing would otherwise pile onto the old picture.
void ModelSprite::drawBlurred(Sprite* source, Vec2 centre, Vec2 direction, int taps, float step) {
    source->setBlendFunc(BlendFunc::additive());
    source->setOpacity(uint8_t(255 / taps));
    for (int i = 0; i < taps; ++i) {
        source->setPosition(centre + direction * (float(i - taps / 2) * step));
        source->visit(canvasRenderer(), AffineTransform::identity());
    }
    // The source is the view that belongs to a canvas and is drawn again elsewhere, so its
    // opacity, position and blend are put back. Left as they were, a later drawing would come out
    // shifted and at a fifth of its strength.
    source->setOpacity(255);
    source->setPosition(centre);
    source->setBlendFunc(BlendFunc::premultiplied());
}

void ModelSprite::refreshEyeshadowRender() { composeOverClip(eyeshadowLayer_, eyeshadowClip_, eyeshadowCanvas_, true); }

void ModelSprite::refreshLipglossHlRender() {
    if (!lipHighlightLayer_ || !lipHighlightCanvas_ || !lipStar_) return;
    // The order is the reverse of composeOverClip: the strokes go in first as the mask, then the
    // star picture is drawn cut to their alpha. The strokes' colour is lost and the stars appear
    // only where the brush has been.
    Sprite* sparkle = lipHighlightCanvas_.view();
    const Size size = lipHighlightLayer_.size();
    sparkle->setPosition(size.width / 2, size.height / 2);
    sparkle->setBlendFunc(BlendFunc::premultiplied());
    lipStar_->setBlendFunc(kMaskedByDestination);
    lipHighlightLayer_.texture->beginWithClear(0, 0, 0, 0);
    sparkle->visit(canvasRenderer(), AffineTransform::identity());
    lipStar_->visit(canvasRenderer(), AffineTransform::identity());
    lipHighlightLayer_.texture->end();
}

// The foundation is a veil of the face shape laid where the sponge has wiped: the canvas holds
// the wiped coverage, softened by a box blur (across into a scratch canvas, then down into the
// layer), and the face shape, tinted to the skin, is kept only there. The skin's own cheek
// blush is laid back over the veil, so the sponge evens the skin without wiping her blush away.
void ModelSprite::refreshFoundationRender() { featherFoundation(nullptr); }

// A wipe changes the coverage inside its stamps only: the pass across spreads that by its reach
// sideways, the pass down by its reach up and down, and the face shape and the blush laid over
// change each pixel by what is under it alone. The scratch canvas is redrawn where the wipe
// changes it and keeps the rest; the layer is redrawn where its blur can change.
void ModelSprite::featherFoundation(const engine::Viewport* changed) {
    if (!foundationLayer_ || !foundationClip_ || !foundationCanvas_) return;
    const Size size = foundationClip_->contentSize();
    const int w = int(size.width), h = int(size.height);
    // Kept between strokes, because a partial redraw of the layer reads parts of it that the
    // current wipe did not change.
    if (!foundationFeather_) foundationFeather_ = makeCanvas(w, h, kTransparent);
    if (!foundationFeather_) return;
    const bool partial = changed != nullptr;
    // A tap's offset in pixels, and one more against rounding.
    const int reach = int(std::ceil(kFoundationFeatherStep * float(kFoundationFeatherTaps / 2))) + 1;
    const engine::Viewport stamps = partial ? *changed : engine::Viewport{0, 0, w, h};
    // The reach is 11 here, so stamps of 40 by 40 redraw 62 by 40 of the scratch canvas and then
    // 62 by 62 of the layer.
    const engine::Viewport blurredAcross{stamps.x - reach, stamps.y, stamps.width + 2 * reach, stamps.height};
    const engine::Viewport layerPart{blurredAcross.x, stamps.y - reach, blurredAcross.width, stamps.height + 2 * reach};
    auto begin = [&](ModelCanvas& canvas, const engine::Viewport& part) {
        if (partial) canvas.texture->beginWithClearInside(0, 0, 0, 0, part);
        else canvas.texture->beginWithClear(0, 0, 0, 0);
    };
    const Vec2 centre{size.width / 2, size.height / 2};
    auto blurAlong = [&](Sprite* source, Vec2 direction) {
        drawBlurred(source, centre, direction, kFoundationFeatherTaps, kFoundationFeatherStep);
    };
    begin(foundationFeather_, blurredAcross);
    blurAlong(foundationCanvas_.view(), {1, 0});
    foundationFeather_.texture->end();

    // The blurred coverage already lies in the layer when the face shape is drawn, so this blend
    // swaps the coverage's colour for the tinted shape and keeps the coverage as its strength.
    foundationClip_->setBlendFunc(kMaskedByDestination);
    // A skin outside 0 to 2 uses the first tint. The same rule is repeated in
    // foundationStillFeathered and updateFoundationBlush, and the three must agree.
    const int tint = skin_ >= 0 && skin_ <= 2 ? skin_ : 0;
    foundationClip_->setColor(kFoundationTint[tint]);
    updateFoundationBlush();
    begin(foundationLayer_, layerPart);
    blurAlong(foundationFeather_.view(), {0, 1});
    foundationClip_->visit(canvasRenderer(), AffineTransform::identity());
    // The blush is drawn last and scaled by the veil's alpha, so it adds nothing where the sponge
    // has not been.
    if (foundationBlush_) foundationBlush_->visit(canvasRenderer(), AffineTransform::identity());
    foundationLayer_.texture->end();
    foundationCanvasFeathered_ = foundationCanvas_.texture->texture()->contentVersion();
    foundationFeatherFeathered_ = foundationFeather_.texture->texture()->contentVersion();
    foundationLayerFeathered_ = foundationLayer_.texture->texture()->contentVersion();
    // The tint is remembered along with the versions because a new skin changes the whole layer
    // without changing any canvas. Without it a stroke would redraw only its own part and leave
    // two tones side by side.
    foundationFeatheredSkin_ = tint;
}

bool ModelSprite::foundationStillFeathered() const {
    const int tint = skin_ >= 0 && skin_ <= 2 ? skin_ : 0;
    // Must be asked before the stroke is stamped, as for the rouge. The null tests come first
    // because the versions are read through the canvases' textures.
    return foundationCanvas_ && foundationFeather_ && foundationLayer_ && foundationCanvasFeathered_ != 0 &&
           foundationFeatheredSkin_ == tint &&
           foundationCanvas_.texture->texture()->contentVersion() == foundationCanvasFeathered_ &&
           foundationFeather_.texture->texture()->contentVersion() == foundationFeatherFeathered_ &&
           foundationLayer_.texture->texture()->contentVersion() == foundationLayerFeathered_;
}

// The blush of the current skin, in the foundation layer's frame.
void ModelSprite::updateFoundationBlush() {
    const int shown = skin_ >= 0 && skin_ <= 2 ? skin_ : 0;
    if (foundationBlushSkin_ == shown) return;
    // The skin is noted before the picture is looked for, so a missing file is logged once per
    // change of skin and not on every wipe. The blush then stays null and featherFoundation leaves
    // it out.
    foundationBlushSkin_ = shown;
    foundationBlush_.reset();
    const std::string picture = format("mods_fendi_blush_%d.png", shown);
    if (!engine::FileUtils::instance().isFileExist(picture)) {
        engine::log("ModelSprite: '%s' is missing; the foundation covers the cheeks' blush", picture.c_str());
        return;
    }
    foundationBlush_ = makeClip(picture);
    if (foundationBlush_) foundationBlush_->setBlendFunc(kOverDestination);
}

void ModelSprite::setLipglossInitColor() {
    // Clearing to the start colour wipes all strokes of the area at once. The layer holds a
    // composed copy, so it has to be refreshed afterwards to show the change.
    clearCanvas(lipCanvas_, getInitColorByType(20));
    refreshLipglossRender();
}

void ModelSprite::setEyebrowInitColor() {
    clearCanvas(eyebrowCanvas_, getInitColorByType(17));
    refreshEyebrowRender();
}

void ModelSprite::setEyelashInitColor() {
    clearCanvas(eyelashCanvas_, getInitColorByType(14));
    refreshEyelashRender();
}

Color4B ModelSprite::getInitColorByType(int type) const {
    // This test comes first, so an invalid skin gives transparent for every type, lashes included,
    // and it guards the table lookups below. With skin_ 1, type 18 gives {145, 97, 85, 255}.
    if (skin_ < 0 || skin_ > 2) return kTransparent;
    static constexpr Color4B kEyebrow[3] = {{209, 118, 95, 255}, {145, 97, 85, 255}, {91, 21, 29, 255}};
    static constexpr Color4B kLip[3] = {{255, 125, 131, 255}, {243, 108, 104, 255}, {154, 50, 47, 255}};
    if (type >= 14 && type <= 16) return {0, 0, 0, 255};
    if (type >= 17 && type <= 19) return kEyebrow[skin_];
    if (type == 20) return kLip[skin_];
    return kTransparent;
}

// --- Render switches -----------------------------------------------------------------------

void ModelSprite::switchAreaRender(bool& shown, bool show, bool force, int finishedIdx, engine::Node* layerView,
                                   engine::Node* extra, engine::Node* finishedPicture) {
    // The flag is a reference to the area's own member, and a call that asks for the present state
    // changes nothing.
    if (show == shown) return;
    shown = show;
    // Hiding the brushed layer without force needs a finished picture to take its place. With
    // finishedIdx 0 the flag goes back to true and the layer stays visible; with finishedIdx 3 the
    // layer is hidden and the picture appears.
    if (!(force || show || finishedIdx > 0)) shown = true; // nothing finished to bring back
    // Each node may be null: the clip refreshers call the switch before they build the layer, and
    // a finished picture may not exist.
    if (layerView) layerView->setVisible(shown);
    if (extra) extra->setVisible(shown);
    if (finishedPicture) finishedPicture->setVisible(!shown);
}

void ModelSprite::switchLipglossRender(bool show, bool force) {
    switchAreaRender(lipRenderShown_, show, force, lipglossIdx_, lipLayer_.texture, lipTop_, lipglossPicture_);
    // Follows the flag rather than the argument, since the switch may have turned a request to
    // hide back into showing.
    if (lipHighlightLayer_) lipHighlightLayer_.texture->setVisible(lipRenderShown_);
}

void ModelSprite::switchRougeRender(bool show, bool force) {
    switchAreaRender(rougeRenderShown_, show, force, rougeIdx_, rougeLayer_.texture, nullptr, rougePicture_);
}

void ModelSprite::switchEyeshadowRender(bool show, bool force) {
    switchAreaRender(eyeshadowRenderShown_, show, force, eyeshadowIdx_, eyeshadowLayer_.texture, nullptr,
                     eyeshadowPicture_);
}

void ModelSprite::switchEyelashRender(bool show, bool force) {
    switchAreaRender(eyelashRenderShown_, show, force, eyelashIdx_, eyelashLayer_.texture, nullptr, eyelashPicture_);
}

void ModelSprite::switchEyebrowRender(bool show, bool force) {
    switchAreaRender(eyebrowRenderShown_, show, force, eyebrowIdx_, eyebrowLayer_.texture, eyebrowLight_,
                     eyebrowPicture_);
}

// --- Strokes -------------------------------------------------------------------------------

Rect ModelSprite::areaScreenRect(const ModelCanvas& layer, Size clipSize) const {
    // Gives the area in world coordinates, centred on the layer. The clip's size is used unscaled,
    // so it matches the screen only while the model is drawn at its natural size. The layer must
    // exist, which recordAreaStroke checks first.
    const Vec2 centre = convertToWorldSpace(layer.texture->position());
    return Rect{centre - Vec2{clipSize.width / 2, clipSize.height / 2}, clipSize};
}

void ModelSprite::stampSegment(ModelCanvas& canvas, Vec2 prev, Vec2 cur, Vec2 origin, bool multiColorStep) {
    // The step counter runs in whole points along the segment. For a distance of 20.7 and a stamp
    // 24 wide it takes 0, 6, 12 and 18 out of 20. The end point is not stamped, and a distance
    // below 1 stamps nothing.
    const int steps = int(prev.distance(cur));
    auto& renderer = canvasRenderer();
    // Opened without clearing, so the new stamps add to the earlier strokes.
    canvas.texture->begin();
    // The bounds describe only the latest call, so strokePixels must be read before another
    // segment is stamped.
    strokeBounds_ = {};
    int z = 0;
    while (z < steps) {
        if (multiColorStep) stamp_->radomMultiColorWithBind();
        // Subtracting the area's corner turns world points into canvas coordinates.
        stamp_->setPosition(prev + (cur - prev) * (float(z) / float(steps)) - origin);
        stamp_->visit(renderer, AffineTransform::identity());
        // The first stamp replaces the empty rectangle instead of being joined to it. A union with
        // a zero rectangle at the origin would stretch the area to the canvas corner.
        strokeBounds_ = strokeBounds_.size.width > 0 ? strokeBounds_.unionWith(stamp_->boundingBox())
                                                     : stamp_->boundingBox();
        // A stamp narrower than 4 points would not advance: step at least one point then.
        const int next = int(float(z) + stamp_->boundingBox().size.width / 4);
        z = next > z ? next : z + 1;
    }
    canvas.texture->end();
}

// The stamps' rectangle in whole pixels, a pixel wider each side against rounding; empty when
// nothing was stamped.
engine::Viewport ModelSprite::strokePixels() const {
    // Edges at 10.3 and 34.6 become 9 and 36, a width of 27. The result is in the canvas's own
    // coordinates, because the stamps were placed that way.
    const Rect& b = strokeBounds_;
    if (b.size.width <= 0) return {};
    const int x0 = int(std::floor(b.minX())) - 1, y0 = int(std::floor(b.minY())) - 1;
    return {x0, y0, int(std::ceil(b.maxX())) + 1 - x0, int(std::ceil(b.maxY())) + 1 - y0};
}

bool ModelSprite::recordAreaStroke(ModelCanvas& layer, ModelCanvas& canvas, Sprite* clip, Vec2 prev, Vec2 cur,
                                   Vec2 spread, float stampScale, bool markPainted, Vec2& origin) {
    // All tests run before anything changes, so false means that no paint, effect or flag was
    // touched and the caller can simply return. No stamp is the normal state when no pen is
    // active.
    if (!stamp_ || !layer || !canvas || !clip) return false;
    // Very short moves are dropped. This also ensures that stampSegment gets at least one step.
    if (prev.distance(cur) <= 1) return false;
    const Rect rect = areaScreenRect(layer, clip->contentSize());
    // Both ends must lie in the area; a segment that crosses its border is dropped whole, not cut.
    if (!rect.contains(prev) || !rect.contains(cur)) return false;
    if (spread.x > 0 || spread.y > 0) createEffect(convertToNodeSpace(cur), spread);
    // A positive scale replaces the one refreshDragPen gave the stamp, for example 0.6 on the lips
    // instead of 1.5. Zero, as used for the foundation, leaves the pen's own scale.
    if (stampScale > 0) stamp_->setScale(stampScale);
    if (markPainted) canvas.painted = true;
    stampSegment(canvas, prev, cur, rect.origin, false);
    origin = rect.origin;
    noteStroke();
    return true;
}

void ModelSprite::recordLipglossBrush(Vec2 prev, Vec2 cur) {
    Vec2 origin;
    if (!recordAreaStroke(lipLayer_, lipCanvas_, lipClip_, prev, cur, {27, 34}, 0.6f, true, origin)) return;
    refreshLipglossRender();
    if (lipHighlightCanvas_) {
        const BlendFunc blend = stamp_->blendFunc();
        // When the lips are being cleared, the stamp carries the start colour and would add
        // coverage to the sparkle canvas. It is switched to erasing for this canvas only, and its
        // blend is restored for the next stroke.
        if (clearMode_) stamp_->setBlendFunc(kErase);
        stampSegment(lipHighlightCanvas_, prev, cur, origin, false);
        stamp_->setBlendFunc(blend);
        refreshLipglossHlRender();
    }
    playSound("Common:face");
}

void ModelSprite::recordRougeBrush(Vec2 prev, Vec2 cur) {
    Vec2 origin;
    // Asked before stamping, since the stroke changes the canvas version and the answer would then
    // be false every time.
    const bool feathered = rougeStillFeathered();
    if (!recordAreaStroke(rougeLayer_, rougeCanvas_, rougeClip_, prev, cur, {53, 23}, 0.7f, false, origin)) return;
    // The stamps' rectangle in whole pixels, a pixel wider each side against rounding.
    const engine::Viewport stamps = strokePixels();
    // Only canvases that were still in agreement may be redrawn in part. Otherwise a null area
    // redraws everything, which also brings them back into agreement.
    featherRouge(feathered && stamps.width > 0 ? &stamps : nullptr);
    playSound("Common:face");
}

void ModelSprite::recordEyeshadowBrush(Vec2 prev, Vec2 cur) {
    Vec2 origin;
    if (!recordAreaStroke(eyeshadowLayer_, eyeshadowCanvas_, eyeshadowClip_, prev, cur, {24, 26}, 0.6f, false,
                          origin))
        return;
    refreshEyeshadowRender();
    playSound("Common:face");
}

void ModelSprite::recordEyelashBrush(Vec2 prev, Vec2 cur) {
    Vec2 origin;
    if (!recordAreaStroke(eyelashLayer_, eyelashCanvas_, eyelashClip_, prev, cur, {16, 28}, 0.7f, true, origin))
        return;
    refreshEyelashRender();
    playSound("Common:face");
}

void ModelSprite::recordEyebrowBrush(Vec2 prev, Vec2 cur) {
    Vec2 origin;
    if (!recordAreaStroke(eyebrowLayer_, eyebrowCanvas_, eyebrowClip_, prev, cur, {16, 24}, 0.6f, true, origin))
        return;
    refreshEyebrowRender();
    playSound("Common:face");
}

void ModelSprite::recordFoundationBrush(Vec2 prev, Vec2 cur) {
    Vec2 origin;
    const bool feathered = foundationStillFeathered();
    // The foundation passes no spread and no scale, so wiping raises no sparkles and the stamp
    // keeps the size set with the pen.
    if (!recordAreaStroke(foundationLayer_, foundationCanvas_, foundationClip_, prev, cur, {0, 0}, 0, false, origin))
        return;
    const engine::Viewport stamps = strokePixels();
    featherFoundation(feathered && stamps.width > 0 ? &stamps : nullptr);
    playSound("Common:foundation");
}

// --- Attributes ----------------------------------------------------------------------------

namespace {
// Both values are stored as strings, the flag as "1" or "0". The finished picture counts as shown
// exactly when the brushed layer is not, which is why the callers pass the negated flag.
engine::ValueMap attributes(bool finishedShown, int finished) {
    return {{"isShowFinished", engine::Value(finishedShown ? "1" : "0")},
            {"curFinishedType", engine::Value(std::to_string(finished))}};
}
} // namespace

engine::ValueMap ModelSprite::getLipAttribute() const { return attributes(!lipRenderShown_, getCurrentLipglossIdx()); }

engine::ValueMap ModelSprite::getEyebrowAttribute() const {
    engine::ValueMap map = attributes(!eyebrowRenderShown_, getCurrentEyebrowIdx());
    // The brush index is the number that selects the clip picture, added for the three areas that
    // have several clips.
    map["curBrushType"] = engine::Value(std::to_string(eyebrowBrushIdx_));
    return map;
}

engine::ValueMap ModelSprite::getEyeshadowAttribute() const {
    engine::ValueMap map = attributes(!eyeshadowRenderShown_, getCurrentEyeshadowIdx());
    map["curBrushType"] = engine::Value(std::to_string(eyeshadowBrushIdx_));
    return map;
}

engine::ValueMap ModelSprite::getEyelashAttribute() const {
    engine::ValueMap map = attributes(!eyelashRenderShown_, getCurrentEyelashIdx());
    map["curBrushType"] = engine::Value(std::to_string(eyelashBrushIdx_));
    return map;
}

bool ModelSprite::isShowFinished(const std::string& key) const {
    if (key == "cp_lipgloss") return !lipRenderShown_;
    if (key == "cp_eyebrow") return !eyebrowRenderShown_;
    if (key == "cp_eyeshadow") return !eyeshadowRenderShown_;
    if (key == "cp_eyelash") return !eyelashRenderShown_;
    if (key == "cp_rouge") return !rougeRenderShown_;
    if (key == "cp_hairColor") return isShowHairColorFinished();
    // A key that is not listed counts as finished.
    return true;
}

// --- Pens ----------------------------------------------------------------------------------

void ModelSprite::refreshColorPen(Color3B, bool show) {
    // Only the stamp is set here, not the pen picture. With show false the stamp is gone, and
    // recordAreaStroke then refuses every stroke.
    stamp_.reset();
    if (!show) return;
    ColorSprite* stamp = ColorSprite::create("comm_brush.png");
    if (!stamp) return;
    stamp->setScale(1);
    stamp->setBlendFunc(BlendFunc::premultiplied());
    stamp_ = stamp;
}

void ModelSprite::stopPen() {
    stamp_.reset();
    // The mist is a child of the pen, so it is stopped and released before the pen is taken off.
    if (penParticle_) {
        penParticle_->stopSystem();
        penParticle_.reset();
    }
    if (pen_) {
        pen_->removeFromParent();
        pen_.reset();
    }
}

// A missing picture is logged and gives null. Callers carry on without a pen, and strokes still
// work because they depend on the stamp alone.
Sprite* ModelSprite::makePen(const std::string& picture) {
    Sprite* pen = Sprite::create(picture);
    if (!pen) engine::log("ModelSprite: pen picture '%s' is missing", picture.c_str());
    return pen;
}

namespace {
std::string toolIconPicture(int type) {
    const std::string marked = format("tp_toolIcon_%d_zi.png", type);
    if (engine::FileUtils::instance().isFileExist(marked)) return marked;
    return format("tp_toolIcon_%d.png", type);
}
} // namespace

void ModelSprite::refreshDragPen(Color3B color, bool clear, bool hairSpray, int type) {
    clearMode_ = clear;
    // Has to run before the new tools are made: it empties the same members that are filled at the
    // end.
    stopPen();
    ColorSprite* stamp = nullptr;
    Sprite* pen = nullptr;
    if (clear) {
        stamp = ColorSprite::create("comm_brush.png");
        if (stamp) {
            stamp->setScale(hairSpray ? 2.0f : 1.5f);
            // Lips, brows and lashes start from a colour, so clearing them paints that colour
            // back: type 18 on skin 1 stamps {145, 97, 85}. Other types, such as 10, start empty
            // and have their paint erased instead.
            if (type >= 14 && type <= 20) {
                const Color4B init = getInitColorByType(type);
                stamp->showDesignatingColor({init.r, init.g, init.b});
                stamp->setBlendFunc(BlendFunc::premultiplied());
            } else {
                stamp->setBlendFunc(kErase);
            }
        }
        pen = makePen("tdv_clear.png");
    } else if (hairSpray) {
        stamp = ColorSprite::create("comm_brushFb.png");
        if (stamp) {
            stamp->setScale(3);
            stamp->showDesignatingColor(color);
            stamp->bindCurIsMulticolor();
        }
        pen = makePen("tp_toolIcon_22.png");
        if (pen) {
            pen->setAnchorPoint({0.5f, 0.3f});
            pen->setRotation(-35);
        }
    } else {
        stamp = ColorSprite::create("comm_brush.png");
        if (stamp) {
            stamp->setScale(1.5f);
            stamp->showDesignatingColor(color);
        }
        if (type == 20 || type == 10) {
            pen = makePen(format("tp_pen_%d.png", type));
            ColorSprite* tip = ColorSprite::create(format("tp_pen_col_%d.png", type));
            if (pen && tip) {
                tip->showDesignatingColor(color);
                tip->setPosition(pen->contentSize().width / 2, pen->contentSize().height / 2);
                // The negative order draws the coloured tip behind the pen picture, so the chosen
                // colour shows through the pen's transparent parts. If either picture is missing,
                // the pen goes without a tip.
                pen->addChild(tip, -1);
            }
        } else {
            pen = makePen(toolIconPicture(type));
        }
        if (pen) pen->setRotation(type >= 11 && type <= 13 ? -90.0f : -35.0f);
    }
    stamp_ = stamp;
    pen_ = pen;
    if (pen && hairSpray && !clear) {
        // The tag carries the type for showOrHiddenPen, which plays the spray sound when it is 22.
        pen->setTag(type);
        ParticleSystem* mist = ParticleSystem::create("penwu.plist");
        if (mist) {
            mist->setPositionType(engine::ParticlePositionType::Grouped);
            mist->setPosition(pen->contentSize().width / 2 - 9, pen->boundingBox().size.height - 102);
            mist->setAutoRemoveOnFinish(true);
            pen->addChild(mist, -1);
            penParticle_ = mist;
        }
    }
    // The eraser and the hair spray get no sparkle; the spray has its mist instead.
    if (pen && !clear && !hairSpray) createPenEffect(type, false);
    penMirrored_ = false;
}

void ModelSprite::refreshfinishedDragPen(bool clear, int type, int value) {
    clearMode_ = clear;
    if (pen_) {
        pen_->removeFromParent();
        pen_.reset();
    }
    // The chosen value is only noted as pending here.
    if (type == 21) pendingHairColourIdx_ = value;
    Sprite* pen = makePen(clear ? std::string("tdv_clear.png") : toolIconPicture(type));
    if (pen && !clear) pen->setRotation(-35);
    pen_ = pen;
    if (pen && !clear) createPenEffect(type, false);
}

void ModelSprite::showOrHiddenPen(bool show, Vec2 point) {
    // A pen is made without a parent and joins the model only when it is first shown, so calling
    // with show true again merely moves it.
    if (!pen_) return;
    if (show) {
        pen_->setPosition(convertToNodeSpace(point));
        if (!pen_->parent()) addChild(pen_, 801);
        if (pen_->tag() == 22) playSound("Common:spray");
    } else {
        // This stops every sound, not just the spray.
        VXAudio::sound.stopAllSounds();
        // The pen is detached without cleanup and pen_ still holds it, so the same pen can be
        // shown again later.
        pen_->removeFromParent(false);
    }
}

void ModelSprite::moveBrushPen(Vec2 point) {
    if (pen_) pen_->setPosition(convertToNodeSpace(point));
}

void ModelSprite::createPenEffect(int type, bool finishing) {
    if (penEffect_) {
        // The old effect stops emitting but stays until its last particles are gone, then removes
        // itself. The new one has automatic removal off and lives until the next call replaces it.
        penEffect_->setAutoRemoveOnFinish(true);
        penEffect_->stopSystem();
        penEffect_.reset();
    }
    if (!pen_) return;
    ParticleSystem* effect = ParticleSystem::create(type == 21 && finishing ? "face_fp.plist" : "brush_effect.plist");
    if (!effect) return;
    effect->setPositionType(engine::ParticlePositionType::Relative);
    effect->setAutoRemoveOnFinish(false);
    effect->setScale(0.6f);
    Vec2 position;
    // The emitter's spread and place are picked per tool, in the pen picture's own coordinates. A
    // type not listed keeps the spread from the particle file and sits at the pen's corner.
    if (type == 10) effect->setPosVar({49, 30}), position = {25, 83};
    else if (type >= 11 && type <= 13) effect->setPosVar({19, 27}), position = {99, 48};
    else if (type >= 14 && type <= 16) effect->setPosVar({17, 26}), position = {78, 178};
    else if (type >= 17 && type <= 19) effect->setPosVar({15, 24}), position = {110, 175};
    else if (type == 20) effect->setPosVar({44, 49}), position = {26, 142};
    else if (type == 21) {
        // The finishing effect is drawn at 1.2 in place of the 0.6 set above and keeps the spread
        // of its own file.
        if (finishing) effect->setScale(1.2f);
        else effect->setPosVar({50, 30});
        position = {133, 191};
    }
    effect->setPosition(position);
    effect->setDuration(-1);
    pen_->addChild(effect, 999);
    penEffect_ = effect;
}

void ModelSprite::createEffect(Vec2 point, Vec2 spread) {
    // Only the latest stroke's sparkle keeps emitting; the one before fades out and removes
    // itself. The point must already be in the model's coordinates, as recordAreaStroke converts
    // it.
    if (brushEffect_) {
        brushEffect_->setAutoRemoveOnFinish(true);
        brushEffect_->stopSystem();
        brushEffect_.reset();
    }
    ParticleSystem* effect = ParticleSystem::create("brush_effect.plist");
    if (!effect) return;
    effect->setAutoRemoveOnFinish(false);
    effect->setPosVar(spread);
    effect->setScale(0.6f);
    effect->setPosition(point);
    addChild(effect, 999);
    brushEffect_ = effect;
}

void ModelSprite::showBrushTip(int type) {
    if (type < 10 || type > 19) return;
    Vec2 place;
    int z = 0;
    // Places repeat those of the brushed layers, and the order is just above each one: 31 over the
    // rouge at 30, 36 over the eyeshadow at 35, 51 over the lashes at 50. Brows need 62, because
    // their light already takes 61.
    if (type == 10) place = {380, 641}, z = 31;
    else if (type <= 13) place = {379, 705}, z = 36;
    else if (type <= 16) place = {379.5f, 703}, z = 51;
    else place = {379, 762}, z = 62;
    Sprite* tip = Sprite::create(format("mods_tip_%d.png", type));
    if (!tip) return;
    tip->setPosition(place);
    addChild(tip, z);
    // The tip fades for one second and then takes itself off the model, so no caller has to remove
    // it.
    tip->runAction(engine::Sequence::create(engine::FadeOut::create(1.0f), engine::RemoveSelf::create()));
    brushTip_ = tip;
}

} // namespace game
