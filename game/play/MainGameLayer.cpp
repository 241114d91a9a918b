/*
 * Sets up the play scene from a level number, where a negative one means free play, and carries it
 * to its end. init stacks the background, model, side menu, border, tool bar and done button, then
 * runs the free or the copy setup. The done button either grades the look and shows the result, or
 * celebrates and goes home after a delay; graded_ stops a second grading and leaving_ a second
 * departure. Photos and exports pose the model, draw it into a canvas by hand and then put the
 * changed nodes back.
 */
#include "game/play/MainGameLayer.h"

#include <cstdio>
#include <string>
#include <utility>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/data/SettingsStore.h"
#include "engine/device/Device.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "game/app/LoadingLayer.h"
#include "game/app/MultiResolutionSupport.h"
#include "game/audio/SoundTemplate.h"
#include "game/audio/VXAudio.h"
#include "game/audio/VXUtils.h"
#include "game/levels/GradeLayer.h"
#include "game/levels/OutputConfirm.h"
#include "game/levels/StoredStars.h"
#include "game/levels/TargetLayer.h"
#include "game/photos/ShareMenu.h"
#include "game/play/PlayBorder.h"
#include "game/play/ToolsScrollView.h"
#include "game/screens/DirectHandle.h"
#include "game/screens/InfoDialog.h"
#include "game/screens/MainMenu.h"
#include "game/screens/SoundMenuItem.h"
#include "game/screens/StartLayer.h"

namespace game {

engine::Scene* MainGameLayer::createFreeModeScene() {
    engine::Scene* scene = engine::Scene::create();
    auto* start = new StartLayer(false);
    // Until autorelease the layer holds the reference from new, so a failed init has to release it
    // by hand. The scene is still returned, just without a start screen.
    if (!start->init()) {
        start->release();
        engine::log("MainGameLayer: the start screen could not be built");
        return scene;
    }
    start->autorelease();
    scene->addChild(start);
    start->freePlay();
    return scene;
}

// The scene opens on the start screen, and the loading layer is given that screen and the new play
// layer to change over. Without a loading layer the start screen simply stays. A level outside
// kFirstLevel to kLastLevel gives a free mode scene instead.
engine::Scene* MainGameLayer::createCopyModeScene(int level) {
    if (level < kFirstLevel || level > kLastLevel) {
        engine::log("MainGameLayer: there is no level %d; starting free mode instead", level);
        return createFreeModeScene();
    }
    engine::Scene* scene = engine::Scene::create();
    auto* start = new StartLayer(false);
    if (!start->init()) {
        start->release();
        engine::log("MainGameLayer: the start screen could not be built");
        return scene;
    }
    start->autorelease();
    scene->addChild(start);
    LoadingLayer* loading = LoadingLayer::create();
    if (!loading) {
        engine::log("MainGameLayer: no loading layer; staying on the start screen");
        return scene;
    }
    loading->setCurrentAndNextLayer(start, new MainGameLayer(level));
    return scene;
}

// The order matters: the tool bar is handed the side menu, model, background and border, the done
// button registers with the tool bar, and the mode setup uses all of them. A missing tool bar is
// tolerated, which is why toolsView_ is checked before each use elsewhere; any other missing part
// makes init fail.
bool MainGameLayer::init() {
    if (!Layer::init()) return false;
    playMusic();

    engine::Director& director = engine::Director::instance();
    const engine::Vec2 origin = director.visibleOrigin();
    const engine::Size visible = director.visibleSize();
    const engine::Vec2 centre{origin.x + visible.width / 2, origin.y + visible.height / 2};

    background_ = engine::Sprite::create("mgl_bg0.jpg");
    if (!background_) return false;
    background_->setPosition(centre);
    MultiResolutionSupport::coverVisibleArea(background_);
    addChild(background_, kBackgroundZ);

    // Takes over whatever buildAhead has prepared in modelAhead_. Both calls must ask for the same
    // skin, so both derive it from levelIdx_.
    model_ = ModelSprite::takeBuiltAhead(modelAhead_, getSkinBylslId(levelIdx_));
    if (!model_) return false;
    addChild(model_, kModelZ);

    sideMenu_ = MainMenu::createWithShowCamera(true);
    if (!sideMenu_) return false;
    sideMenu_->setDelegate(this);
    addChild(sideMenu_, kSideMenuZ);

    border_ = engine::Sprite::create();
    if (!border_) return false;
    border_->setPosition(centre);
    addChild(border_, kBorderZ);

    toolsView_ = ToolsScrollView::create();
    if (toolsView_) {
        toolsView_->setupWithMode(levelIdx_);
        toolsView_->setRef(sideMenu_, model_, background_, border_);
        addChild(toolsView_, kToolsZ);
    } else {
        engine::log("MainGameLayer: the tool bar could not be built; playing without it");
    }

    setTouchEnabled(true);
    stars_ = 0;

    if (!buildDoneButton()) return false;

    if (getTsModeVal() == 1) setUpFreeMode();
    else setUpCopyMode();
    return true;
}

// Meant to be called before init: once model_ is set it returns false without touching
// modelAhead_.
bool MainGameLayer::buildAhead() {
    return !model_ && ModelSprite::buildAheadStep(modelAhead_, getSkinBylslId(levelIdx_));
}

void MainGameLayer::playMusic() {
    // The play scene's own music: the make-up tune.
    if (!SoundTable::hasKey(kMusicKey)) return;
    SoundTemplate* row = SoundTable::getData(kMusicKey);
    const std::string file = VXAudio::sound.getSoundFilePath(kMusicKey, row);
    if (!file.empty()) VXUtils::playBackgroundMusic(file.c_str(), row->volume);
}

// Needs toolsView_ to be settled already, since the button is passed to it as a tip target. The
// button starts at opacity 0 and the mode setup fades it in.
bool MainGameLayer::buildDoneButton() {
    doneMenu_ = engine::Menu::create();
    if (!doneMenu_) return false;
    doneMenu_->setPosition({0, 0});
    addChild(doneMenu_, kDoneMenuZ);

    const bool chinese = engine::Device::language() == engine::LanguageType::Chinese;
    engine::Sprite* picture = engine::Sprite::create(chinese ? "mgl_done_cn.png" : "mgl_done.png");
    if (!picture) return false;
    doneButton_ = SoundMenuItem::create(
        picture,
        [this](engine::MenuItem*) {
            // The mode is worked out when the button is pressed, so one button serves both
            // endings.
            if (getTsModeVal() == 1) freeModeCompleted();
            else levelCompleted();
        },
        false, SoundMenuItem::kDefaultClickInterval, false);
    if (!doneButton_) return false;

    engine::Director& director = engine::Director::instance();
    const engine::Vec2 topRight = director.visibleOrigin() +
                                  engine::Vec2{director.visibleSize().width, director.visibleSize().height};
    const engine::Size size = doneButton_->boundingBox().size;
    // The position is half the button's size plus the inset, measured inwards from the top right
    // corner of the visible area. A button of 120 by 80 is placed 60 + kDoneInset to the left and
    // 40 + kDoneInset down.
    doneButton_->setPosition(topRight - engine::Vec2{size.width / 2 + kDoneInset, size.height / 2 + kDoneInset});
    doneButton_->setOpacity(0);
    doneMenu_->addChild(doneButton_);
    if (toolsView_) toolsView_->setLastPageTipTarget(doneButton_);
    return true;
}

void MainGameLayer::setUpFreeMode() {
    sideMenu_->changeMenuStatus(true);
    model_->refreshFoundation();
    doneButton_->runAction(engine::Sequence::create(engine::DelayTime::create(kFreeDoneDelay),
                                                    engine::FadeIn::create(kDoneFadeSeconds)));
    VXAudio::sound.play("Freemode:001");
    DirectHandle::setPlayed(false);
}

// The target panel is optional: when it cannot be made targetPanel_ stays null, and the later code
// checks for that.
void MainGameLayer::setUpCopyMode() {
    // The side menu stays folded and the foundation area is not built.
    targetPanel_ = TargetLayer::createByTargetIdx(levelIdx_);
    if (targetPanel_) addChild(targetPanel_, kTargetPanelZ);
    else engine::log("MainGameLayer: no target panel for level %d", levelIdx_);
    VXAudio::sound.play("Copymode:000");
    doneButton_->runAction(engine::Sequence::create(engine::DelayTime::create(kCopyDoneDelay),
                                                    engine::FadeIn::create(kDoneFadeSeconds)));
    DirectHandle::setPlayed(true);
}

// Clears the screen for the result and grades the look. stars_ has to be set before the
// expression, the storing, the voices and the delayed showResult, because all of them read it.
// With 3 stars the model gets the big smile, with 2 the plain one.
void MainGameLayer::levelCompleted() {
    if (graded_ || leaving_) return;
    graded_ = true;
    if (toolsView_) toolsView_->cancleSelToolAction();
    sideMenu_->setVisible(false);
    doneMenu_->setVisible(false);
    putAwayToolBar();
    if (targetPanel_) {
        // Busy makes keyBackClicked ignore the back key until showResultActionEnd, which comes
        // kGradeDelay plus kGradeBusySeconds later. Hiding the panel alone would not hold the key
        // back.
        targetPanel_->setBusy(true);
        targetPanel_->setVisible(false);
    }
    addDoneParticles();

    stars_ = model_->checkPointResult(levelIdx_);
    model_->showExpression(stars_ >= 3 ? ModelExpression::BigSmile : ModelExpression::Smile);
    storeBestStars();
    playRatingVoices();
    scheduleOnce("showResult", [this](float) { showResult(); }, kGradeDelay);
}

// Levels outside the range, such as the negative number of free play, have no stored stars, so
// nothing is written for them.
void MainGameLayer::storeBestStars() {
    if (levelIdx_ < kFirstLevel || levelIdx_ > kLastLevel) return;
    StoredStars::keepBest(levelIdx_, stars_);
}

int MainGameLayer::storedStars(int level) { return StoredStars::read(level).stars; }

// Sounds still playing are stopped first so that they do not run into the praise. One star is
// enough for the first rating voice; only 0 stars gets the second.
void MainGameLayer::playRatingVoices() {
    VXAudio::sound.stopAllSounds();
    VXAudio::sound.play("Freemode:002");
    VXAudio::sound.play(stars_ >= 1 ? "Princess_Rating:001" : "Princess_Rating:002");
}

void MainGameLayer::showResult() {
    GradeLayer* grade = GradeLayer::createWithStars(levelIdx_, stars_);
    if (grade) {
        grade->setModelImg(model_);
        addChild(grade, kGradeZ);
    } else {
        engine::log("MainGameLayer: the grading pop-up of level %d could not be built", levelIdx_);
    }
    // Scheduled even when the pop-up could not be built; otherwise the panel would stay busy and
    // the back key would stay blocked.
    scheduleOnce("showResultActionEnd", [this](float) { showResultActionEnd(); }, kGradeBusySeconds);
}

void MainGameLayer::showResultActionEnd() {
    if (targetPanel_) targetPanel_->setBusy(false);
}

// The layer makes itself the pop-up's delegate, so the chosen level comes back through
// outputConfirmOK.
void MainGameLayer::exportModelInfo() {
    OutputConfirm* popUp = OutputConfirm::create();
    if (!popUp) {
        engine::log("MainGameLayer: the export pop-up could not be built");
        return;
    }
    popUp->setDelegate(this);
    addChild(popUp, kOutputConfirmZ);
}

// Writes a picture and the look's data for one level; level 7 gives "check7.png". The data is
// exported even when the picture fails, but the result is true only when both were saved.
bool MainGameLayer::outputConfirmOK(int level) {
    // The number ends up in file names: only a real level is written.
    if (level < kFirstLevel || level > kLastLevel) {
        engine::log("MainGameLayer: refusing to export level %d (levels are %d to %d)", level, kFirstLevel,
                    kLastLevel);
        return false;
    }
    model_->poseForCapture();

    bool pictureSaved = false;
    if (engine::RenderTexture* canvas = engine::RenderTexture::create(kExportWidth, kExportHeight)) {
        const engine::Vec2 anchor = model_->anchorPoint();
        const engine::Vec2 place = model_->position();
        canvas->beginWithClear(0, 0, 0, 0);
        // Anchored at the middle of its lower edge and placed at half the canvas width and height
        // 0, the model stands centred on the bottom of the picture. Its own anchor and position
        // were read beforehand and return after the drawing.
        model_->setAnchorPoint({0.5f, 0.0f});
        model_->setPosition({kExportWidth / 2.0f, 0.0f});
        model_->visit(engine::RenderTexture::renderer(), engine::AffineTransform::identity());
        canvas->end();
        model_->setAnchorPoint(anchor);
        model_->setPosition(place);
        pictureSaved = canvas->saveToFile("check" + std::to_string(level) + ".png");
    }
    // Stands outside the canvas branch so that the pose is ended even when no canvas could be
    // made.
    model_->endCapturePose();
    if (!pictureSaved) engine::log("MainGameLayer: the picture of level %d could not be saved", level);

    const bool lookSaved = model_->exportModelData(level);
    return pictureSaved && lookSaved;
}

// Free play has no grading: the layer celebrates and goes home after kFreeDoneSeconds. leaving_ is
// not set here, so the back key can still leave earlier; the scheduled call then finds leaving_
// set and returns at once.
void MainGameLayer::freeModeCompleted() {
    if (leaving_) return;
    if (toolsView_) {
        toolsView_->cancleSelToolAction();
        toolsView_->setTouchEnabled(false);
    }
    setTouchEnabled(false);
    sideMenu_->setVisible(false);
    doneMenu_->setVisible(false);
    putAwayToolBar();

    addDoneParticles();
    model_->showExpression(ModelExpression::BigSmile);

    VXAudio::sound.stopAllSounds();
    VXAudio::sound.play("Freemode:002");
    VXAudio::sound.play("Princess_Rating:001");
    scheduleOnce("freeModeHome", [this](float) { callBackForHome(); }, kFreeDoneSeconds);
}

// The look is finished: the bar slides down as it always does, and then goes altogether, so
// that no strip of its trim stands under the celebration. On a phone taller than 9:16 it stays,
// without its icons, over the bottom edge of the princess's dress that the screen would show.
void MainGameLayer::putAwayToolBar() {
    if (!toolsView_) return;
    toolsView_->setUIShow(false);
    if (toolsView_->isDownOverPictureEdge()) return;
    // Hiding has to wait for the length of the slide, or the bar would vanish before it had moved
    // down.
    toolsView_->runAction(engine::Sequence::create(engine::DelayTime::create(ToolsScrollView::kSlideSeconds),
                                                   engine::Hide::create()));
}

void MainGameLayer::addDoneParticles() {
    if (engine::ParticleSystem* particles = engine::ParticleSystem::create("done.plist")) {
        particles->setAutoRemoveOnFinish(true);
        // The box is in this layer's coordinates, as the model is its child, so its middle can be
        // used directly for the particles. A box at (100, 200) of 300 by 600 puts them at (250,
        // 500).
        const engine::Rect box = model_->boundingBox();
        particles->setPosition({box.midX(), box.midY()});
        addChild(particles, kDoneParticlesZ);
    }
}

void MainGameLayer::callBackForHome() {
    if (leaving_) return;
    LoadingLayer* loading = LoadingLayer::create();
    if (!loading) {
        engine::log("MainGameLayer: no loading layer; staying in the play scene");
        return;
    }
    // Set only once a loading layer exists, so after a failure the player can try again. From here
    // on the back key, the done button and a further call home do nothing.
    leaving_ = true;
    loading->setCurrentAndNextLayer(this, new StartLayer(false));
}

// Draws the background, model and border, in that order, straight into a canvas, so the tool bar
// and menus never get into the photo. The nodes are the live ones, so whatever is changed for the
// drawing is remembered first. Returns null when the canvas, its texture or the sprite cannot be
// made.
engine::Sprite* MainGameLayer::captureScene() {
    // The photo holds the design area's visible part: on a phone taller than 9:16 the same
    // picture a 9:16 phone takes, with the border in its design height.
    const engine::Rect area = MultiResolutionSupport::designVisibleRect();
    engine::RenderTexture* canvas =
        engine::RenderTexture::create(static_cast<int>(area.size.width), static_cast<int>(area.size.height));
    if (!canvas) return nullptr;

    const engine::Vec2 backgroundAt = background_->position();
    const float backgroundScale = background_->scale();
    const engine::Vec2 borderAt = border_->position();
    const engine::Vec2 modelAt = model_->position();
    const engine::Vec2 canvasCentre{area.size.width / 2, area.size.height / 2};
    const int borderNumber = toolsView_ ? toolsView_->getBorderNumber() : 0;
    const float visibleHeight = engine::Director::instance().visibleSize().height;

    engine::Renderer& renderer = engine::RenderTexture::renderer();
    model_->poseForCapture();
    canvas->beginWithClear(0, 0, 0, 0);
    background_->setPosition(canvasCentre);
    // The scale that made the background cover the screen is dropped, so it is drawn at its own
    // size around the canvas centre.
    background_->setScale(1);
    background_->visit(renderer, engine::AffineTransform::identity());
    // The canvas begins at (0, 0) while the design area may begin higher on the screen, so its
    // origin is subtracted. With an origin of (0, 100), a model at (320, 140) is drawn at (320,
    // 40).
    model_->setPosition(modelAt - area.origin);
    model_->visit(renderer, engine::AffineTransform::identity());
    border_->setPosition(canvasCentre);
    // The border is laid out for the design height here and again for the real visible height
    // after the capture. Number 0 means there is no border to lay out, and both steps are skipped.
    if (borderNumber > 0) PlayBorder::show(border_, borderNumber, MultiResolutionSupport::kDesignHeight);
    border_->visit(renderer, engine::AffineTransform::identity());
    canvas->end();
    model_->endCapturePose();

    // Everything is put back before the texture is examined, so a failed photo leaves the scene as
    // it was.
    background_->setPosition(backgroundAt);
    background_->setScale(backgroundScale);
    border_->setPosition(borderAt);
    if (borderNumber > 0) PlayBorder::show(border_, borderNumber, visibleHeight);
    model_->setPosition(modelAt);

    engine::Texture2D* texture = canvas->texture();
    engine::Sprite* picture = texture ? engine::Sprite::createWithTexture(texture) : nullptr;
    if (!picture) return nullptr;
    picture->setFlipY(true); // the canvas stores its rows bottom-up
    texture->setAntiAliasTexParameters();
    return picture;
}

// A failed capture is passed on as null, and openShareMenu then brings the menus back.
void MainGameLayer::callBackForCamera() {
    showMenus(false);
    engine::Sprite* picture = captureScene();
    if (!picture) engine::log("MainGameLayer: the scene could not be captured");
    openShareMenu(picture);
}

void MainGameLayer::callBackForMagicOK(engine::Sprite* sprite) { openShareMenu(sprite); }

void MainGameLayer::callBackForMagicCancel() { callBackForClose(); }

// Camera photos and the sprite from callBackForMagicOK both end here. On success the border stays
// hidden until callBackForClose shows it again.
void MainGameLayer::openShareMenu(engine::Sprite* picture) {
    ShareMenu* share = picture ? ShareMenu::create(picture) : nullptr;
    if (!share) {
        // Without a pop-up the player must not be left without menus.
        callBackForClose();
        return;
    }
    share->setDelegate(this);
    addChild(share, kShareMenuZ);
    // The photo on the card carries the border; the scene's own would show as a strip of frame
    // round the card (3:4 tablets show its band above the card).
    border_->setVisible(false);
}

// Also runs when no share menu was opened, so each step must do no harm if nothing had been
// hidden.
void MainGameLayer::callBackForClose() {
    border_->setVisible(true);
    showMenus(true);
    if (toolsView_) toolsView_->setCameraAllowed(true);
}

void MainGameLayer::showMenus(bool show) {
    sideMenu_->setVisible(show);
    doneMenu_->setVisible(show);
}

OutputConfirm* MainGameLayer::outputConfirm() const {
    for (engine::Node* child : children())
        if (auto* popUp = dynamic_cast<OutputConfirm*>(child)) return popUp;
    return nullptr;
}

// Without a panel, as in free play, this is false and the back key is not held up by it.
bool MainGameLayer::isTargetPanelBusy() const {
    return targetPanel_ && (targetPanel_->isEnlargeStatus() || targetPanel_->isBusy());
}

ShareMenu* MainGameLayer::shareMenu() const {
    for (engine::Node* child : children())
        if (auto* share = dynamic_cast<ShareMenu*>(child)) return share;
    return nullptr;
}

// The share menu is a child of this layer, but info dialogs are looked for among the side menu's
// children, so both lists are searched.
bool MainGameLayer::isPopUpOpen() const {
    if (shareMenu()) return true;
    for (engine::Node* child : sideMenu_->children())
        if (dynamic_cast<InfoDialog*>(child)) return true;
    return false;
}

// Ignored while the layer is leaving, a pop-up is open, or the target panel is enlarged or still
// busy with the result.
void MainGameLayer::keyBackClicked() {
    if (leaving_ || isPopUpOpen() || isTargetPanelBusy()) return;
    callBackForHome();
    VXAudio::sound.play("Common:button02");
}

// Level 4 is dark, 5 medium and 3 light. Free play's negative number falls through to light as
// well.
ModelSkin MainGameLayer::getSkinBylslId(int level) {
    switch (level) {
    case 1: case 4: case 6: case 11: case 13: return ModelSkinDark;
    case 2: case 5: case 15: case 17: return ModelSkinMedium;
    default: return ModelSkinLight;
    }
}

// Each test relies on the ones before it: negative gives 1, 0 and 1 give 2, 2 gives 3, 3 gives 4,
// 4 and 5 give 5, and 6 upwards gives 6. Only the value 1, free play, is told apart in this class.
int MainGameLayer::getTsModeVal() const {
    if (levelIdx_ < 0) return 1;
    if (levelIdx_ <= 1) return 2;
    if (levelIdx_ == 2) return 3;
    if (levelIdx_ == 3) return 4;
    if (levelIdx_ <= 5) return 5;
    return 6;
}

} // namespace game
