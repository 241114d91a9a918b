/*
 * Turns the game's button and event calls into host requests through QVUtils, filling in this
 * game's texts, links and tags. The share, contest and camera calls first draw their sprite with
 * renderToTemporaryPicture and send the resulting path, or send nothing when it comes back empty.
 * The toast is different: it is built from engine nodes in the running scene and needs no host.
 * Nothing is kept here between calls.
 */
#include "game/bridge/JNICommon.h"

#include <cstring>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/device/Device.h"
#include "engine/base/Log.h"
#include "engine/files/DataFolderLock.h"
#include "engine/files/SafeFile.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/bridge/BuildLinks.h"
#include "game/bridge/CameraCallBackObject.h"
#include "game/bridge/HostBridge.h"
#include "game/bridge/QVUtils.h"

namespace game {

void JNICommon::showMoreGameButton(int, int, int, int, bool) {}

void JNICommon::hideMoreGameButton() {}

void JNICommon::showMoreGameDialog() {
    if (QVUtils::isMoreGameEnabled()) QVUtils::showMoreGameDialog("", "");
}

void JNICommon::showAwardDialog() { QVUtils::showAwardDialog(BuildLinks::kAwardId, BuildLinks::kAwardPage); }

void JNICommon::showForParentsDialog() {
    QVUtils::showForParentDialog(kParentsPageId, BuildLinks::kForParentsPage);
}

// Uses the same request and page id as showForParentsDialog; only the link tells the two pages
// apart.
void JNICommon::showPrivacyDialog() {
    QVUtils::showForParentDialog(kParentsPageId, BuildLinks::kPrivacyPolicyPage);
}

// The match is exact and case-sensitive. A null, empty or unknown channel gets the market link, so
// a request made with no host still has a store page.
const char* JNICommon::storeLinkForChannel(const char* channel) {
    if (channel && std::strcmp(channel, kAmazonChannel) == 0) return BuildLinks::kAmazonStorePage;
    return BuildLinks::kMarketStorePage;
}

void JNICommon::showRateDialog() {
    std::string channel = QVUtils::getQuarnChannel();
    QVUtils::promptForRating("", kRatingMessage, storeLinkForChannel(channel.c_str()), false);
}

void JNICommon::gotoLikeUs() {
    bool chinese = engine::Device::language() == engine::LanguageType::Chinese;
    QVUtils::openURL(chinese ? BuildLinks::kChinesePage : BuildLinks::kSocialPage);
}

void JNICommon::sendContact() {
    QVUtils::sendEMail(BuildLinks::kContactMail, kContactSubject, nullptr, nullptr);
}

void JNICommon::saveAlbum(engine::Sprite*) {}

void JNICommon::sendMail(engine::Sprite*) {}

// Everything that can be missing is checked before the sprite is touched, so an early return
// leaves it as it was. The sprite is moved only for the drawing.
std::string JNICommon::renderToTemporaryPicture(engine::Sprite* sprite) {
    HostBridge* host = QVUtils::hostBridge();
    if (!sprite || !host) return {};
    std::optional<std::string> path = host->shotTempPath();
    if (!path || path->empty()) return {};

    const engine::Vec2 position = sprite->position();
    const engine::Rect box = sprite->boundingBox();
    // The casts drop the fraction: a box 200.7 wide gives a canvas 200 wide.
    const int width = static_cast<int>(box.size.width);
    const int height = static_cast<int>(box.size.height);
    engine::RefPtr<engine::RenderTarget> canvas = engine::RenderTarget::create(width, height);
    if (!canvas) return {};
    engine::Renderer& renderer = engine::RenderTexture::renderer();
    canvas->begin(renderer);
    // The sprite's own place on screen must not count here, so it goes to the middle of the
    // canvas, e.g. (150.5, 100) for 301 x 200. The identity transform below leaves out its
    // parents' transforms.
    sprite->setPosition(width / 2.0f, height / 2.0f);
    sprite->visit(renderer, engine::AffineTransform::identity());
    canvas->end();
    // Put back before saving, so a failed save cannot leave the sprite displaced.
    sprite->setPosition(position);

    auto atomically = [](const std::string& file, const std::vector<uint8_t>& bytes) {
        return engine::writeFileAtomically(file, bytes.data(), bytes.size());
    };
    if (!canvas->readPixels().saveToFile(*path, engine::ImageFormat::Unknown, 90, atomically)) return {};
    return *path;
}

void JNICommon::shareByActivityView(engine::Sprite* sprite) {
    std::string path = renderToTemporaryPicture(sprite);
    if (!path.empty()) QVUtils::facebookUploadPhoto(path.c_str(), nullptr, nullptr);
}

void JNICommon::sendContest(engine::Sprite* sprite) {
    std::string path = renderToTemporaryPicture(sprite);
    if (!path.empty()) QVUtils::sendEMail(BuildLinks::kContestMail, kContestSubject, kContestBody, path.c_str());
}

void JNICommon::showCamera(engine::Sprite* sprite) {
    std::string path = renderToTemporaryPicture(sprite);
    if (path.empty()) return;
    QVUtils::showARCamera(kCameraTag, path.c_str(), true, false, false, true, CameraCallBackObject::shared(),
                          qvCallbackSelector(&CameraCallBackObject::sendCameraResult), true, nullptr);
}

void JNICommon::saveToAppSucess() { QVUtils::showMessage(kSavedToAlbumMessage); }

void JNICommon::saveFailed(Unsaved what) {
    // The lock is tested first, so its message wins over the one for `what`.
    if (engine::DataFolderLock::instance().isHeldElsewhere()) {
        showOtherCopyOpen();
        return;
    }
    QVUtils::showMessage(what == Unsaved::Picture ? kPictureNotSavedMessage : kStarsNotSavedMessage);
}

void JNICommon::showOtherCopyOpen() { QVUtils::showMessage(kOtherCopyOpenMessage); }

void JNICommon::exitAppConfirm() { QVUtils::callaction_void(16, ""); }

void JNICommon::showTipMsg(const char* text, float widthScale) {
    using namespace engine;
    constexpr int kTipTag = 98988;
    Scene* scene = Director::instance().runningScene();
    Sprite* background = Sprite::create("orange_edit.png");
    if (!scene || !background) return;
    if (widthScale <= 0) widthScale = 1; // a zero width would divide the label's scale by zero
    Vec2 origin = Director::instance().visibleOrigin();
    Size visible = Director::instance().visibleSize();
    // Centred across the visible area, 90 units above its bottom edge.
    background->setPosition(origin.x + visible.width * 0.5f, origin.y + 90);
    background->setScaleX(widthScale);
    background->setOpacity(200);
    // Waits 1 s, fades for 0.5 s, then removes the background together with its label.
    background->runAction(Sequence::create(DelayTime::create(1.0f), FadeTo::create(0.5f, 0),
                                           RemoveSelf::create(true)));
    if (Label* label = Label::create(text ? text : "", "Arial", 30)) {
        label->setPosition(24, 20);
        // The label inherits its parent's stretch, so it is scaled by the inverse: with widthScale
        // 2 it gets 0.5, and the text keeps its normal width.
        label->setScaleX(1.0f / widthScale);
        label->runAction(Sequence::create(DelayTime::create(1.0f), FadeOut::create(0.5f)));
        background->addChild(label);
    }
    scene->addChild(background, kTipTag, kTipTag);
}

} // namespace game
