/*
 * Builds a cut-down photo wall whose frames open the photo pop-up, and can make sample pictures to
 * fill the pop-up's tray. init() lays out the room, the scaled wall, the four photos and their
 * buttons; a button press goes to openPhotos(), which makes this layer the pop-up's delegate. The
 * photo index held by PictureLocalHandle is the state shared with the pop-up: showPhoto() reads it
 * again when a close reports a change. addSamplePhoto() asks the index for a number, renders and
 * writes the file, and only then lists it.
 */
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
#include "game/photos/PictureSprite.h"
#include "game/screens/StartLayer.h"

namespace game {

namespace {

// Above the wall at 0 and below the pop-up at PictureLayer::kZOrder (77), so an open pop-up covers
// the button.
constexpr int kToolMenuZ = 13;
constexpr int kSampleWidth = 327, kSampleHeight = 485;
// What the frames' borders, corner stars and hangers reach beyond their rectangles.
constexpr float kFrameBorder = 30, kFrameHanger = 60;

// Sample pictures: a default frame picture under a coloured veil, so each looks different.
constexpr engine::Color4B kSampleVeils[] = {
    {255, 120, 160, 110}, {120, 200, 255, 110}, {170, 255, 140, 110},
    {255, 220, 90, 110},  {200, 140, 255, 110}, {255, 160, 90, 110},
};

engine::Vec2 visibleCentre() {
    const engine::Director& director = engine::Director::instance();
    return director.visibleOrigin() + engine::Vec2{director.visibleSize().width / 2, director.visibleSize().height / 2};
}

// As on the start screen: the wall shrinks about the screen's centre until its frames fit.
float wallScaleForScreen() {
    // Measures the farthest reach of any frame from the centre on each axis. With a reach of 400
    // and 300 available the scale is 0.75; the tighter axis wins, and starting from 1 means the
    // wall is never enlarged.
    const engine::Size visible = engine::Director::instance().visibleSize();
    const engine::Vec2 centre = visibleCentre();
    float halfWidth = 0, halfHeight = 0;
    for (int i = 1; i <= PictureLocalHandle::kFrameCount; ++i) {
        const engine::Rect r = PictureLayerTestScene::frameRect(i);
        // Both sides are compared because the wall shrinks about the centre: the side reaching
        // farther decides, even when the frames are not laid out evenly.
        halfWidth = std::max({halfWidth, centre.x - (r.minX() - kFrameBorder), r.maxX() + kFrameBorder - centre.x});
        halfHeight = std::max({halfHeight, centre.y - (r.minY() - kFrameBorder),
                               r.maxY() + kFrameHanger - centre.y});
    }
    float scale = 1;
    if (halfWidth > 0) scale = std::min(scale, (visible.width / 2 - StartLayer::kWallMargin) / halfWidth);
    if (halfHeight > 0) scale = std::min(scale, (visible.height / 2 - StartLayer::kWallMargin) / halfHeight);
    return scale;
}

// A photo hangs from its top centre, scaled to cover its frame; what would reach past the frame's
// sides or below its bottom is cut off, so only the frame's window shows it.
void cropToFrame(engine::Sprite* photo, const engine::Rect& frame) {
    // The scale must be set before this runs, as dividing by it turns wall units into texture
    // units. A frame 200 wide at scale 0.5 keeps 400 of the texture; if the texture is 500 wide,
    // 50 goes from each side.
    const float scale = photo->scale();
    if (scale <= 0) return;
    const engine::Rect whole = photo->textureRect();
    const float width = std::min(whole.size.width, frame.size.width / scale);
    const float height = std::min(whole.size.height, (frame.size.height + StartLayer::kPhotoRaise) / scale);
    photo->setTextureRect({whole.origin.x + (whole.size.width - width) / 2, whole.origin.y, width, height});
}

std::string defaultFramePicture(int frameIdx) { return "photo_defFrame" + std::to_string(frameIdx) + ".jpg"; }

engine::Sprite* framePicture(int frameIdx) {
    // Empty when the frame has no listed photo or its file is gone. That case, and a saved file
    // that will not load, both fall back to the default picture; the result can still be null if
    // that fails too.
    const std::string saved = PictureLocalHandle::getPhotoNameWithFrameIdx(frameIdx);
    if (!saved.empty())
        if (engine::Sprite* sprite = PictureSprite::create(saved.c_str(), PictureSprite::kFramePicture)) return sprite;
    return engine::Sprite::create(defaultFramePicture(frameIdx));
}

} // namespace

engine::Scene* PictureLayerTestScene::createScene(int openFrame) {
    PictureLayerTestScene* wall = create();
    engine::Scene* scene = wall ? engine::Scene::create() : nullptr;
    if (!scene) return nullptr;
    scene->addChild(wall);
    // The default of 0, like any number outside the frames, leaves the wall with no pop-up open.
    if (openFrame >= 1 && openFrame <= PictureLocalHandle::kFrameCount) wall->openPhotos(openFrame);
    return scene;
}

PictureLayerTestScene* PictureLayerTestScene::create() {
    return engine::createWith(new PictureLayerTestScene, [](PictureLayerTestScene* layer) { return layer->init(); });
}

engine::Rect PictureLayerTestScene::frameRect(int frameIdx) { return StartLayer::getPhotoBtnRectWithIdx(frameIdx); }

bool PictureLayerTestScene::init() {
    if (!engine::Layer::init()) return false;
    engine::Director& director = engine::Director::instance();
    const engine::Vec2 origin = director.visibleOrigin();

    // The room behind everything; the wall (the frames in front of their photos, and a button
    // over each frame) in a node of its own that shrinks on narrow screens.
    const engine::Vec2 centre = visibleCentre();
    if (engine::Sprite* room = engine::Sprite::create("start_bg.png")) {
        room->setPosition(centre);
        addChild(room, StartLayer::kRoomZ);
    }
    wall_ = engine::Node::create();
    if (!wall_) return false;
    wall_->setPosition(centre);
    wall_->setScale(wallScaleForScreen());
    addChild(wall_, 0);
    // The wall's children stand at their design places, less the centre it shrinks about.
    if (engine::Sprite* framesPicture = engine::Sprite::create("start_frames.png"))
        wall_->addChild(framesPicture, StartLayer::kBackgroundZ);
    engine::Menu* frames = engine::Menu::create();
    if (!frames) return false;
    frames->setTouchPriority(StartLayer::kPhotoMenuPriority);
    // Cancels the wall's own position so buttons can use plain screen coordinates. With the centre
    // at (320, 480), a button at (100, 700) sits at (-220, 220) in the wall: back at (100, 700) at
    // scale 1, or at (210, 590) at scale 0.5.
    frames->setPosition(-centre);
    for (int i = 1; i <= PictureLocalHandle::kFrameCount; ++i) {
        // Comes before the button is made, so a missing button image costs only the button and not
        // the photo.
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
        // Width and height are stretched separately so that the button covers exactly the frame's
        // rectangle, hanging from its top centre.
        if (size.width > 0 && size.height > 0) button->setScale(r.size.width / size.width, r.size.height / size.height);
        frames->addChild(button, 0, i);
    }
    wall_->addChild(frames, StartLayer::kPhotoMenuZ);

    engine::MenuItemLabel* add = engine::MenuItemLabel::create("+ photo", "ec.ttf", 36, [this](engine::MenuItem*) { addSamplePhoto(); });
    if (add) {
        add->setColor({90, 40, 120});
        add->setPosition({origin.x + 110, origin.y + 40});
        engine::Menu* tools = engine::Menu::create({add});
        tools->setPosition({0, 0});
        // A child of the layer rather than of the wall, so it keeps its size when the wall
        // shrinks.
        addChild(tools, kToolMenuZ);
    }
    return true;
}

void PictureLayerTestScene::showPhoto(int frameIdx) {
    // `frameIdx` must be 1 to 4, as it is not checked here. The slot is a reference and is cleared
    // along with the old sprite, so if no new picture loads, photo() returns null rather than a
    // removed sprite.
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
    picture->setPosition(engine::Vec2{r.midX(), r.maxY() + StartLayer::kPhotoRaise} - visibleCentre());
    // The larger ratio makes the picture cover the frame. A 400 by 400 picture in a 200 by 300
    // frame gets max(0.5, 0.75) = 0.75 and shows 300 by 300; the crop below then trims the extra
    // width, which is why it has to follow the scaling.
    if (size.width > 0 && size.height > 0)
        picture->setScale(std::max(r.size.width / size.width, r.size.height / size.height));
    cropToFrame(picture, r);
    // Lower-numbered frames get a higher z-order, so where photos overlap, frame 1's lies on top.
    wall_->addChild(picture, StartLayer::kFrameCount - frameIdx, frameIdx);
    slot = picture;
}

engine::Sprite* PictureLayerTestScene::photo(int frameIdx) const {
    if (frameIdx < 1 || frameIdx > PictureLocalHandle::kFrameCount) return nullptr;
    return photos_[frameIdx - 1];
}

PictureLayer* PictureLayerTestScene::openPhotos(int frameIdx) {
    // The tag marks an open pop-up. One that is still closing keeps it until it is removed, so a
    // second cannot open during the closing animation.
    if (getChildByTag(PictureLayer::kTag)) return nullptr;
    PictureLayer* layer = PictureLayer::createByBtnId(frameIdx);
    if (!layer) return nullptr;
    layer->setDelegate(this);
    addChild(layer, PictureLayer::kZOrder, PictureLayer::kTag);
    return layer;
}

void PictureLayerTestScene::onPictureLayerClose(int frameIdx, bool changed) {
    ++closeCount_;
    // The index already holds the swap by now, so reading it again finds the new picture.
    if (changed) showPhoto(frameIdx);
}

bool PictureLayerTestScene::addSamplePhoto() {
    const int number = PictureLocalHandle::getPhotoWaitAbleIdx();
    const std::string fileName = "location_photo_" + std::to_string(number) + ".jpg";
    // The canvas is saved under the bare file name, while the index looks the photo up by its full
    // path; the two must agree before anything is written.
    if (PictureLocalHandle::getPhotoNameWithAbleIdx(number) != engine::FileUtils::instance().writablePath() + fileName) {
        engine::log("PictureLayerTestScene: photo %d is not stored where expected", number);
        return false;
    }
    // Picks the picture and the veil by separate remainders, so the pairs repeat only after 12
    // samples: look 5 gives picture 2 with the sixth veil, look 6 gives picture 3 with the first.
    const int look = samplesMade_++;
    engine::Sprite* picture = engine::Sprite::create(defaultFramePicture(look % 4 + 1));
    engine::LayerColor* veil = engine::LayerColor::create(kSampleVeils[look % 6], kSampleWidth, kSampleHeight);
    engine::RenderTexture* canvas = engine::RenderTexture::create(kSampleWidth, kSampleHeight);
    if (!picture || !veil || !canvas) return false;
    const engine::Size size = picture->contentSize();
    picture->setScale(std::max(kSampleWidth / size.width, kSampleHeight / size.height));
    picture->setPosition({kSampleWidth / 2.0f, kSampleHeight / 2.0f});
    canvas->beginWithClear(0, 0, 0, 0);
    // Neither node is in the scene; they are drawn straight into the canvas between begin and end.
    // The veil comes second so that it tints the picture instead of being hidden by it.
    picture->visit(engine::RenderTexture::renderer(), engine::AffineTransform::identity());
    veil->visit(engine::RenderTexture::renderer(), engine::AffineTransform::identity());
    canvas->end();
    if (!canvas->saveToFile(fileName, engine::ImageFormat::Jpeg)) {
        engine::log("PictureLayerTestScene: the sample photo could not be written");
        return false;
    }
    // False when the index could not be saved; addWaitIdx() then restores the old entries, so the
    // wall does not list the new file.
    return PictureLocalHandle::addWaitIdx(number);
}

} // namespace game
