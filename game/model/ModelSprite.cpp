// The model as a whole: creation, skin, eyes, items and particles, and the canvas plumbing the
// paint areas and the hair share.
#include "game/model/ModelSprite.h"

#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/effects/Armature.h"
#include "engine/effects/ArmatureDataCache.h"
#include "engine/effects/Bone.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/audio/VXAudio.h"
#include "game/play/ColorSprite.h"

namespace game {

using engine::Color4B;
using engine::Node;
using engine::ParticleSystem;
using engine::RefPtr;
using engine::Sprite;
using engine::Vec2;

namespace {

// Puts the model together from a fixed series of build parts and then changes it one index at a
// time. Both ways of creating a model go through buildStep: initBySkin loops over it at once,
// while a screen building ahead calls it frame by frame. The item updates share one pattern:
// compare the new index with the stored one, store it, put up or remove the picture, then sparkle
// and react. Index 0 takes an item off, except for the dress and the pupil, where it names a
// default. The make-up updates also switch between brushed layer and finished picture, and do so
// before the comparison.
constexpr const char* kEyeFile = "eye.ExportJson";

std::string format(const char* pattern, int value) {
    // The text is cut at 95 characters plus the terminating zero, so a longer pattern would name a
    // different file without any error.
    char text[96];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string format(const char* pattern, int a, int b) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

engine::Armature* asArmature(Node* node) { return dynamic_cast<engine::Armature*>(node); }

} // namespace

// --- Creation and skin ---------------------------------------------------------------------

ModelSprite* ModelSprite::createBySkin(ModelSkin skin) {
    return engine::createWith(new ModelSprite, [skin](ModelSprite* model) { return model->initBySkin(skin); });
}

ModelSprite::~ModelSprite() {
    if (penParticle_) penParticle_->stopSystem();
    // Undoes the addArmatureFile of updatePupil, which is the step that creates the eyes; without
    // eyes there is nothing to take back.
    if (eyeAnimation_) engine::ArmatureDataCache::instance().removeArmatureFile(kEyeFile);
    // Retained nodes go with their RefPtr members; the textures they leave behind are dropped
    // once the autorelease pool no longer holds them.
    engine::TextureCache::instance().removeUnusedTextures();
}

ModelSprite* ModelSprite::createToBuildInSteps(ModelSkin skin) {
    return engine::createWith(new ModelSprite, [skin](ModelSprite* model) {
        if (!model->Sprite::initWithTexture(nullptr, engine::Rect{})) return false;
        model->skinToBuild_ = skin;
        // Setting the count to 0 is what lets buildStep work: at its initial -1, buildStep refuses
        // to run.
        model->buildStepsDone_ = 0;
        return true;
    });
}

// The first call just creates the empty model and five more build it, so a whole model takes six
// frames. Once `ahead` exists its own skin counts and the argument is ignored. If creation fails,
// `ahead` stays null and takeBuiltAhead falls back on createBySkin.
bool ModelSprite::buildAheadStep(engine::RefPtr<ModelSprite>& ahead, ModelSkin skin) {
    if (!ahead) {
        ahead = createToBuildInSteps(skin);
        return bool(ahead);
    }
    return ahead->buildStep();
}

ModelSprite* ModelSprite::takeBuiltAhead(engine::RefPtr<ModelSprite>& ahead, ModelSkin skin) {
    if (!ahead) return createBySkin(skin);
    // The call that builds the fifth part already returns false, so the loop ends with a whole
    // model. A model finished earlier costs one call that does nothing.
    while (ahead->buildStep()) {
    }
    ModelSprite* model = ahead.get();
    model->retain();
    model->autorelease(); // outlives the reference let go here, as a new model would
    ahead.reset();
    return model;
}

bool ModelSprite::buildStep() {
    constexpr int kParts = 5;
    // Covers both a model not being built in steps (-1) and one already whole (5).
    if (buildStepsDone_ < 0 || buildStepsDone_ >= kParts) return false;
    // The count moves on before the part runs: the first call enters case 0 and leaves 1 behind,
    // the fifth enters the default case and leaves 5.
    switch (buildStepsDone_++) {
    case 0: // updateSkin(skinToBuild_, true), a part at a time
        // Remembered for the later parts, because skin_ is overwritten just below and the
        // comparison could not be repeated. Asking for ModelSkinNone equals the initial value, so
        // the skin, eye and hair parts are then skipped, as updateSkin would skip them.
        skinChangedInBuild_ = skinToBuild_ != skin_;
        if (!skinChangedInBuild_) break;
        skin_ = skinToBuild_;
        changeModelSkin(true);
        refreshSkinClips();
        break;
    case 1:
        if (skinChangedInBuild_) refreshSkinEyes();
        break;
    case 2:
        // The order of the conditions matters: the hair is built just when the skin changed and
        // the hair needs it, and the result is true only if its clip picture was found. The next
        // part relies on this to leave out the top.
        hairBuiltBelowTop_ = skinChangedInBuild_ && skinHairNeedsRebuild() && updateHairBelowTop();
        break;
    case 3:
        if (hairBuiltBelowTop_) updateHairTop(getCurrentHairTypeIdx());
        break;
    default: {
        // The stored index is still -1, so 0 counts as a change and puts on the first dress,
        // without sparkle or reaction. The dress and the position below both use contentSize(), so
        // this part has to follow the skin picture.
        updateClothes(0);
        probeCanvas_.texture = engine::RenderTexture::create(1, 1);
        auto& director = engine::Director::instance();
        // The visible area need not start at 0: with an origin x of 40 and a width of 640 the
        // model stands at x 360.
        setPosition(director.visibleOrigin().x + director.visibleSize().width / 2, contentSize().height / 2);
        break;
    }
    }
    // False comes back together with the last part, not one call later.
    return buildStepsDone_ < kParts;
}

bool ModelSprite::initBySkin(ModelSkin skin) {
    if (!Sprite::initWithTexture(nullptr, engine::Rect{})) return false;
    skinToBuild_ = skin;
    buildStepsDone_ = 0;
    while (buildStep()) {
    }
    return true;
}

void ModelSprite::updateSkin(ModelSkin skin, bool noEffect) {
    if (skin == skin_) return;
    // Has to be set first, since the calls below read skin_ for their pictures and colours. Cases
    // 0 to 3 of buildStep go through the same sequence, so a change to the order or the calls
    // belongs in both places.
    skin_ = skin;
    changeModelSkin(noEffect);
    refreshSkinClips();
    refreshSkinEyes();
    if (skinHairNeedsRebuild()) updateHair();
}

void ModelSprite::refreshSkinClips() {
    // Three outcomes for an area: without a canvas it is built with brush 0, with an unpainted one
    // it is cleared to the new skin's colour, and with a painted one it is left alone so that
    // strokes survive a change of skin.
    if (!eyebrowCanvas_) refreshEyebrowClip(0);
    else if (!eyebrowCanvas_.painted) setEyebrowInitColor();
    if (!eyelashCanvas_) refreshEyelashClip(0);
    else if (!eyelashCanvas_.painted) setEyelashInitColor();
    if (!lipCanvas_) refreshLipglossClip(0);
    else if (!lipCanvas_.painted) setLipglossInitColor();
}

void ModelSprite::refreshSkinEyes() {
    // A chosen pupil, say 3, does not depend on the skin and stays. The skin's own pupil is asked
    // for again although the index is still 0, which updatePupil allows.
    if (!eyeAnimation_ || pupilIdx_ == 0) updatePupil(0);
}

bool ModelSprite::skinHairNeedsRebuild() const {
    // Hair is kept in two cases: a chosen style wearing a finished colour, or dye that has really
    // been sprayed on. Style 3 with colour 2 and no dye shown is kept; style 3 with colour 0 is
    // rebuilt, as is hair whose dye layer is shown but still unpainted.
    const bool finishedColourShown = hairTypeIdx_ > 0 && hairColourIdx_ > 0 && !hairDyeShown_;
    const bool sprayedDyeShown = hairDyeShown_ && hairPainted_;
    return !finishedColourShown && !sprayedDyeShown;
}

void ModelSprite::changeModelSkin(bool noEffect) {
    setTexture(format("mods_skin_%i.png", skin_));
    if (!noEffect) {
        // The box is in the parent's coordinates while the effect becomes a child of the model, so
        // just its size is used, to find the middle.
        const engine::Rect box = boundingBox();
        addChangeEffect(Vec2{box.size.width / 2, box.size.height / 2}, 1.2f, 1000, false);
        react();
    }
}

// --- Eyes ----------------------------------------------------------------------------------

void ModelSprite::updatePupil(int idx) {
    // Index 0 is let through even when unchanged, because its picture also depends on the skin.
    if (idx != 0 && idx == pupilIdx_) return;
    pupilIdx_ = idx;
    if (!eyeAnimation_) {
        // The file must be registered before an armature can be created from it by name.
        engine::ArmatureDataCache::instance().addArmatureFile(kEyeFile);
        engine::Armature* eyes = engine::Armature::create("eye");
        if (!eyes) {
            engine::log("ModelSprite: the eye armature is missing");
            return;
        }
        eyes->setAnchorPoint({0.5f, 0.5f});
        eyes->setPosition(380, 691);
        eyeAnimation_ = eyes;
        switchEyeAction(true);
        addChild(eyes, 40);
    }
    if (idx != 0) {
        placePupil(format("mods_pupil_%i", idx));
        // A quarter of the width to either side is the middle of each half, thus one burst per
        // eye: eyes 400 wide get them 100 left and right of the centre.
        const float quarter = eyeAnimation_->boundingBox().size.width / 4;
        addChangeEffect(eyeAnimation_->position() - Vec2{quarter, 0}, 0.6f, 0, true);
        addChangeEffect(eyeAnimation_->position() + Vec2{quarter, 0}, 0.6f, 0, true);
        react();
    } else {
        // The skin is part of the name: the medium skin's stem is "mods_pupil_0_1", to which
        // placePupil adds its three endings.
        placePupil(format("mods_pupil_%i_%i", 0, skin_));
    }
}

// The pupil shows open (display 0), under the half-shut lid (1) and in smiling eyes (2); the
// eye movements choose among them.
void ModelSprite::placePupil(const std::string& stem) {
    engine::Armature* eyes = asArmature(eyeAnimation_);
    engine::Bone* bone = eyes ? eyes->bone("2") : nullptr;
    const char* suffixes[] = {".png", "_lid.png", "_happy.png"};
    for (int display = 0; display < 3; ++display) {
        const std::string picture = stem + suffixes[display];
        Sprite* pupil = Sprite::create(picture);
        // A missing bone or open pupil ends the whole change, leaving the earlier displays in
        // place. A missing lid or smiling picture skips that display alone.
        if (!bone || !pupil) {
            engine::log("ModelSprite: cannot show pupil '%s'", picture.c_str());
            if (display == 0) return;
            continue;
        }
        pupil->setAnchorPoint({0, 1});
        pupil->setPosition(0, 0);
        bone->replaceDisplay(pupil, display);
    }
    // An index outside 0 to 2 would show none of the three pupils, so the open one is chosen;
    // otherwise the current eye movement's choice stands.
    if (bone->displayIndex() < 0 || bone->displayIndex() >= 3) bone->changeDisplay(0);
}

void ModelSprite::switchEyeAction(bool first) {
    engine::Armature* eyes = asArmature(eyeAnimation_);
    if (!eyes || !eyes->animation()) return;
    const std::string movement = first ? "act1" : "act2";
    // Playing the movement again would restart it, so a repeated request leaves it running.
    // stopEyeAction has no such check and starts "act2" afresh.
    if (eyes->animation()->currentMovement() == movement) return;
    eyes->animation()->play(movement);
}

void ModelSprite::stopEyeAction() {
    engine::Armature* eyes = asArmature(eyeAnimation_);
    if (eyes && eyes->animation()) eyes->animation()->play("act2");
}

// --- Items ---------------------------------------------------------------------------------

void ModelSprite::setItemPicture(Sprite*& sprite, const std::string& picture, Vec2 position, int z) {
    // Position and z count only when the sprite is created; later calls just swap the picture. The
    // model's child list holds the sprite, and the caller's member is a plain pointer set through
    // the reference.
    if (!sprite) {
        sprite = Sprite::create();
        sprite->setPosition(position);
        addChild(sprite, z);
    }
    sprite->setTexture(picture);
}

void ModelSprite::removeItem(Sprite*& sprite) {
    if (!sprite) return;
    sprite->removeFromParent();
    // The pointer must be cleared, as it no longer keeps the sprite alive and setItemPicture takes
    // null as the sign to create a new one.
    sprite = nullptr;
}

void ModelSprite::updateHatIdx(int idx) {
    if (idx == hatIdx_) return;
    hatIdx_ = idx;
    if (idx != 0) {
        setItemPicture(hatSprite_, format("mods_hat_%i.png", idx), {381, 941}, 350);
        addChangeEffect(hatSprite_->position(), 0.9f, 0, true);
        react();
    } else {
        removeItem(hatSprite_);
    }
}

void ModelSprite::updateEarringIdx(int idx) {
    if (idx == earringIdx_) return;
    earringIdx_ = idx;
    if (idx != 0) {
        // Has to be read before setItemPicture fills the pointer, or a new pair could not be told
        // from a worn one.
        const bool created = !leftEarring_;
        setItemPicture(leftEarring_, format("mods_er_l_%i.png", idx), {241, 629}, 180);
        setItemPicture(rightEarring_, format("mods_er_r_%i.png", idx), {520, 629}, 180);
        if (created) {
            // Rotation turns about the anchor, so a point nearly four fifths of the way up lets
            // the earring swing from near its top.
            leftEarring_->setAnchorPoint({0.516f, 0.787f});
            rightEarring_->setAnchorPoint({0.492f, 0.787f});
        }
        for (Sprite* earring : {leftEarring_, rightEarring_}) {
            ParticleSystem* effect = createChangeEffect();
            if (!effect) continue;
            effect->setScale(0.7f);
            effect->setStartSize(16);
            effect->setEndSize(80);
            effect->setPosition(earring->position() + Vec2{0, -20});
            // Added without a z, the burst keeps the 888 given by createChangeEffect.
            addChild(effect);
        }
        runEarringAction();
        react();
    } else {
        removeItem(leftEarring_);
        removeItem(rightEarring_);
    }
}

void ModelSprite::updateNecklaceIdx(int idx) {
    if (idx == necklaceIdx_) return;
    necklaceIdx_ = idx;
    if (idx != 0) {
        setItemPicture(necklaceSprite_, format("mods_nl_%i.png", idx), {360.5f, 283}, 6);
        // setItemPicture places a new sprite only; this also puts one that already exists back in
        // its place.
        necklaceSprite_->setPosition(360.5f, 283);
        addChangeEffect(necklaceSprite_->position() + Vec2{0, 168}, 0.7f, 0, true);
        react();
    } else {
        removeItem(necklaceSprite_);
    }
}

void ModelSprite::updateClothes(int idx) {
    if (idx == clothesIdx_) return;
    clothesIdx_ = idx;
    const bool created = !clothesSprite_;
    setItemPicture(clothesSprite_, format("mods_colthes_%i.png", idx), {contentSize().width / 2, 0}, 5);
    // Anchored at the middle of its lower edge, the dress stands on the model's bottom at y 0.
    if (created) clothesSprite_->setAnchorPoint({0.5f, 0});
    // Unlike the other items, 0 is a real picture here, so nothing is removed; it just goes on
    // without sparkle or reaction.
    if (idx >= 1) {
        addChangeEffect(clothesSprite_->position() + Vec2{0, 235}, 1.0f, 1000, false);
        react();
    }
}

void ModelSprite::refreshFaceflowerIdx(int idx) {
    if (idx == faceflowerIdx_) return;
    faceflowerIdx_ = idx;
    if (idx != 0) {
        // The z values stack the items from back to front: dress 5, necklace 6, lips 10, rouge 30,
        // eyeshadow 35, this one 38, eyes 40, lashes 50, brows 60, earrings 180, hat 350. A new
        // layer has to find its place among them.
        setItemPicture(faceflowerSprite_, format("mods_ff_%i.png", idx), {380, 693}, 38);
        faceflowerSprite_->setPosition(380, 693);
        addChangeEffect(faceflowerSprite_->position(), 1.0f, 1000, false);
        react();
    } else {
        removeItem(faceflowerSprite_);
    }
}

void ModelSprite::updateLipgloss(int idx) {
    // Runs before the check for an unchanged index, so choosing the same picture again still asks
    // for it in place of the brushed layer, and 0 still asks for the brushed layer. The other
    // make-up updates keep this order too.
    switchLipglossRender(idx == 0, true);
    if (idx == lipglossIdx_) return;
    lipglossIdx_ = idx;
    if (idx != 0) {
        setItemPicture(lipglossPicture_, format("mods_lg_%i.png", idx), {380, 569}, 10);
        // A picture put on during a smile has to take the shape the lips are drawn in at that
        // moment.
        shapeLips(lipShape_);
        addChangeEffect(lipglossPicture_->position(), 0.4f, 0, true);
        react();
    } else {
        removeItem(lipglossPicture_);
    }
}

void ModelSprite::updateEyebrow(int idx) {
    switchEyebrowRender(idx == 0, true);
    if (idx == eyebrowIdx_) return;
    eyebrowIdx_ = idx;
    if (idx != 0) {
        setItemPicture(eyebrowPicture_, format("mods_eb_%i.png", idx), {379, 762}, 60);
        // With a picture 320 wide the bursts sit 80 to either side of x 379, at 299 and 459, one
        // for each brow.
        const float quarter = eyebrowPicture_->contentSize().width / 4;
        addChangeEffect(eyebrowPicture_->position() - Vec2{quarter, 0}, 0.45f, 0, true);
        addChangeEffect(eyebrowPicture_->position() + Vec2{quarter, 0}, 0.45f, 0, true);
        react();
    } else {
        removeItem(eyebrowPicture_);
    }
}

void ModelSprite::refreshEyeshadowIdx(int idx) {
    switchEyeshadowRender(idx == 0, true);
    if (idx == eyeshadowIdx_) return;
    eyeshadowIdx_ = idx;
    if (idx != 0) {
        setItemPicture(eyeshadowPicture_, format("mods_es_%i.png", idx), {379, 705}, 35);
        eyeshadowPicture_->setPosition(379, 705);
        const float quarter = eyeshadowPicture_->contentSize().width / 4;
        addChangeEffect(eyeshadowPicture_->position() - Vec2{quarter, 0}, 0.7f, 0, true);
        addChangeEffect(eyeshadowPicture_->position() + Vec2{quarter, 0}, 0.7f, 0, true);
        react();
    } else {
        removeItem(eyeshadowPicture_);
    }
}

void ModelSprite::updateEyelashIdx(int idx) {
    switchEyelashRender(idx == 0, true);
    if (idx == eyelashIdx_) return;
    eyelashIdx_ = idx;
    if (idx != 0) {
        setItemPicture(eyelashPicture_, format("mods_el_%i.png", idx), {379.5f, 703}, 50);
        // One large burst at z 1000 covers both eyes; the two smaller ones that follow mark each
        // side at z 888.
        addChangeEffect(eyelashPicture_->position(), 1.0f, 1000, false);
        const float quarter = eyelashPicture_->contentSize().width / 4;
        addChangeEffect(eyelashPicture_->position() - Vec2{quarter, 0}, 0.6f, 0, true);
        addChangeEffect(eyelashPicture_->position() + Vec2{quarter, 0}, 0.6f, 0, true);
        react();
    } else {
        removeItem(eyelashPicture_);
    }
}

void ModelSprite::updateRougeIdx(int idx) {
    switchRougeRender(idx == 0, true);
    if (idx == rougeIdx_) return;
    rougeIdx_ = idx;
    if (idx != 0) {
        setItemPicture(rougePicture_, format("mods_rouge_%i.png", idx), {380, 641}, 30);
        // A third rather than a quarter moves the bursts further out: a picture 300 wide gets them
        // at x 280 and 480.
        const float third = rougePicture_->contentSize().width / 3;
        addChangeEffect(rougePicture_->position() - Vec2{third, 0}, 0.55f, 0, true);
        addChangeEffect(rougePicture_->position() + Vec2{third, 0}, 0.55f, 0, true);
        react();
    } else {
        removeItem(rougePicture_);
    }
}

void ModelSprite::runEarringAction() {
    using namespace engine;
    struct Swing {
        Sprite* earring;
        float sign;
    };
    // The opposite signs mirror the swing: one earring starts towards 14 degrees, the other
    // towards -14. The turns then shrink through 7, 3, 1.8 and 0.5 to rest, 0.9 s in all.
    for (Swing swing : {Swing{leftEarring_, 1.0f}, Swing{rightEarring_, -1.0f}}) {
        if (!swing.earring) continue;
        const float s = swing.sign;
        // A swing may still be running when the next one starts, so it is stopped and the earring
        // set back to hanging straight and invisible; the fade-in restores the opacity.
        swing.earring->stopAllActions();
        swing.earring->setOpacity(0);
        swing.earring->setRotation(0);
        swing.earring->runAction(Sequence::create(
            Spawn::create(FadeIn::create(0.16f), RotateTo::create(0.16f, 14 * s)), RotateTo::create(0.19f, -7 * s),
            RotateTo::create(0.15f, 3 * s), RotateTo::create(0.15f, -1.8f * s), RotateTo::create(0.15f, 0.5f * s),
            RotateTo::create(0.1f, 0)));
    }
}

// --- Particles and effects -----------------------------------------------------------------

void ModelSprite::refreshParticleByIdx(int idx) {
    if (modelParticle_) {
        // Stopping ends the emission, and auto-removal takes the node away once its last particles
        // are gone. The old particles can therefore fade out while the new ones begin. There is no
        // check for an unchanged index: asking for the same one starts it afresh.
        modelParticle_->stopSystem();
        modelParticle_.reset();
    }
    if (idx == 0) return;
    ParticleSystem* particles = ParticleSystem::create(format("model_particles_%d.plist", idx));
    if (!particles) return;
    const engine::Rect box = boundingBox();
    const float w = box.size.width, h = box.size.height;
    // Falling and rising particles start at the edge of what the screen shows, whatever its
    // shape: the visible rectangle's top or bottom, taken into the model's coordinates.
    const engine::Rect visible = engine::Director::instance().visibleRect();
    // The x stays at the model's middle and just the y is taken from the screen. This top edge is
    // the default; the cases below move the start to the bottom edge or to the model's middle.
    Vec2 position{w / 2, convertToNodeSpace({visible.midX(), visible.maxY()}).y};
    switch (idx) {
    case 7: case 8: case 9: case 10: case 16:
        position = {w / 2, convertToNodeSpace({visible.midX(), visible.minY()}).y};
        break;
    case 6: case 13: case 14: position = {w / 2, h / 2}; break;
    default: break;
    }
    particles->setPositionType(engine::ParticlePositionType::Relative);
    particles->setPosition(position);
    particles->setAutoRemoveOnFinish(true);
    addChild(particles, 1000);
    modelParticle_ = particles;
}

ParticleSystem* ModelSprite::createChangeEffect() {
    ParticleSystem* effect = ParticleSystem::create("changeEffect.plist");
    if (!effect) return nullptr;
    effect->setAutoRemoveOnFinish(true);
    effect->setDuration(0.5f);
    // At 100 a second, the 15 particles allowed are out after about 0.15 s, well within the half
    // second of emission.
    effect->setTotalParticles(15);
    effect->setEmissionRate(100);
    effect->setStartSize(16);
    effect->setEndSize(80);
    effect->setZOrder(888);
    return effect;
}

void ModelSprite::addChangeEffect(Vec2 position, float scale, int z, bool ownZ) {
    ParticleSystem* effect = createChangeEffect();
    if (!effect) return;
    effect->setScale(scale);
    effect->setPosition(position);
    // With `ownZ` the `z` argument is ignored and the effect keeps its 888, which is above the hat
    // at 350.
    if (ownZ) addChild(effect);
    else addChild(effect, z);
}

void ModelSprite::playSound(const char* key) { VXAudio::sound.play(key); }

// --- Canvas plumbing -----------------------------------------------------------------------

ModelCanvas ModelSprite::makeCanvas(int width, int height, Color4B clearColor) {
    ModelCanvas canvas;
    canvas.texture = engine::RenderTexture::create(width, height);
    // A colour with alpha 0 skips the clear and leaves the texture as created. If no texture could
    // be made, the canvas comes back empty and tests false.
    if (canvas && clearColor.a != 0) clearCanvas(canvas, clearColor);
    return canvas;
}

void ModelSprite::clearCanvas(ModelCanvas& canvas, Color4B color) {
    if (!canvas) return;
    // The colour's 0 to 255 bytes become 0 to 1 fractions, 128 giving about 0.5. The painted mark
    // is not touched, so a caller that wants the canvas to count as unpainted must reset it.
    const engine::Color4F c = engine::Color4F::from(color);
    canvas.texture->clear(c.r, c.g, c.b, c.a);
}

void ModelSprite::showLayer(ModelCanvas& layer, Vec2 position, int z) {
    // An empty canvas is passed over, so a failed makeCanvas leaves the layer out. The texture
    // becomes a child here, so this is for a layer that is not yet in the node tree.
    if (!layer) return;
    layer.texture->setPosition(position);
    addChild(layer.texture, z);
}

} // namespace game
