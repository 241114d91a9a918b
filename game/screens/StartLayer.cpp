/*
 * Runs the start screen: a wall of framed photos, two mode buttons and the folding side menu, with
 * a sparkle that points out one element at a time. init() lays everything out in design
 * coordinates, and fitWallToScreen() then shrinks the wall if the screen is too small, so later
 * code converts through wallPoint() and wallBox(). The level select and the photo pop-up share
 * kPopupTag, which hasPopup() uses to allow one at a time and to pause the hints. Changes of
 * screen go through leaveFor(), and leaving_ blocks further actions once one has begun.
 */
#include "game/screens/StartLayer.h"

#include <algorithm>
#include <array>
#include <cstdio>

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
#include "game/app/LoadingLayer.h"
#include "game/audio/SoundTemplate.h"
#include "game/audio/VXAudio.h"
#include "game/audio/VXUtils.h"
#include "game/bridge/JNICommon.h"
#include "game/levels/LevelSelectLayer.h"
#include "game/photos/PictureLayer.h"
#include "game/photos/PictureLocalHandle.h"
#include "game/photos/PictureSprite.h"
#include "game/play/GameRandom.h"
#include "game/play/MainGameLayer.h"
#include "game/screens/DirectHandle.h"
#include "game/screens/HomePageScene.h"
#include "game/screens/InfoDialog.h"
#include "game/screens/MainMenu.h"
#include "game/screens/SoundMenuItem.h"

namespace game {

namespace {

constexpr const char* kMusicKey = "BGM:mainPage";
constexpr const char* kWelcomeKey = "Main:008";
constexpr const char* kFreePlayKey = "Main:004";
constexpr const char* kPhotoChangedKey = "Main:007";
// The same sound as a SoundMenuItem click, so leaving by the back key sounds like tapping a
// button.
constexpr const char* kBackKey = "Common:button02";

constexpr const char* kGuideParticles = "guide.plist";
constexpr const char* kPhotoChangedParticles = "changePhoto.plist";

// A little in from the design's sides, so that their ribbons stay whole on a 9:16 screen.
constexpr engine::Vec2 kFreeButtonPlace{222, 343};
constexpr engine::Vec2 kCopyButtonPlace{547, 339};

// The values index kGuidePaths and are compared with DirectHandle's current tip, so enum, table
// rows and DirectHandle must keep the same order.
enum GuideTip { kTipCopyButton = 0, kTipFreeButton = 1, kTipPhotoFrame = 2 };

// Where a tip's sparkle goes round its element's box: the four corners' insets from the box's
// left, bottom, right and top edges, and the two voice lines.
struct GuidePath {
    float left, bottom, right, top;
    const char* firstKey;
    const char* secondKey;
};
constexpr std::array<GuidePath, DirectHandle::kTipCount> kGuidePaths{{
    {33, 39, 74, 30, "Main:010", "Main:004"},  // copy button
    {118, 43, 52, 25, "Main:009", "Main:005"}, // free button
    {0, 0, 0, 0, "Main:011", "Main:005"},      // a photo frame
}};

bool isChinese() { return engine::Device::language() == engine::LanguageType::Chinese; }

// A picture that carries text: its "_cn" variant on a Chinese device.
std::string localized(const std::string& name) {
    if (!isChinese()) return name;
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) return name + "_cn";
    // The suffix goes before the last dot, so the extension survives: "start_free.png" becomes
    // "start_free_cn.png".
    return name.substr(0, dot) + "_cn" + name.substr(dot);
}

std::string defaultPhotoName(int i) {
    // The longest result fits: 14 characters of prefix, up to 11 for the number, 4 of extension
    // and the terminator make 30.
    char name[32];
    std::snprintf(name, sizeof name, "photo_defFrame%d.jpg", i);
    return name;
}

// A photo hangs from its top centre over its frame, scaled to cover the frame: what would reach
// past the frame's sides or below its bottom is cut from the picture, so that only the frame's
// window shows it (the top, 22 points above the frame, stays behind the frame's border).
void cropToFrame(engine::Sprite* photo, const engine::Rect& frame, float scale) {
    if (scale <= 0) return;
    const engine::Rect whole = photo->textureRect();
    // The frame is measured in screen points and the texture rectangle in the picture's own, hence
    // the division by scale. An 800 by 400 photo in frame 2 (165 by 159) has scale 0.3975, so 165
    // / 0.3975 = 415 of its 800 points of width are kept, about 192 being cut from either side,
    // and its full height stays.
    const float width = std::min(whole.size.width, frame.size.width / scale);
    const float height = std::min(whole.size.height, (frame.size.height + StartLayer::kPhotoRaise) / scale);
    // The cut starts from the current texture rectangle, so calling this twice on one photo
    // narrows what is already cropped. The width is trimmed evenly from both sides, the height
    // only from the bottom.
    photo->setTextureRect({whole.origin.x + (whole.size.width - width) / 2, whole.origin.y, width, height});
}

// A button's box at its resting scale, so that a path does not depend on the breathing's phase.
engine::Rect restingBoxOf(const engine::Node* button) {
    // The content size leaves the node's scale out, which is what makes the box steady. A 300 by
    // 200 button centred on (222, 343) gives the box (72, 243, 300, 200).
    const engine::Size size = button->contentSize();
    const engine::Vec2 anchor = button->anchorPoint();
    const engine::Vec2 at = button->position();
    return {at.x - size.width * anchor.x, at.y - size.height * anchor.y, size.width, size.height};
}

// Returns a new action on each call because a running action belongs to one node; the two mode
// buttons cannot share one.
engine::Action* breathing() {
    return engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(StartLayer::kBreathSeconds, StartLayer::kBreathScale),
                                 engine::ScaleTo::create(StartLayer::kBreathSeconds, 1.0f)));
}

// The level select, built and initialised (autoreleased), or null.
engine::Node* createLevelSelect() {
    auto* levelSelect = new LevelSelectLayer;
    if (!levelSelect->init()) {
        // The object still carries the reference from new, so a failed init has to give it back
        // here.
        levelSelect->release();
        engine::log("StartLayer: the level select cannot be built");
        return nullptr;
    }
    levelSelect->autorelease();
    return levelSelect;
}

} // namespace

// Lower left corner and size of a photo frame in design coordinates, before the wall is shrunk.
// Frames count from 1; the default branch serves frame 4. Buttons, photos, hints and the fitting
// all take their places from here, and the numbers have to match the frames drawn in
// start_frames.png.
engine::Rect StartLayer::getPhotoBtnRectWithIdx(int i) {
    // Frame 1 hangs low enough that its frame and hanger stay on a 3:4 screen, which cuts 64
    // points off the top of the design.
    switch (i) {
    case 1: return {135, 828, 187, 188};
    case 2: return {112, 542, 165, 159};
    case 3: return {331, 658, 180, 181};
    default: return {475, 853, 159, 161};
    }
}

// The player's saved photo comes first, then the frame's default picture, also when a saved file
// cannot be read. The result is null only when the default picture fails too.
engine::Sprite* StartLayer::getPhotoByBtnId(int i) {
    const std::string saved = PictureLocalHandle::getPhotoNameWithFrameIdx(i);
    if (!saved.empty()) {
        if (engine::Sprite* photo = PictureSprite::create(saved.c_str(), PictureSprite::kFramePicture)) return photo;
        engine::log("StartLayer: the photo of frame %d cannot be read; showing its default picture", i);
    }
    return engine::Sprite::create(defaultPhotoName(i));
}

// The steps depend on each other: the wall can be fitted only once the mode buttons and photos
// exist, and the fade-in needs modeMenu_. Missing mode buttons or a missing side menu end the
// set-up with false, while missing music, background or photos leave a screen that still works.
bool StartLayer::init() {
    if (!Layer::init()) return false;
    leaving_ = false;
    playMusic();
    addBackground();
    if (!addModeButtons()) return false;
    sideMenu_ = MainMenu::createWithShowCamera(false);
    if (!sideMenu_) {
        engine::log("StartLayer: the side menu cannot be built");
        return false;
    }
    sideMenu_->setDelegate(this);
    addChild(sideMenu_, kSideMenuZ);
    addPhotoWall();
    fitWallToScreen();
    keepLevelSelectPictures();

    // openLevelSelect_ is read once, here, so it has to be set before init(). When it is set, the
    // level select opens after a short delay and the welcome voice and the fade-in are skipped.
    if (openLevelSelect_) {
        scheduleOnce("showCustomesPass", [this](float) { showCustomesPass(); }, kLevelSelectDelay);
    } else {
        modeMenu_->setOpacity(0);
        modeMenu_->runAction(engine::FadeIn::create(kModeFadeSeconds));
        VXAudio::sound.play(kWelcomeKey);
    }

    guideNode_ = nullptr;
    schedule("guideTask", [this](float) { guideTask(); }, kGuideInterval, engine::Scheduler::kRepeatForever,
             kGuideFirstDelay);
    JNICommon::showMoreGameButton(5, 5, 2, 2, true);
    return true;
}

// Loads the level select's pictures while this screen is being built, so that opening it need not
// wait for them. A picture that fails to load is left out of the list.
void StartLayer::keepLevelSelectPictures() {
    levelSelectPictures_.clear();
    for (const std::string& name : LevelSelectLayer::pictureNames())
        if (engine::Texture2D* texture = engine::TextureCache::instance().addImage(name))
            levelSelectPictures_.emplace_back(texture);
}

void StartLayer::playMusic() {
    // The row is read for its volume further down, so an unknown key has to stop here.
    if (!SoundTable::hasKey(kMusicKey)) return;
    SoundTemplate* row = SoundTable::getData(kMusicKey);
    const std::string file = VXAudio::sound.getSoundFilePath(kMusicKey, row);
    if (!file.empty()) VXUtils::playBackgroundMusic(file.c_str(), row->volume);
}

// The room fills the screen behind everything; the frames stand in front of the photos, which
// show through their windows. A missing picture leaves the photos bare (the engine logs it); the
// screen still works.
void StartLayer::addBackground() {
    const engine::Director& director = engine::Director::instance();
    const engine::Vec2 origin = director.visibleOrigin();
    const engine::Size visible = director.visibleSize();
    const engine::Vec2 centre{origin.x + visible.width / 2, origin.y + visible.height / 2};
    room_ = engine::Sprite::create("start_bg.png");
    if (room_) {
        room_->setPosition(centre);
        MultiResolutionSupport::coverVisibleArea(room_);
        addChild(room_, kRoomZ);
    }
    frames_ = engine::Sprite::create("start_frames.png");
    if (frames_) {
        frames_->setPosition(centre);
        addChild(frames_, kBackgroundZ);
    }
}

// On a screen narrower than the wall (a tall phone), the frames with their photos and buttons and
// the mode buttons shrink together about the screen's centre until they fit; the room, the side
// menu and the pop-ups keep their size.
void StartLayer::fitWallToScreen() {
    const engine::Director& director = engine::Director::instance();
    const engine::Size visible = director.visibleSize();
    const engine::Vec2 centre = wallCentre();
    float halfWidth = 0, halfHeight = 0;
    // Records how far a box reaches from the centre, taking the farther side, because the wall
    // shrinks about that point. A box reaching 350 points to the left and 100 to the right counts
    // as 350.
    auto cover = [&](const engine::Rect& box) {
        halfWidth = std::max({halfWidth, centre.x - box.minX(), box.maxX() - centre.x});
        halfHeight = std::max({halfHeight, centre.y - box.minY(), box.maxY() - centre.y});
    };
    for (int i = 1; i <= kFrameCount; ++i) {
        const engine::Rect frame = getPhotoBtnRectWithIdx(i);
        // The frame's border, its corner stars and its hanger reach beyond the rectangle.
        cover({frame.minX() - 30, frame.minY() - 30, frame.size.width + 60, frame.size.height + 90});
    }
    for (const SoundMenuItem* button : {freeButton_, copyButton_}) cover(restingBoxOf(button));
    float scale = 1;
    // Half the visible size less the margin, divided by the reach. With a visible width of 600, a
    // reach of 320 and a margin of 10, the scale would be 290 / 320 = 0.906. The smaller of the
    // two axes wins, so the wall keeps its proportions.
    if (halfWidth > 0) scale = std::min(scale, (visible.width / 2 - kWallMargin) / halfWidth);
    if (halfHeight > 0) scale = std::min(scale, (visible.height / 2 - kWallMargin) / halfHeight);
    // The wall is only ever shrunk; on a roomy screen it keeps its design size.
    if (scale >= 1) return;
    wallScale_ = scale;
    // The menus and the frames picture cover the design area about its centre.
    for (engine::Node* node : {static_cast<engine::Node*>(photoMenu_), static_cast<engine::Node*>(modeMenu_),
                               static_cast<engine::Node*>(frames_)})
        if (node) node->setScale(node->scale() * scale);
    // The photos are children of this layer and not of a menu, so each has to be moved and scaled
    // by itself. The buttons follow their menus.
    for (int i = 1; i <= kFrameCount; ++i) {
        if (engine::Sprite* photo = photoAt(i)) {
            photo->setPosition(wallPoint(photo->position()));
            photo->setScale(photo->scale() * scale);
        }
    }
}

engine::Vec2 StartLayer::wallCentre() const {
    const engine::Director& director = engine::Director::instance();
    return director.visibleOrigin() + engine::Vec2{director.visibleSize().width / 2, director.visibleSize().height / 2};
}

// Maps a design point to its place on the shrunken wall by pulling it towards the centre. With the
// centre at (384, 512) and a scale of 0.9, the point (184, 512) lands on (204, 512).
engine::Vec2 StartLayer::wallPoint(engine::Vec2 design) const {
    const engine::Vec2 centre = wallCentre();
    return centre + (design - centre) * wallScale_;
}

engine::Rect StartLayer::wallBox(const engine::Rect& design) const {
    const engine::Vec2 corner = wallPoint(design.origin);
    return {corner, {design.size.width * wallScale_, design.size.height * wallScale_}};
}

bool StartLayer::addModeButtons() {
    engine::Sprite* freePicture = engine::Sprite::create(localized("start_free.png"));
    engine::Sprite* copyPicture = engine::Sprite::create(localized("start_copy.png"));
    if (!freePicture || !copyPicture) {
        engine::log("StartLayer: a mode button's picture is missing; the start screen cannot be used");
        return false;
    }
    // Both mode buttons are made without the scale effect and turn grey when pressed, since the
    // breathing action keeps rewriting their scale.
    freeButton_ = SoundMenuItem::create(freePicture, [this](engine::MenuItem*) { freePlay(); }, false,
                                        SoundMenuItem::kDefaultClickInterval, true);
    copyButton_ = SoundMenuItem::create(copyPicture, [this](engine::MenuItem*) { showCustomesPass(); }, false,
                                        SoundMenuItem::kDefaultClickInterval, false);
    if (!freeButton_ || !copyButton_) return false;
    freeButton_->setPosition(kFreeButtonPlace);
    copyButton_->setPosition(kCopyButtonPlace);
    freeButton_->runAction(breathing());
    copyButton_->runAction(breathing());

    modeMenu_ = engine::Menu::create({freeButton_, copyButton_});
    if (!modeMenu_) return false;
    modeMenu_->setPosition({0, 0});
    modeMenu_->setCascadeOpacityEnabled(true); // the fade-in reaches the buttons
    addChild(modeMenu_, kModeMenuZ);
    return true;
}

void StartLayer::addPhotoWall() {
    photoMenu_ = engine::Menu::create();
    // Without this menu neither photo buttons nor photos are added; the mode buttons still work,
    // and fitWallToScreen() skips the null menu.
    if (!photoMenu_) return;
    photoMenu_->setPosition({0, 0});
    photoMenu_->setTouchPriority(kPhotoMenuPriority);
    addChild(photoMenu_, kPhotoMenuZ);

    for (int i = 1; i <= kFrameCount; ++i) {
        const engine::Rect frame = getPhotoBtnRectWithIdx(i);
        if (engine::Sprite* picture = engine::Sprite::create("start_photoBtn.png")) {
            SoundMenuItem* button =
                SoundMenuItem::create(picture, [this](engine::MenuItem* item) { openPhotos(item); }, false,
                                      SoundMenuItem::kDefaultClickInterval, false);
            if (button) {
                const engine::Size size = button->contentSize();
                // Anchored at the top centre and stretched on each axis separately, so that the
                // touch area matches the frame's rectangle exactly.
                button->setAnchorPoint({0.5f, 1.0f});
                if (size.width > 0 && size.height > 0)
                    button->setScale(frame.size.width / size.width, frame.size.height / size.height);
                button->setPosition({frame.midX(), frame.maxY()});
                // The tag is the frame number; openPhotos() reads it back to know which frame was
                // tapped.
                photoMenu_->addChild(button, 0, i);
            }
        }
        engine::Sprite* photo = getPhotoByBtnId(i);
        if (!photo) {
            engine::log("StartLayer: frame %d has neither a photo nor its default picture", i);
            continue;
        }
        const engine::Size size = photo->contentSize();
        photo->setAnchorPoint({0.5f, 1.0f});
        // The larger of the two ratios makes the photo cover the frame without distortion;
        // cropToFrame() then removes the excess.
        if (size.width > 0 && size.height > 0)
            photo->setScale(std::max(frame.size.width / size.width, frame.size.height / size.height));
        photo->setPosition({frame.midX(), frame.maxY() + kPhotoRaise});
        cropToFrame(photo, frame, photo->scale());
        // Lower frame numbers are drawn above higher ones. The tag lets photoAt() find the photo
        // again, so kPopupTag must differ from every frame number.
        addChild(photo, kFrameCount - i, i);
    }
}

engine::Sprite* StartLayer::photoAt(int i) const { return dynamic_cast<engine::Sprite*>(getChildByTag(i)); }

bool StartLayer::hasPopup() const { return getChildByTag(kPopupTag) != nullptr; }

void StartLayer::removeGuide() {
    if (!guideNode_) return;
    guideNode_->removeFromParent();
    guideNode_ = nullptr;
}

// Takes over the reference the caller got from new. Each path that stays on this screen must
// release next, or it would leak; otherwise it is handed to the loading layer together with this
// screen.
void StartLayer::leaveFor(engine::Layer* next) {
    // The curtain swallows later touches; a second call (a scheduled one, two buttons) does nothing.
    if (leaving_) {
        next->release();
        return;
    }
    LoadingLayer* loading = LoadingLayer::create();
    if (!loading) {
        engine::log("StartLayer: no loading layer; staying on the start screen");
        next->release();
        return;
    }
    leaving_ = true;
    // Stops the hints and a level select opening that is still pending, so that neither fires
    // during the change of screen.
    unschedule("guideTask");
    unschedule("showCustomesPass");
    loading->setCurrentAndNextLayer(this, next);
}

void StartLayer::freePlay() {
    if (leaving_) return;
    JNICommon::hideMoreGameButton();
    leaveFor(new MainGameLayer(MainGameLayer::kFreeModeLevel));
    VXAudio::sound.play(kFreePlayKey);
}

void StartLayer::showCustomesPass() {
    // One pop-up at a time: the delayed opening must not stack on a photo pop-up opened meanwhile.
    if (leaving_ || hasPopup()) return;
    // Hidden before the level select is built, so a failure has to show the button again before
    // returning.
    JNICommon::hideMoreGameButton();
    engine::Node* levelSelect = createLevelSelect();
    if (!levelSelect) {
        JNICommon::showMoreGameButton(5, 5, 2, 2, true);
        return;
    }
    addChild(levelSelect, kLevelSelectZ, kPopupTag);
    // The hint has done its work once the player opens what it points at; a hint for another
    // element stays.
    if (guideNode_ && DirectHandle::getDirectIdx() == kTipCopyButton) removeGuide();
}

void StartLayer::openPhotos(engine::Node* button) {
    if (leaving_ || hasPopup() || !button) return;
    JNICommon::hideMoreGameButton();
    PictureLayer* popup = PictureLayer::createByBtnId(button->tag());
    if (!popup) {
        engine::log("StartLayer: the photo pop-up for frame %d cannot be built", button->tag());
        JNICommon::showMoreGameButton(5, 5, 2, 2, true);
        return;
    }
    popup->setDelegate(this);
    addChild(popup, kPhotoPopupZ, kPopupTag);
    if (guideNode_ && DirectHandle::getDirectIdx() == kTipPhotoFrame) removeGuide();
}

void StartLayer::onPictureLayerClose(int frameIdx, bool changed) {
    if (changed) {
        engine::Sprite* photo = photoAt(frameIdx);
        engine::Sprite* fresh = getPhotoByBtnId(frameIdx);
        if (photo && fresh) {
            // The fresh sprite only lends its texture and is never added to the scene. Its full
            // rectangle must be copied before cropping, because cropToFrame() starts from the
            // photo's current one, which still has the old photo's cut.
            photo->setTexture(fresh->texture());
            photo->setTextureRect(fresh->textureRect());
            // The photo's scale includes the wall's shrinking but the frame rectangle does not, so
            // the wall scale is divided out first.
            cropToFrame(photo, getPhotoBtnRectWithIdx(frameIdx), photo->scale() / wallScale_);
        }
        if (engine::ParticleSystem* burst = engine::ParticleSystem::create(kPhotoChangedParticles)) {
            const engine::Rect frame = getPhotoBtnRectWithIdx(frameIdx);
            burst->setAutoRemoveOnFinish(true);
            burst->setPosition(wallPoint({frame.midX(), frame.midY()}));
            addChild(burst, kPhotoBurstZ);
        }
        VXAudio::sound.play(kPhotoChangedKey);
    }
    // Shown again whether or not the photo changed, to undo the hiding in openPhotos().
    JNICommon::showMoreGameButton(5, 5, 2, 2, true);
}

void StartLayer::callBackForHome() {
    if (leaving_) return;
    JNICommon::hideMoreGameButton();
    leaveFor(new HomePageScene);
}

void StartLayer::onBackKey() {
    if (sideMenu_) {
        // The info pop-up is a child of the side menu and does not carry kPopupTag, so hasPopup()
        // cannot see it. Without this search, one back key would close it and leave the screen as
        // well.
        for (engine::Node* child : sideMenu_->children())
            if (dynamic_cast<InfoDialog*>(child)) return; // the info pop-up closes itself
    }
    if (hasPopup()) return; // the level select and the photo pop-up close themselves
    callBackForHome();
    VXAudio::sound.play(kBackKey);
}

void StartLayer::guideTask() {
    // While a pop-up is open the round is skipped entirely: the tip does not advance and a sparkle
    // already shown keeps running.
    if (hasPopup()) return;
    removeGuide();

    // The value DirectHandle hands back is used, not the sum passed in, and it must be a valid row
    // of kGuidePaths.
    const int tip = DirectHandle::setDirectIdx(DirectHandle::getDirectIdx() + 1);
    engine::Rect box;
    switch (tip) {
    case kTipCopyButton: box = restingBoxOf(copyButton_); break;
    case kTipFreeButton: box = restingBoxOf(freeButton_); break;
    // The low two bits give 0 to 3, so adding 1 picks one of frames 1 to 4.
    default: box = getPhotoBtnRectWithIdx(static_cast<int>(GameRandom::next() & 3u) + 1); break;
    }
    // The boxes above are in design coordinates and the sparkle is a child of this layer, so the
    // box must be put through the wall's shrinking first.
    box = wallBox(box);
    const GuidePath& path = kGuidePaths[static_cast<std::size_t>(tip)];
    // The corners run from lower left to lower right, upper right and upper left. For the copy
    // button, a box from (400, 250) to (700, 430) gives (433, 289), (626, 289), (626, 400) and
    // (433, 400).
    const engine::Vec2 c0{box.minX() + path.left, box.minY() + path.bottom};
    const engine::Vec2 c1{box.maxX() - path.right, box.minY() + path.bottom};
    const engine::Vec2 c2{box.maxX() - path.right, box.maxY() - path.top};
    const engine::Vec2 c3{box.minX() + path.left, box.maxY() - path.top};

    VXAudio::sound.play(path.firstKey);
    VXAudio::sound.play(path.secondKey);

    engine::ParticleSystem* sparkle = engine::ParticleSystem::create(kGuideParticles);
    if (!sparkle) return;
    sparkle->setPosition(c0);
    // One lap is four legs of equal duration, so the sparkle moves faster along the longer sides.
    // The last leg ends at the starting corner, which lets the laps join without a jump.
    sparkle->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveTo::create(kGuideLegSeconds, c1), engine::MoveTo::create(kGuideLegSeconds, c2),
        engine::MoveTo::create(kGuideLegSeconds, c3), engine::MoveTo::create(kGuideLegSeconds, c0))));
    addChild(sparkle, kGuideZ);
    // Remembered so that removeGuide() can take it away; the endless path would otherwise never
    // end by itself.
    guideNode_ = sparkle;
}

} // namespace game
