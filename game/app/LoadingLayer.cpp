#include "game/app/LoadingLayer.h"

#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/effects/Armature.h"
#include "engine/effects/ArmatureAnimation.h"
#include "engine/effects/ArmatureDataCache.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/audio/VXAudio.h"

namespace game {

using namespace engine;

namespace {

// The pictures each kind of screen loaded while it was last built, by the screen's type: the
// next build of that screen finds them decoded while the curtain waited.
std::map<std::string, std::vector<std::string>>& picturesByScreen() {
    static std::map<std::string, std::vector<std::string>> pictures;
    return pictures;
}

std::string screenKey(const Layer& screen) { return typeid(screen).name(); }

} // namespace

LoadingLayer* LoadingLayer::create() {
    return createWith(new LoadingLayer, [](LoadingLayer* l) { return l->init(); });
}

LoadingLayer::~LoadingLayer() {
    if (nextLayer_) nextLayer_->release(); // never built
    if (armatureFileAdded_) ArmatureDataCache::instance().removeArmatureFile(kAnimationFile);
    TextureCache::instance().dropPrefetched();
    TextureCache::instance().removeUnusedTextures();
}

bool LoadingLayer::init() {
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    VXAudio::sound.stopAllSounds();

    Sprite* curtain = Sprite::create("mira_bg.jpg");
    if (!curtain) {
        // Without its picture the curtain still keeps the timing, so the screens still change.
        curtain = Sprite::create();
        curtain->setContentSize(Director::instance().visibleSize());
    }
    curtain_ = curtain;
    curtain_->setPosition(curtainUpPosition());
    addChild(curtain_, 0);
    curtain_->runAction(Sequence::create(MoveTo::create(kSlideSeconds, curtainDownPosition()),
                                         CallFunc::create([this] { removeCurrentLayer(); })));

    armatureFileAdded_ = ArmatureDataCache::instance().addArmatureFile(kAnimationFile);
    if (armatureFileAdded_) loadingAnimation_ = Armature::create("loading");
    if (loadingAnimation_) {
        loadingAnimation_->setAnchorPoint({0.5f, 0.5f});
        loadingAnimation_->setPosition(385, 439);
        loadingAnimation_->setVisible(false);
        curtain_->addChild(loadingAnimation_, 1);
    }
    return true;
}

Vec2 LoadingLayer::curtainDownPosition() const {
    Vec2 origin = Director::instance().visibleOrigin();
    Size visible = Director::instance().visibleSize();
    return {origin.x + visible.width / 2, origin.y + visible.height / 2};
}

Vec2 LoadingLayer::curtainUpPosition() const {
    Vec2 origin = Director::instance().visibleOrigin();
    Size visible = Director::instance().visibleSize();
    float height = curtain_ ? curtain_->boundingBox().size.height : visible.height;
    return {origin.x + visible.width / 2, origin.y + visible.height + height / 2};
}

void LoadingLayer::setCurrentAndNextLayer(Layer* current, Layer* next) {
    if (currentLayer_ || nextLayer_) {
        log("LoadingLayer::setCurrentAndNextLayer: called twice; the second call is ignored");
        if (next) next->release();
        return;
    }
    nextLayer_ = next;
    if (!current || !current->parent()) {
        log("LoadingLayer::setCurrentAndNextLayer: the current screen has no parent; nothing changes");
        return;
    }
    currentLayer_ = current;
    currentLayer_->setBackKeyEnabled(false);
    currentLayer_->parent()->addChild(this, kZOrder);
}

bool LoadingLayer::onTouchBegan(const Touch&) { return true; }

void LoadingLayer::removeCurrentLayer() {
    if (loadingAnimation_) {
        loadingAnimation_->animation()->playByIndex(0);
        loadingAnimation_->setVisible(true);
    }
    if (currentLayer_) currentLayer_->removeFromParent(); // the parent's reference goes with it
    currentLayer_ = nullptr;
    scheduleOnce("releaseCurrentLayer", [this](float) { releaseCurrentLayer(); }, kReleaseDelay);
}

void LoadingLayer::releaseCurrentLayer() {
    TextureCache::instance().removeUnusedTextures();
    if (nextLayer_) {
        auto known = picturesByScreen().find(screenKey(*nextLayer_));
        if (known != picturesByScreen().end()) TextureCache::instance().prefetch(known->second);
    }
    scheduleOnce("gotoNextLayer", [this](float) { gotoNextLayer(); }, kLoadingSeconds);
}

void LoadingLayer::gotoNextLayer() {
    Layer* next = nextLayer_;
    nextLayer_ = nullptr; // handed over: from here on the tree or nobody owns it
    if (next && parent()) {
        TextureCache& textures = TextureCache::instance();
        textures.startRecording();
        const bool built = next->init();
        picturesByScreen()[screenKey(*next)] = textures.stopRecording();
        textures.dropPrefetched(); // what the build did not ask for
        if (built) {
            next->autorelease();
            next->setBackKeyEnabled(false); // on once the curtain has gone
            parent()->addChild(next);
            builtLayer_ = next;
        } else {
            log("LoadingLayer: the next screen failed to initialise");
            next->release();
        }
    } else if (next) {
        next->release();
    }
    curtain_->runAction(Sequence::create(MoveTo::create(kSlideSeconds, curtainUpPosition()),
                                         RemoveSelf::create(true)));
    runAction(Sequence::create(DelayTime::create(kRemoveDelay),
                               CallFunc::create([this] { removeLoadingLayer(); })));
}

void LoadingLayer::removeLoadingLayer() {
    if (builtLayer_) builtLayer_->setBackKeyEnabled(true);
    builtLayer_.reset();
    removeFromParent();
}

} // namespace game
