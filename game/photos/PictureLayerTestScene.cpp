#include "game/photos/PictureLayerTestScene.h"

#include <algorithm>
#include <string>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemLabel.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/photos/PictureLayer.h"
#include "game/photos/PictureLocalHandle.h"

namespace game {

namespace {

constexpr int kBackgroundZ = 11;
constexpr int kFrameMenuZ = 10;
constexpr int kToolMenuZ = 13;
constexpr float kPhotoRaise = 22;
constexpr int kSampleWidth = 327, kSampleHeight = 485;

// Sample pictures: a default frame picture under a coloured veil, so each looks different.
constexpr engine::Color4B kSampleVeils[] = {
    {255, 120, 160, 110}, {120, 200, 255, 110}, {170, 255, 140, 110},
    {255, 220, 90, 110},  {200, 140, 255, 110}, {255, 160, 90, 110},
};

std::string defaultFramePicture(int frameIdx) { return "photo_defFrame" + std::to_string(frameIdx) + ".jpg"; }

engine::Sprite* framePicture(int frameIdx) {
    const std::string saved = PictureLocalHandle::getPhotoNameWithFrameIdx(frameIdx);
    if (!saved.empty())
        if (engine::Sprite* sprite = engine::Sprite::create(saved)) return sprite;
    return engine::Sprite::create(defaultFramePicture(frameIdx));
}

} // namespace

engine::Scene* PictureLayerTestScene::createScene(int openFrame) {
    PictureLayerTestScene* wall = create();
    engine::Scene* scene = wall ? engine::Scene::create() : nullptr;
    if (!scene) return nullptr;
    scene->addChild(wall);
    if (openFrame >= 1 && openFrame <= PictureLocalHandle::kFrameCount) wall->openPhotos(openFrame);
    return scene;
}

PictureLayerTestScene* PictureLayerTestScene::create() {
    return engine::createWith(new PictureLayerTestScene, [](PictureLayerTestScene* layer) { return layer->init(); });
}

engine::Rect PictureLayerTestScene::frameRect(int frameIdx) {
    switch (frameIdx) {
    case 1: return {135, 858, 187, 188};
    case 2: return {112, 542, 165, 159};
    case 3: return {331, 658, 180, 181};
    default: return {475, 853, 159, 161};
    }
}

bool PictureLayerTestScene::init() {
    if (!engine::Layer::init()) return false;
    engine::Director& director = engine::Director::instance();
    const engine::Vec2 origin = director.visibleOrigin();
    const engine::Size visible = director.visibleSize();

    if (engine::Sprite* background = engine::Sprite::create("start_bg.png")) {
        background->setPosition({origin.x + visible.width / 2, origin.y + visible.height / 2});
        addChild(background, kBackgroundZ);
    }

    engine::Menu* frames = engine::Menu::create();
    if (!frames) return false;
    frames->setTouchPriority(-1);
    frames->setPosition({0, 0});
    for (int i = 1; i <= PictureLocalHandle::kFrameCount; ++i) {
        showPhoto(i);
        engine::Sprite* image = engine::Sprite::create("start_photoBtn.png");
        if (!image) continue;
        const engine::Rect r = frameRect(i);
        engine::MenuItemSprite* button =
            engine::MenuItemSprite::create(image, nullptr, [this, i](engine::MenuItem*) { openPhotos(i); });
        if (!button) continue;
        button->setAnchorPoint({0.5f, 1});
        button->setPosition({r.midX(), r.maxY()});
        const engine::Size size = image->contentSize();
        if (size.width > 0 && size.height > 0) button->setScale(r.size.width / size.width, r.size.height / size.height);
        frames->addChild(button, 0, i);
    }
    addChild(frames, kFrameMenuZ);

    engine::MenuItemLabel* add = engine::MenuItemLabel::create("+ photo", "ec.ttf", 36, [this](engine::MenuItem*) { addSamplePhoto(); });
    if (add) {
        add->setColor({90, 40, 120});
        add->setPosition({origin.x + 110, origin.y + 40});
        engine::Menu* tools = engine::Menu::create({add});
        tools->setPosition({0, 0});
        addChild(tools, kToolMenuZ);
    }
    return true;
}

void PictureLayerTestScene::showPhoto(int frameIdx) {
    engine::Sprite*& slot = photos_[frameIdx - 1];
    if (slot) {
        slot->removeFromParent();
        slot = nullptr;
    }
    engine::Sprite* picture = framePicture(frameIdx);
    if (!picture) return;
    const engine::Rect r = frameRect(frameIdx);
    const engine::Size size = picture->contentSize();
    picture->setAnchorPoint({0.5f, 1});
    picture->setPosition({r.midX(), r.maxY() + kPhotoRaise});
    if (size.width > 0 && size.height > 0)
        picture->setScale(std::max(r.size.width / size.width, r.size.height / size.height));
    addChild(picture, 4 - frameIdx, frameIdx);
    slot = picture;
}

engine::Sprite* PictureLayerTestScene::photo(int frameIdx) const {
    if (frameIdx < 1 || frameIdx > PictureLocalHandle::kFrameCount) return nullptr;
    return photos_[frameIdx - 1];
}

PictureLayer* PictureLayerTestScene::openPhotos(int frameIdx) {
    if (getChildByTag(PictureLayer::kTag)) return nullptr;
    PictureLayer* layer = PictureLayer::createByBtnId(frameIdx);
    if (!layer) return nullptr;
    layer->setDelegate(this);
    addChild(layer, PictureLayer::kZOrder, PictureLayer::kTag);
    return layer;
}

void PictureLayerTestScene::onPictureLayerClose(int frameIdx, bool changed) {
    ++closeCount_;
    if (changed) showPhoto(frameIdx);
}

bool PictureLayerTestScene::addSamplePhoto() {
    const int number = PictureLocalHandle::getPhotoWaitAbleIdx();
    const std::string fileName = "location_photo_" + std::to_string(number) + ".jpg";
    if (PictureLocalHandle::getPhotoNameWithAbleIdx(number) != engine::FileUtils::instance().writablePath() + fileName) {
        engine::log("PictureLayerTestScene: photo %d is not stored where expected", number);
        return false;
    }
    const int look = samplesMade_++;
    engine::Sprite* picture = engine::Sprite::create(defaultFramePicture(look % 4 + 1));
    engine::LayerColor* veil = engine::LayerColor::create(kSampleVeils[look % 6], kSampleWidth, kSampleHeight);
    engine::RenderTexture* canvas = engine::RenderTexture::create(kSampleWidth, kSampleHeight);
    if (!picture || !veil || !canvas) return false;
    const engine::Size size = picture->contentSize();
    picture->setScale(std::max(kSampleWidth / size.width, kSampleHeight / size.height));
    picture->setPosition({kSampleWidth / 2.0f, kSampleHeight / 2.0f});
    canvas->beginWithClear(0, 0, 0, 0);
    picture->visit(engine::RenderTexture::renderer(), engine::AffineTransform::identity());
    veil->visit(engine::RenderTexture::renderer(), engine::AffineTransform::identity());
    canvas->end();
    if (!canvas->saveToFile(fileName, engine::ImageFormat::Jpeg)) {
        engine::log("PictureLayerTestScene: the sample photo could not be written");
        return false;
    }
    return PictureLocalHandle::addWaitIdx(number);
}

} // namespace game
