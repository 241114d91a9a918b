// Her face living: the expression she holds, the short delight when something goes on, the
// still pose for pictures of her, and the lashes that step aside while the lids are down.
#include <cmath>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/effects/Armature.h"
#include "engine/effects/Bone.h"
#include "engine/files/FileUtils.h"
#include "game/model/ModelSprite.h"

namespace game {

using engine::Sprite;
using engine::Vec2;

namespace {

// The smile lies just over the lips' layers (10 to 12) and under the rouge (30).
constexpr int kSmileZ = 13;
constexpr Vec2 kSmilePlace{380, 600};
constexpr int kTwinkleZ = 1000;
constexpr int kTwinkleTag = 0x7715;
constexpr Vec2 kTwinklePlace{528, 812};

constexpr float kDelightSeconds = 1.3f;
constexpr float kBobSeconds = 0.36f;
constexpr float kBobHeight = 9;
// A stroke has ended when no other follows within this time.
constexpr float kStrokeRestSeconds = 0.4f;

// A held smile draws the mouth a little wider and slimmer: the lips' nodes are drawn so (their
// pictures, and the paint the look checks read, stay as they are). A passing delight leaves the
// lips as they are, since she is being painted.
struct LipShape {
    float sx, sy;
};
LipShape lipShape(ModelExpression expression) {
    switch (expression) {
    case ModelExpression::Smile: return {1.05f, 0.95f};
    case ModelExpression::BigSmile: return {1.09f, 0.92f};
    default: return {1, 1};
    }
}

const char* smilePicture(ModelExpression expression) {
    return expression == ModelExpression::BigSmile ? "mods_smile_2.png" : "mods_smile_1.png";
}

engine::Armature* asArmature(engine::Node* node) { return dynamic_cast<engine::Armature*>(node); }

} // namespace

void ModelSprite::showExpression(ModelExpression expression) {
    expression_ = expression;
    if (capturePose_ || reacting_) {
        // The pose or the delight shows it when it ends; a beaming smile shows at once.
        if (expression == ModelExpression::BigSmile) {
            if (!capturePose_) shapeLips(expression);
            showSmile(expression, 0.15f);
        }
        return;
    }
    showBaseExpression(0.2f);
}

void ModelSprite::react() {
    if (capturePose_) return;
    reacting_ = true;
    playEyeMovement("delight");
    showSmile(expression_ == ModelExpression::BigSmile ? ModelExpression::BigSmile : ModelExpression::Smile, 0.1f);
    stopBob();
    bobTime_ = 0;
    schedule("bob", [this](float dt) {
        bobTime_ += dt;
        if (bobTime_ >= kBobSeconds) {
            stopBob();
            return;
        }
        bobOffset_ = kBobHeight * std::sin(float(M_PI) * bobTime_ / kBobSeconds);
    });
    addTwinkle();
    unschedule("endDelight");
    scheduleOnce("endDelight", [this](float) {
        reacting_ = false;
        showBaseExpression(0.3f);
    }, kDelightSeconds);
}

void ModelSprite::poseForCapture() {
    capturePose_ = true;
    reacting_ = false;
    unschedule("endDelight");
    stopBob();
    while (engine::Node* twinkle = getChildByTag(kTwinkleTag)) twinkle->removeFromParent();
    stopEyeAction();
    const ModelExpression smile =
        expression_ == ModelExpression::BigSmile ? ModelExpression::BigSmile : ModelExpression::Smile;
    shapeLips(smile);
    showSmile(smile, 0);
}

void ModelSprite::endCapturePose() {
    if (!capturePose_) return;
    capturePose_ = false;
    showBaseExpression(0);
}

void ModelSprite::showBaseExpression(float fadeSeconds) {
    shapeLips(expression_);
    showSmile(expression_, fadeSeconds);
    if (expression_ == ModelExpression::Neutral) switchEyeAction(true);
    else playEyeMovement("smile");
}

void ModelSprite::playEyeMovement(const char* movement) {
    engine::Armature* eyes = asArmature(eyeAnimation_);
    if (!eyes || !eyes->animation()) return;
    if (std::string(movement) == "smile" && eyes->animation()->currentMovement() == movement) return;
    eyes->animation()->play(movement);
}

void ModelSprite::shapeLips(ModelExpression expression) {
    lipShape_ = expression;
    const LipShape shape = lipShape(expression);
    for (engine::Node* lips : {static_cast<engine::Node*>(lipLayer_.texture.get()), static_cast<engine::Node*>(lipTop_),
                               static_cast<engine::Node*>(lipHighlightLayer_.texture.get()),
                               static_cast<engine::Node*>(lipglossPicture_)}) {
        if (!lips) continue;
        lips->setScaleX(shape.sx);
        lips->setScaleY(shape.sy);
    }
}

void ModelSprite::showSmile(ModelExpression expression, float fadeSeconds) {
    if (expression == ModelExpression::Neutral) {
        if (!smile_ || !smile_->isVisible()) return;
        smile_->stopAllActions();
        if (fadeSeconds <= 0) {
            smile_->setVisible(false);
            return;
        }
        smile_->runAction(engine::Sequence::create(engine::FadeOut::create(fadeSeconds), engine::Hide::create()));
        return;
    }
    const bool wasShown = smile_ && smile_->isVisible() && smile_->opacity() == 255;
    if (!smile_) {
        smile_ = Sprite::create();
        if (!smile_) return;
        smile_->setPosition(kSmilePlace);
        smile_->setVisible(false);
        addChild(smile_, kSmileZ);
    }
    if (!engine::FileUtils::instance().isFileExist(smilePicture(expression))) {
        engine::log("ModelSprite: the smile picture '%s' is missing", smilePicture(expression));
        return;
    }
    smile_->setTexture(smilePicture(expression));
    smile_->stopAllActions();
    smile_->setVisible(true);
    if (fadeSeconds > 0 && !wasShown) {
        smile_->setOpacity(0);
        smile_->runAction(engine::FadeIn::create(fadeSeconds));
    } else {
        smile_->setOpacity(255);
    }
}

void ModelSprite::addTwinkle() {
    Sprite* twinkle = Sprite::create("mods_twinkle.png");
    if (!twinkle) return;
    twinkle->setTag(kTwinkleTag);
    twinkle->setPosition(kTwinklePlace);
    twinkle->setScale(0.2f);
    addChild(twinkle, kTwinkleZ);
    using namespace engine;
    twinkle->runAction(Sequence::create(
        Spawn::create(EaseBackOut::create(ScaleTo::create(0.2f, 1.0f)), RotateBy::create(0.7f, 80)),
        RemoveSelf::create()));
    twinkle->runAction(Sequence::create(DelayTime::create(0.35f), FadeOut::create(0.35f)));
}

void ModelSprite::stopBob() {
    unschedule("bob");
    bobTime_ = -1;
    bobOffset_ = 0;
}

void ModelSprite::noteStroke() {
    // She is painting again: the paint lands where the finger is, so she holds still.
    if (bobTime_ >= 0) stopBob();
    unschedule("strokeDelight");
    scheduleOnce("strokeDelight", [this](float) { react(); }, kStrokeRestSeconds);
}

void ModelSprite::syncLashesWithLids() {
    engine::Armature* eyes = asArmature(eyeAnimation_);
    engine::Bone* lids = eyes ? eyes->bone("1") : nullptr;
    const int shown = lids ? lids->displayIndex() : 0;
    const uint8_t opacity = (shown == 1 || shown == 2) ? 0 : 255;
    for (Sprite* lashes : {eyelashLayer_.view(), eyelashPicture_})
        if (lashes && lashes->opacity() != opacity) lashes->setOpacity(opacity);
}

void ModelSprite::visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) {
    syncLashesWithLids();
    // The bob is for the screen only: pictures drawn through the canvases never see it.
    if (bobOffset_ != 0 && &renderer != &canvasRenderer()) {
        Sprite::visit(renderer, parentToWorld.then(engine::AffineTransform::translation(0, bobOffset_ * scaleY())));
        return;
    }
    Sprite::visit(renderer, parentToWorld);
}

} // namespace game
