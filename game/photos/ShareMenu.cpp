#include "game/photos/ShareMenu.h"

#include <algorithm>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/device/Device.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/app/MultiResolutionSupport.h"
#include "game/audio/VXAudio.h"
#include "game/bridge/JNICommon.h"
#include "game/photos/PictureLocalHandle.h"
#include "game/screens/SoundMenuItem.h"

namespace game {

namespace {

constexpr engine::Color4B kVeil{0, 0, 0, 180};
constexpr float kOpenScale = 1.1f;
constexpr float kOpenCloseSeconds = 0.2f;
// Room the card keeps around the picture, and where the picture sits on it.
constexpr float kCardExtraWidth = 50.0f;
// The two height margins and the raise work together. At a visible height of 640 the card is 520
// tall and the picture 435; raised by 22.5, the picture leaves 20 of card above it and 65 below.
// The save button's centre, 32.5 up, is the middle of that lower strip.
constexpr float kCardHeightMargin = 120.0f;
constexpr float kPictureHeightMargin = 205.0f;
constexpr float kPictureRaise = 22.5f;
// The logo stands out beyond the picture's right edge by this many picture units.
constexpr float kLogoOverhang = 25.0f;
constexpr float kCloseInset = 15.0f;
constexpr float kCloseEdgeGap = 6.0f; // between the close button and the visible edge
constexpr float kSaveAboveBottom = 32.5f;
constexpr float kSaveHeight = 45.0f;

// The picture with its Chinese variant ("x_cn.png") on a Chinese device.
std::string localizedPicture(const std::string& name) {
    if (engine::Device::language() != engine::LanguageType::Chinese) return name;
    std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) return name + "_cn";
    // The variant mark goes before the extension: "sharem_app.png" becomes "sharem_app_cn.png".
    return name.substr(0, dot) + "_cn" + name.substr(dot);
}

// JPEG for ".jpg"/".jpeg", PNG otherwise.
engine::ImageFormat formatOf(const std::string& path) {
    std::size_t dot = path.find_last_of('.');
    std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char may hold.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == "jpg" || ext == "jpeg" ? engine::ImageFormat::Jpeg : engine::ImageFormat::Png;
}

// The file name of `path` when it lies directly in the writable folder, else "".
std::string writableFileName(const std::string& path) {
    const std::string folder = engine::FileUtils::instance().writablePath();
    // A path equal to the folder has no file name left, so it is refused along with paths that
    // start elsewhere. toApp needs the bare name because that is what it hands to saveToFile.
    if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) return "";
    std::string name = path.substr(folder.size());
    return engine::FileUtils::isPlainFileName(name) ? name : "";
}

} // namespace

std::vector<std::string> ShareMenu::pictureNames() {
    return {"sharem_bg.png",
            localizedPicture("sharem_logo_vip.png"),
            "sharem_close.png",
            localizedPicture("sharem_app.png"),
            localizedPicture("sharem_app_sel.png"),
            localizedPicture("sharem_show.png")};
}

ShareMenu* ShareMenu::create(engine::Sprite* image) {
    return engine::createWith(new ShareMenu, [image](ShareMenu* menu) { return menu->initWithSharedImage(image); });
}

ShareMenu::~ShareMenu() {
    removeAllChildren(); // let go of the pictures first, so that the purge can drop them
    engine::TextureCache::instance().removeUnusedTextures();
}

bool ShareMenu::initWithSharedImage(engine::Sprite* image) {
    engine::Size design = engine::Director::instance().designSize();
    if (!initWithColor(kVeil, design.width, design.height)) return false;
    MultiResolutionSupport::veilVisibleArea(this);
    delegate_ = nullptr;
    setBackKeyEnabled(true);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    if (!layOutPicture(image) || !layOutButtons()) return false;

    setScale(kOpenScale);
    runAction(engine::ScaleTo::create(kOpenCloseSeconds, 1.0f));

    VXAudio::sound.stopAllSounds();
    VXAudio::sound.play("Camera:001");
    return true;
}

bool ShareMenu::layOutPicture(engine::Sprite* image) {
    if (!image || image->contentSize().height <= 0 || image->parent()) {
        engine::log("ShareMenu: no picture to show");
        return false;
    }
    card_ = engine::Sprite::create("sharem_bg.png");
    shareLogo_ = engine::Sprite::create(localizedPicture("sharem_logo_vip.png"));
    if (!card_ || !shareLogo_) return false;

    engine::Director& director = engine::Director::instance();
    engine::Vec2 origin = director.visibleOrigin();
    engine::Size visible = director.visibleSize();
    const float cx = origin.x + visible.width / 2;
    const float cy = origin.y + visible.height / 2;

    sharedImage_ = image;
    const engine::Size picture = image->contentSize();
    // Laid out in the height a capture holds: a tall phone shows the card a 9:16 phone shows
    // (its extra rows stay veiled), and a picture never grows past the sides.
    const float height = std::min(visible.height, MultiResolutionSupport::designVisibleRect().size.height);
    const float s = std::min((height - kPictureHeightMargin) / picture.height,
                             (visible.width - kCardExtraWidth - 2 * kCloseEdgeGap) / picture.width);
    image->setScale(s);
    image->setPosition({cx, cy + kPictureRaise});
    addChild(image, 1);

    const engine::Size cardSize = card_->contentSize();
    card_->setPosition({cx, cy});
    if (cardSize.width > 0 && cardSize.height > 0)
        card_->setScale((picture.width * s + kCardExtraWidth) / cardSize.width,
                        (height - kCardHeightMargin) / cardSize.height);
    addChild(card_, 0);

    // In the picture's own units the logo, shown at its natural size, is w × h.
    shareLogo_->setScale(1.0f / s);
    const float w = shareLogo_->contentSize().width / s;
    const float h = shareLogo_->contentSize().height / s;
    shareLogo_->setPosition({picture.width - w / 2 + kLogoOverhang, h / 2});
    image->addChild(shareLogo_);
    return true;
}

bool ShareMenu::layOutButtons() {
    engine::Sprite* closeImage = engine::Sprite::create("sharem_close.png");
    engine::Sprite* saveImage = engine::Sprite::create(localizedPicture("sharem_app.png"));
    engine::Sprite* saveImagePressed = engine::Sprite::create(localizedPicture("sharem_app_sel.png"));
    engine::Sprite* sizeReference = engine::Sprite::create(localizedPicture("sharem_show.png"));
    // The size reference is left out of this check: without it the save button just keeps its
    // natural size.
    if (!closeImage || !saveImage || !saveImagePressed) return false;

    closeButton_ = SoundMenuItem::create(
        closeImage, [this](engine::MenuItem* item) { close(item); }, true, SoundMenuItem::kDefaultClickInterval, false);
    saveButton_ = engine::MenuItemSprite::create(saveImage, saveImagePressed,
                                                 [this](engine::MenuItem* item) { toApp(item); });
    if (!closeButton_ || !saveButton_) return false;

    // This box includes the position and scale that layOutPicture gave the card, so it must
    // already have run.
    const engine::Rect card = card_->boundingBox();
    // On the card's top-right corner, but never past the visible right edge (a tall phone's
    // card reaches close to it).
    const engine::Director& director = engine::Director::instance();
    const float visibleRight = director.visibleOrigin().x + director.visibleSize().width;
    const float closeHalf = closeButton_->boundingBox().size.width / 2;
    // With the card's right edge at 370, the visible edge at 360 and a half width of 20, the
    // choice is between 355 and 334; 334 wins and keeps the button in view.
    closeButton_->setPosition(
        {std::min(card.maxX() - kCloseInset, visibleRight - closeHalf - kCloseEdgeGap), card.maxY() - kCloseInset});
    saveButton_->setPosition({card.midX(), card.minY() + kSaveAboveBottom});
    if (sizeReference && sizeReference->contentSize().height > 0)
        saveButton_->setScale(kSaveHeight / sizeReference->contentSize().height);

    buttonMenu_ = engine::Menu::create({closeButton_, saveButton_});
    if (!buttonMenu_) return false;
    buttonMenu_->setTouchPriority(kTouchPriority);
    // With the menu at the layer's origin, the button positions worked out above in layer
    // coordinates hold unchanged.
    buttonMenu_->setPosition({0, 0});
    addChild(buttonMenu_, 2);
    return true;
}

bool ShareMenu::toApp(engine::Ref*) {
    VXAudio::sound.play("Common:button02");
    if (!sharedImage_) return false;
    const int number = PictureLocalHandle::getPhotoWaitAbleIdx();
    const std::string path = PictureLocalHandle::getPhotoNameWithAbleIdx(number);

    const engine::Vec2 position = sharedImage_->position();
    const float scaleX = sharedImage_->scaleX();
    const float scaleY = sharedImage_->scaleY();
    shareLogo_->setVisible(false);

    // Cover the whole photo: the picture's longer side past the photo is cut off.
    const engine::Size picture = sharedImage_->contentSize();
    sharedImage_->setScale(std::max(kPhotoWidth / picture.width, kPhotoHeight / picture.height));
    sharedImage_->setPosition({kPhotoWidth / 2, kPhotoHeight / 2});
    engine::RenderTexture* canvas = engine::RenderTexture::create(kSavedWidth, kSavedHeight);
    if (canvas) {
        canvas->beginWithClear(0, 0, 0, 0);
        sharedImage_->visit(engine::RenderTexture::renderer(), engine::AffineTransform::identity());
        canvas->end();
    }

    shareLogo_->setVisible(true);
    sharedImage_->setPosition(position);
    sharedImage_->setScale(scaleX, scaleY);

    const std::string fileName = writableFileName(path);
    if (!canvas || fileName.empty() || !canvas->saveToFile(fileName, formatOf(fileName))) {
        engine::log("ShareMenu: the picture could not be saved as '%s'; the photo wall is unchanged", path.c_str());
        JNICommon::saveFailed(JNICommon::Unsaved::Picture);
        return false;
    }
    // The picture is in place before the index names it. A save is the picture and its entry in
    // the index together: without the entry the picture goes again, so that the next start does
    // not bring back a photo the child was told was not kept.
    if (!PictureLocalHandle::addWaitIdx(number)) {
        engine::log("ShareMenu: the photo index could not be written; photo %d is not saved", number);
        engine::FileUtils::instance().removeFile(path);
        JNICommon::saveFailed(JNICommon::Unsaved::Picture);
        return false;
    }
    JNICommon::saveToAppSucess();
    return true;
}

void ShareMenu::close(engine::Ref*) {
    // The pop-up stays alive while it animates out, so a second tap or back key can still arrive;
    // without this the animation would start twice.
    if (closing_) return;
    closing_ = true;
    setBackKeyEnabled(false);
    hidden();
    if (ShareMenuDelegate* delegate = delegate_) {
        // Cleared before the call, so the delegate is told once even if its answer leads back
        // here. The call comes last and no member is touched after it.
        delegate_ = nullptr;
        delegate->callBackForClose();
    }
}

void ShareMenu::hidden() {
    // Removal has to be the last step of the sequence, since it takes the pop-up out of the scene
    // and may release it.
    runAction(engine::Sequence::create(engine::ScaleTo::create(kOpenCloseSeconds, kOpenScale),
                                       engine::RemoveSelf::create(true)));
    VXAudio::sound.play("Common:close");
}

// Returning true claims the touch, and with swallowing on, it goes no further to the layers
// beneath.
bool ShareMenu::onTouchBegan(const engine::Touch&) { return true; }

void ShareMenu::onBackKey() { close(nullptr); }

} // namespace game
