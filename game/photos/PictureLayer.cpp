/*
 * Runs a pop-up in which saved photos wait in a tray and one picture fills a frame. `initByBtnIdx`
 * builds the body, the frame picture, the thumbnails and the close button. A touch then picks up a
 * thumbnail, moves it and drops it; the drop sends it either home or to the frame, where
 * `waitTransformToShow` swaps the pictures and has the index record the exchange. `dragLocked_`
 * keeps new drags out from the drop until the flight is over. `hidden` completes a flight to the
 * frame that is still under way before it reports to the delegate.
 */
#include "game/photos/PictureLayer.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/device/Device.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "game/app/MultiResolutionSupport.h"
#include "game/audio/VXAudio.h"
#include "game/photos/PictureLocalHandle.h"
#include "game/photos/PictureSprite.h"
#include "game/screens/SoundMenuItem.h"

namespace game {

namespace {

using engine::Vec2;

constexpr engine::Color4B kVeil{0, 0, 0, 180};
constexpr float kOpenScale = 1.1f;
constexpr float kOpenCloseSeconds = 0.2f;
constexpr float kOpenPause = 0.5f;
constexpr float kToFrameSeconds = 0.25f;
constexpr float kToTraySeconds = 0.5f;

// Places on the body, in its own coordinates.
constexpr Vec2 kFramePicPlace{278, 505};
constexpr Vec2 kTrayPlace{278, 210};
constexpr Vec2 kClosePlace{511, 728};
constexpr Vec2 kOpenBurstPlace{280, 690};
// A child below zero is drawn before its parent's own picture, so the body's image lies over the
// frame picture.
constexpr int kFramePicZ = -1;
constexpr int kTrayZ = 1;
constexpr int kCloseMenuZ = 8;
constexpr int kThumbnailZ = 10;
// Thumbnails rest at 10 plus their place in the tray, so 55 lifts a dragged one over the first 45
// places; bursts at 66 still cover it.
constexpr int kDraggedZ = 55;
constexpr int kBurstZ = 66;

// Thumbnails: 72 points wide, three to a row, from the tray's top-left corner.
constexpr float kThumbnailWidth = 72;
constexpr int kThumbnailsPerRow = 3;
constexpr float kThumbnailFirstX = 50, kThumbnailStepX = 144.5f;
constexpr float kThumbnailFirstY = 69, kThumbnailStepY = 133;

constexpr engine::Color3B kPressedTint{200, 200, 200};
constexpr engine::Color3B kWhite{255, 255, 255};

// The picture with its Chinese variant ("x_cn.png") on a Chinese device.
std::string localizedPicture(const std::string& name) {
    if (engine::Device::language() != engine::LanguageType::Chinese) return name;
    std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) return name + "_cn";
    return name.substr(0, dot) + "_cn" + name.substr(dot);
}

std::string defaultFramePicture(int frameIdx) {
    // The longest name takes 14 characters, up to 11 for a 32-bit number, 4 for the ending and 1
    // for the closing zero: 30 in all, which fits.
    char name[32];
    std::snprintf(name, sizeof name, "photo_defFrame%d.jpg", frameIdx);
    return name;
}

} // namespace

PictureLayer* PictureLayer::createByBtnId(int frameIdx) {
    return engine::createWith(new PictureLayer, [frameIdx](PictureLayer* layer) { return layer->initByBtnIdx(frameIdx); });
}

PictureLayer::~PictureLayer() {
    removeAllChildren(); // let go of the pictures first, so that the purge can drop them
    engine::TextureCache::instance().removeUnusedTextures();
}

bool PictureLayer::initByBtnIdx(int frameIdx) {
    if (frameIdx < 1 || frameIdx > PictureLocalHandle::kFrameCount) {
        engine::log("PictureLayer: there is no frame %d", frameIdx);
        return false;
    }
    const engine::Size design = engine::Director::instance().designSize();
    if (!initWithColor(kVeil, design.width, design.height)) return false;
    MultiResolutionSupport::veilVisibleArea(this);
    frameChanged_ = false;
    delegate_ = nullptr;
    framePic_ = nullptr;
    frameIdx_ = frameIdx;
    allowDragPhoto();

    VXAudio::sound.stopAllSounds();
    VXAudio::sound.play("Common:popup");

    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setBackKeyEnabled(true);

    photoBg_ = engine::Sprite::create("photo_bg.png");
    if (!photoBg_) return false;
    engine::Director& director = engine::Director::instance();
    const Vec2 origin = director.visibleOrigin();
    const engine::Size visible = director.visibleSize();
    photoBg_->setPosition({origin.x + visible.width / 2, origin.y + visible.height / 2});
    addChild(photoBg_, 1);

    if (!addFramePicture()) return false;
    addThumbnails();
    if (!addCloseButton()) return false;

    setScale(kOpenScale);
    // `openEven` runs 0.7 seconds after the start: 0.2 for shrinking to full size and 0.5 of
    // pause.
    runAction(engine::Sequence::create(engine::ScaleTo::create(kOpenCloseSeconds, 1.0f),
                                       engine::DelayTime::create(kOpenPause),
                                       engine::CallFunc::create([this] { openEven(); })));
    return true;
}

bool PictureLayer::addFramePicture() {
    const std::string saved = PictureLocalHandle::getPhotoNameWithFrameIdx(frameIdx_);
    if (!saved.empty()) {
        framePic_ = PictureSprite::create(saved.c_str(), PictureSprite::kFramePicture);
        if (!framePic_) engine::log("PictureLayer: the picture of frame %d cannot be read; showing its default", frameIdx_);
    }
    // `framePic_` is still null both when nothing is saved for the frame and when the saved
    // picture failed to load. The layer gives up only when the default picture fails too.
    if (!framePic_) {
        framePic_ = PictureSprite::create(defaultFramePicture(frameIdx_).c_str(), PictureSprite::kFramePicture);
        if (!framePic_) return false;
        framePic_->setDefaultPic(true);
    }
    framePic_->setPosition(kFramePicPlace);
    photoBg_->addChild(framePic_, kFramePicZ);
    return true;
}

void PictureLayer::addThumbnails() {
    // Counts the thumbnails made, not the slots, so an empty or unreadable slot leaves no gap in
    // the tray.
    waitCount_ = 0;
    for (int slot = 1; slot <= PictureLocalHandle::kWaitSlotCount; ++slot) {
        const std::string file = PictureLocalHandle::getPhotoNameWithWaitIdx(slot);
        if (file.empty()) continue;
        PictureSprite* pic = PictureSprite::create(file.c_str(), slot);
        // A width of zero is refused because the scale below divides by it.
        if (!pic || pic->contentSize().width <= 0) {
            engine::log("PictureLayer: the picture of wait slot %d cannot be read; it gets no thumbnail", slot);
            continue;
        }
        // The tray is made with the first readable photo; when there is none, the tip takes its
        // place.
        if (!tray_) {
            tray_ = engine::Sprite::create("photo_waitFrame.png");
            if (!tray_) return;
            tray_->setPosition(kTrayPlace);
            photoBg_->addChild(tray_, kTrayZ);
        }
        const engine::Rect trayBox = tray_->boundingBox();
        const int n = waitCount_;
        // Places run from left to right, then down. For n = 4 both column and row are 1, which
        // gives 50 + 144.5 = 194.5 right of the tray's left edge and 69 + 133 = 202 below its top.
        const Vec2 place{trayBox.minX() + kThumbnailFirstX + kThumbnailStepX * float(n % kThumbnailsPerRow),
                         trayBox.maxY() - kThumbnailFirstY - kThumbnailStepY * float(n / kThumbnailsPerRow)};
        pic->setScale(kThumbnailWidth / pic->contentSize().width);
        pic->setPosition(place);
        // Home place and home order are kept on the picture itself, so `flyHome` and
        // `restoreOrderZ` can undo a drag without repeating the arithmetic above.
        pic->setHomePos(place);
        pic->setHomeZ(kThumbnailZ + n);
        photoBg_->addChild(pic, kThumbnailZ + n);
        ++waitCount_;
    }
    if (waitCount_ == 0) {
        emptyTip_ = engine::Sprite::create(localizedPicture("photo_tip.png"));
        if (!emptyTip_) return;
        emptyTip_->setPosition(kTrayPlace);
        photoBg_->addChild(emptyTip_, kTrayZ);
    }
}

bool PictureLayer::addCloseButton() {
    engine::Sprite* image = engine::Sprite::create("photo_close.png");
    if (!image) return false;
    closeButton_ = SoundMenuItem::create(
        image, [this](engine::MenuItem*) { hidden(); }, true, SoundMenuItem::kDefaultClickInterval, false);
    if (!closeButton_) return false;
    closeButton_->setPosition(kClosePlace);
    engine::Menu* menu = engine::Menu::create({closeButton_});
    if (!menu) return false;
    menu->setTouchPriority(kTouchPriority);
    menu->setPosition({0, 0});
    photoBg_->addChild(menu, kCloseMenuZ);
    MultiResolutionSupport::fitToVisibleArea(photoBg_, closeButton_);
    return true;
}

void PictureLayer::addBurst(const char* file, Vec2 at) {
    engine::ParticleSystem* burst = engine::ParticleSystem::create(file);
    if (!burst) return;
    burst->setAutoRemoveOnFinish(true);
    burst->setPosition(at);
    photoBg_->addChild(burst, kBurstZ);
}

// Gathers the thumbnails afresh from the body's children, so one that was used up by the frame is
// no longer listed. The frame picture has the same type and must be left out explicitly. Dragging
// changes the z order, hence the sort by wait index.
std::vector<PictureSprite*> PictureLayer::thumbnails() const {
    std::vector<PictureSprite*> found;
    if (!photoBg_) return found;
    for (engine::Node* child : photoBg_->children()) {
        auto* pic = dynamic_cast<PictureSprite*>(child);
        if (pic && pic != framePic_) found.push_back(pic);
    }
    std::sort(found.begin(), found.end(), [](PictureSprite* a, PictureSprite* b) { return a->waitIdx() < b->waitIdx(); });
    return found;
}

void PictureLayer::openEven() {
    VXAudio::sound.play(waitCount_ == 0 ? "Setphoto:001" : "Setphoto:002");
    VXAudio::sound.play("Common:sfx01");
    addBurst("openPhoto.plist", kOpenBurstPlace);
}

// --- Dragging thumbnails -------------------------------------------------------------------------

PictureSprite* PictureLayer::thumbnailAt(Vec2 pointInBody) const {
    const auto& children = photoBg_->children();
    // Children are tried from last to first, so where boxes overlap the later child takes the
    // touch.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* pic = dynamic_cast<PictureSprite*>(*it);
        if (pic && pic != framePic_ && pic->boundingBox().contains(pointInBody)) return pic;
    }
    return nullptr;
}

// Turns the distance into inches, so that the slop does not depend on screen density. For example,
// 20 units at an average view scale of 2 on a 400 dpi screen are 20 * 2 / 400 = 0.1 inch.
bool PictureLayer::isPastTapSlop(Vec2 pointInBody) const {
    const auto& director = engine::Director::instance();
    const float scale = (director.viewScaleX() + director.viewScaleY()) / 2;
    const float inches = pointInBody.distance(touchStart_) * scale / static_cast<float>(engine::Device::dpi());
    return inches > kTapSlopInches;
}

bool PictureLayer::onTouchBegan(const engine::Touch& touch) {
    // Every touch is claimed, so nothing beneath the pop-up hears it; a second finger, or any
    // finger while the pop-up closes, changes nothing.
    if (closing_ || draggingTouch_ >= 0) return true;
    touchStart_ = {0, 0};
    isTap_ = false;
    draggedPic_ = nullptr;
    // While a dropped thumbnail is in flight the touch is claimed but starts no drag;
    // `draggingTouch_` stays negative, so its moves and its end are ignored.
    if (dragLocked_) return true;

    const Vec2 point = photoBg_->convertToNodeSpace(touch.location());
    PictureSprite* pic = thumbnailAt(point);
    if (!pic) return true;
    draggedPic_ = pic;
    draggingTouch_ = touch.id();
    pic->setColor(kPressedTint);
    pic->setZOrder(kDraggedZ);
    // The tap slop is measured in the body's coordinates, as the moves are.
    touchStart_ = point;
    isTap_ = true;
    VXAudio::sound.play("Setphoto:003");
    return true;
}

void PictureLayer::onTouchMoved(const engine::Touch& touch) {
    if (touch.id() != draggingTouch_ || !draggedPic_) return;
    if (touch.delta() == Vec2{0, 0}) return;
    const Vec2 point = photoBg_->convertToNodeSpace(touch.location());
    draggedPic_->setPosition(point);
    // This goes one way only: returning to the starting point does not turn a drag back into a
    // tap.
    if (isTap_ && isPastTapSlop(point)) isTap_ = false;
}

void PictureLayer::onTouchEnded(const engine::Touch& touch) {
    if (touch.id() != draggingTouch_) return;
    draggingTouch_ = -1;
    if (draggedPic_) dropDraggedPic();
}

void PictureLayer::onTouchCancelled(const engine::Touch& touch) { onTouchEnded(touch); }

void PictureLayer::dropDraggedPic() {
    PictureSprite* pic = draggedPic_;
    draggedPic_ = nullptr;
    pic->setColor(kWhite);
    // The lock opens again in the last step of `flyHome`, or in `waitTransformToShow` when the
    // default picture is replaced and nothing has to fly back.
    dragLocked_ = true;
    pic->stopAllActions();
    const engine::Rect dropZone{kDropZoneX, kDropZoneY, kDropZoneSize, kDropZoneSize};
    // A tap sends the thumbnail to the frame wherever it lies; a drag does so only when the
    // picture's position is inside the drop zone on release.
    if (isTap_ || dropZone.contains(pic->position())) {
        // Remembered so that `hidden` can complete the swap if the pop-up closes during the
        // flight.
        flyingPic_ = pic;
        pic->runAction(engine::Sequence::create(engine::MoveTo::create(kToFrameSeconds, {kFrameTargetX, kFrameTargetY}),
                                                engine::CallFunc::create([this, pic] { waitTransformToShow(pic); })));
        VXAudio::sound.play("Setphoto:005");
    } else {
        flyHome(pic);
        VXAudio::sound.play("Setphoto:004");
    }
}

void PictureLayer::flyHome(PictureSprite* pic) {
    // The z order is restored after landing, so the thumbnail stays in front of the others while
    // it flies.
    pic->runAction(engine::Sequence::create(engine::MoveTo::create(kToTraySeconds, pic->homePos()),
                                            engine::CallFunc::create([this, pic] { restoreOrderZ(pic); }),
                                            engine::CallFunc::create([this] { allowDragPhoto(); })));
}

void PictureLayer::waitTransformToShow(engine::Node* node) {
    auto* pic = dynamic_cast<PictureSprite*>(node);
    if (!pic || pic == framePic_ || pic->parent() != photoBg_) return;
    if (pic == flyingPic_) flyingPic_ = nullptr;

    frameChanged_ = true;
    if (!PictureLocalHandle::switchWaitToFrame(pic->waitIdx(), frameIdx_))
        engine::log("PictureLayer: the photo index could not record wait slot %d going into frame %d",
                    pic->waitIdx(), frameIdx_);

    // Holds a reference, because removing `pic` or giving it the frame's texture could otherwise
    // release the last one before the frame takes this texture over.
    const engine::RefPtr<engine::Texture2D> texture(pic->texture());
    const engine::Rect rect = pic->textureRect();
    if (framePic_->isDefaultPic()) {
        // The default picture is not a photo: it does not go into the tray.
        framePic_->setDefaultPic(false);
        pic->removeFromParent();
        --waitCount_;
        allowDragPhoto();
    } else {
        // The thumbnail node is reused: it takes over the frame's old photo and carries it to the
        // same tray place, so `waitCount_` stays as it is.
        pic->stopAllActions();
        pic->setTexture(framePic_->texture());
        pic->setTextureRect(framePic_->textureRect());
        flyHome(pic);
    }
    framePic_->setTexture(texture.get());
    framePic_->setTextureRect(rect);
    addBurst("donePhoto.plist", {kFrameTargetX, kFrameTargetY});
}

void PictureLayer::restoreOrderZ(engine::Node* node) {
    auto* pic = dynamic_cast<PictureSprite*>(node);
    if (pic && pic->parent() == photoBg_) pic->setZOrder(pic->homeZ());
}

void PictureLayer::allowDragPhoto() { dragLocked_ = false; }

// Puts a thumbnail still under a finger straight back, without a flight. Clearing the touch id
// makes the later moves and the end of that touch count for nothing.
void PictureLayer::releaseDraggedPic() {
    if (!draggedPic_) return;
    draggedPic_->setColor(kWhite);
    draggedPic_->setPosition(draggedPic_->homePos());
    restoreOrderZ(draggedPic_);
    draggedPic_ = nullptr;
    draggingTouch_ = -1;
}

// --- Closing --------------------------------------------------------------------------------------

void PictureLayer::hidden() {
    // Both the close button and the back key lead here, so a second call must neither report again
    // nor start another closing animation.
    if (closing_) return;
    closing_ = true;
    setBackKeyEnabled(false);
    // A thumbnail on its way into the frame goes in now, so that the owner hears the truth.
    if (PictureSprite* flying = flyingPic_) {
        // Stopping the flight first keeps its final step from doing the swap a second time.
        flying->stopAllActions();
        flying->setPosition({kFrameTargetX, kFrameTargetY});
        waitTransformToShow(flying);
    }
    releaseDraggedPic();
    // Locked again here, because the swap above may have called `allowDragPhoto`.
    dragLocked_ = true;

    VXAudio::sound.play("Common:close");
    if (PictureLayerDelegate* delegate = delegate_) {
        // Cleared before the call, so the delegate is told only once. It hears of the closing
        // before the 0.2 second animation, after which the layer removes itself.
        delegate_ = nullptr;
        delegate->onPictureLayerClose(frameIdx_, frameChanged_);
    }
    runAction(engine::Sequence::create(engine::ScaleTo::create(kOpenCloseSeconds, kOpenScale),
                                       engine::RemoveSelf::create(true)));
}

void PictureLayer::onBackKey() {
    setBackKeyEnabled(false);
    hidden();
}

} // namespace game
