/*
 * Runs the level chooser from opening to leaving. init builds the body and one tile per level,
 * lets the first unplayed tile unlock itself, and picks the page to open on. A touch is then
 * followed from onTouchBegan, which notes the start and the tile under it, through onTouchMoved,
 * which drags the strip, to finishTouch, which settles on a page or chooses the level.
 * scrollReady_ keeps touches from acting until the opening slide is over, and leaving_ lets only
 * one of closing and choosing happen. s_lastPage outlives the layer and carries the page to the
 * next one.
 */
#include "game/levels/LevelSelectLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/data/SettingsStore.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/input/Touch.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/ScrollView.h"
#include "game/app/LoadingLayer.h"
#include "game/app/MultiResolutionSupport.h"
#include "game/audio/VXAudio.h"
#include "game/bridge/JNICommon.h"
#include "game/levels/LevelPresentation.h"
#include "game/levels/StoredStars.h"
#include "game/play/PageSprite.h"
#include "game/screens/SoundMenuItem.h"

namespace game {

namespace {

// The pattern must hold exactly one int conversion. A result longer than 63 characters is cut,
// still terminated.
std::string printfName(const char* pattern, int number) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, number);
    return name;
}

// Tile children, in the tile's own coordinates.
constexpr int kStarBandZ = 1;
constexpr float kStarBandRaise = 12;
// Indexed by star number and measured within the star band, since the stars are added to the band.
// The table has kMaxStars entries, so the star count used in updateContent must not exceed that.
constexpr engine::Vec2 kStarPositions[LevelOption::kMaxStars] = {{19, 23}, {71, 35}, {123, 23}};
constexpr int kThumbnailZ = 2;
constexpr int kLockMaskZ = 3;
constexpr engine::Vec2 kLockMaskShift{1, 7};
constexpr int kUnlockBurstZ = 88;

constexpr float kBreathSeconds = 0.8f;
constexpr float kBreathIn = 1.03f;
constexpr float kBreathOut = 0.97f;
constexpr float kUnlockStepSeconds = 0.5f;
constexpr engine::Color3B kPressedTint{200, 200, 200};
constexpr engine::Color3B kWhite{255, 255, 255};

// The pop-up.
constexpr engine::Color4B kVeil{0, 0, 0, 180};
constexpr float kOpenScale = 1.1f;
constexpr float kOpenSeconds = 0.2f;
constexpr engine::Vec2 kBodyShift{0, -20};
constexpr engine::Vec2 kScrollViewPosition{34, 161};
constexpr engine::Vec2 kClosePosition{506, 932};
constexpr int kCloseMenuZ = 1;
constexpr float kTileLeftColumnX = 133;
constexpr float kTileRightColumnX = 361;
constexpr float kTileTopRowY = 578;
constexpr float kTileRowStep = 240;
constexpr float kDotGap = 5;
constexpr float kDotRaise = 140;
constexpr float kDotShiftRight = 8;

} // namespace

// ---------------------------------------------------------------------------------------------
// LevelOption

LevelOption* LevelOption::create(int levelIdx) {
    return engine::createWith(new LevelOption, [levelIdx](LevelOption* tile) { return tile->initWithIdx(levelIdx); });
}

int LevelOption::storedStars(int levelIdx) { return StoredStars::read(levelIdx).stars; }

bool LevelOption::initWithIdx(int levelIdx) {
    if (!initWithFile("lsl_frame.png")) return false;
    // Must come before updateContent, which reads the stars and picks the thumbnail by this
    // number.
    levelIdx_ = levelIdx;
    updateContent();
    return true;
}

// Adds children without removing earlier ones, so a second call on the same tile would stack a
// second band, thumbnail and mask.
void LevelOption::updateContent() {
    const engine::Size size = contentSize();
    engine::Sprite* band = engine::Sprite::create("lsl_starbg.png");
    if (band) {
        band->setPosition({size.width / 2, size.height + kStarBandRaise});
        addChild(band, kStarBandZ);
    }
    const int stars = storedStars(levelIdx_);
    // Two stars give lsl_star0.png and lsl_star1.png at the first two positions. Without a band no
    // star is drawn, but the count still decides below whether the tile is available.
    for (int i = 0; band && i < stars; ++i) {
        engine::Sprite* star = engine::Sprite::create(printfName("lsl_star%d.png", i));
        if (!star) continue;
        star->setPosition(kStarPositions[i]);
        band->addChild(star);
    }
    if (engine::Sprite* thumbnail = engine::Sprite::create(printfName("lsl_tm_%i.png", levelIdx_))) {
        thumbnail->setPosition({size.width / 2, size.height / 2});
        addChild(thumbnail, kThumbnailZ);
    }
    // Leaves before the mask is added. An unplayed level 0 does get the mask here and loses it in
    // enableNextLvl.
    if (stars >= 1) {
        isAvailable_ = true;
        return;
    }
    if (engine::Sprite* mask = engine::Sprite::create("lsl_grayMask.png")) {
        mask->setPosition(engine::Vec2{size.width / 2, size.height / 2} + kLockMaskShift);
        addChild(mask, kLockMaskZ, kLockMaskTag);
    }
}

void LevelOption::available() {
    isAvailable_ = true;
    removeChildByTag(kLockMaskTag);
}

void LevelOption::runTip() {
    // An older breath must go first, or two endless actions would both set the scale.
    stopAllActions();
    runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(kBreathSeconds, kBreathIn), engine::ScaleTo::create(kBreathSeconds, kBreathOut))));
}

int LevelOption::enableNextLvl() {
    const std::string key = printfName(kEnabledKey, levelIdx_);
    auto& settings = engine::SettingsStore::instance();
    // Level 0 and levels whose unlock was already stored open at once, with no burst. Returning 0
    // tells init that there is no new page to show.
    if (levelIdx_ <= 0 || settings.getBool(key, false)) {
        available();
        runTip();
        return 0;
    }
    // Stored before the animation starts, so closing the pop-up halfway does not make the burst
    // play again next time.
    settings.setBool(key, true); // written to the file at once
    stopAllActions();
    // The burst comes at 0.5 s and the mask goes at 1.0 s; until then isAvailable_ is false and
    // the tile cannot be chosen. runTip has to be the last step, because it stops all the tile's
    // actions, this sequence included.
    runAction(engine::Sequence::create(engine::DelayTime::create(kUnlockStepSeconds),
                                       engine::CallFunc::create([this] { enableEffect(); }),
                                       engine::DelayTime::create(kUnlockStepSeconds),
                                       engine::CallFunc::create([this] { available(); }),
                                       engine::CallFunc::create([this] { runTip(); })));
    // Integer division turns the level into a page counted from 1: level 5 gives 5 / 6 + 1 = 1,
    // level 6 gives 2.
    return levelIdx_ / LevelSelectLayer::kLevelsPerPage + 1;
}

void LevelOption::enableEffect() {
    if (engine::ParticleSystem* burst = engine::ParticleSystem::create("lvlLock.plist")) {
        const engine::Size size = contentSize();
        burst->setPosition({size.width / 2, size.height / 2});
        // The burst takes itself off the tile when it ends, as nothing here keeps a pointer to it.
        burst->setAutoRemoveOnFinish(true);
        addChild(burst, kUnlockBurstZ);
    }
    VXAudio::sound.play("Common:unlock");
}

void LevelOption::setSelectedColor(bool selected) {
    const engine::Color3B colour = selected ? kPressedTint : kWhite;
    setColor(colour);
    // Reaches direct children only; the stars belong to the band and are not visited by this loop.
    for (engine::Node* child : children()) child->setColor(colour);
}

// ---------------------------------------------------------------------------------------------
// LevelSelectLayer

LevelSelectLayer* LevelSelectLayer::create() {
    return engine::createWith(new LevelSelectLayer, [](LevelSelectLayer* layer) { return layer->init(); });
}

// Repeats the names and patterns used by the tiles and the body, so a picture added or renamed
// there has to be changed here too, or it will not be among those made ready.
std::vector<std::string> LevelSelectLayer::pictureNames() {
    std::vector<std::string> names = {"lsl_bg.png", "lsl_close.png", "lsl_frame.png", "lsl_starbg.png",
                                      "lsl_grayMask.png"};
    for (int i = 0; i < LevelOption::kMaxStars; ++i) names.push_back(printfName("lsl_star%d.png", i));
    for (int i = 0; i < kLevelCount; ++i) names.push_back(printfName("lsl_tm_%i.png", i));
    for (const bool selected : {false, true}) names.push_back(PageSprite::getFileName(true, selected));
    return names;
}

LevelSelectLayer::~LevelSelectLayer() {
    // Saved on destruction rather than in close, so the page is also kept when the player leaves
    // by choosing a level.
    if (curPage_ >= 1) s_lastPage = curPage_;
    removeAllChildren(); // let go of the pictures first, so that the purge can drop them
    engine::TextureCache::instance().removeUnusedTextures();
}

// The strip moves left to show later pages: page 1 is at 0, page 2 at -486, page 3 at -972.
engine::Vec2 LevelSelectLayer::pageOffset(int page) { return {-kPageWidth * static_cast<float>(page - 1), 0}; }

LevelOption* LevelSelectLayer::levelOption(int levelIdx) const {
    if (!container_) return nullptr;
    // Searched by number because init skips a tile that cannot be made, so a child's place in the
    // list need not equal its level.
    for (engine::Node* child : container_->children()) {
        auto* tile = dynamic_cast<LevelOption*>(child);
        if (tile && tile->levelIdx() == levelIdx) return tile;
    }
    return nullptr;
}

bool LevelSelectLayer::init() {
    const engine::Size design = engine::Director::instance().designSize();
    if (!initWithColor(kVeil, design.width, design.height)) return false;
    MultiResolutionSupport::veilVisibleArea(this);
    VXAudio::sound.play("Common:popup");
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setBackKeyEnabled(true);

    // Has to come first: the tiles go into container_, and the scroll view and dots go onto
    // selectBg_, both made there.
    if (!buildBody()) return false;

    int unlockedPage = 0;
    bool openLevelFound = false;
    for (int i = 0; i < kLevelCount; ++i) {
        LevelOption* tile = LevelOption::create(i);
        if (!tile) continue;
        // Even levels stand in the left column, odd ones in the right. Level 9 is on the second
        // page (9 / 6 = 1) in its second row (9 % 6 / 2 = 1), so x is 486 + 361 = 847 and y is 578
        // - 240 = 338.
        const float column = (i % 2 == 0) ? kTileLeftColumnX : kTileRightColumnX;
        tile->setPosition({kPageWidth * static_cast<float>(i / kLevelsPerPage) + column,
                           kTileTopRowY - kTileRowStep * static_cast<float>((i % kLevelsPerPage) / 2)});
        container_->addChild(tile);
        // Only the first tile without stars is opened; later unplayed ones keep their mask. The
        // flag is needed because that tile may still be unavailable while its burst plays.
        if (!openLevelFound && !tile->isAvailable()) {
            openLevelFound = true;
            unlockedPage = tile->enableNextLvl();
        }
    }

    scrollView_ = engine::ScrollView::create({kPageWidth, kPageHeight}, container_);
    if (!scrollView_) return false;
    scrollView_->setDirection(engine::ScrollDirection::Horizontal);
    scrollView_->setTouchEnabled(false);
    scrollView_->setContentSize({kPageWidth * static_cast<float>(pageCount_), kPageHeight});
    scrollView_->setContentOffset({0, 0});
    scrollView_->setPosition(kScrollViewPosition);
    selectBg_->addChild(scrollView_, 0);
    buildPageDots();

    // No page kept and nothing newly unlocked: the strip slides in from its far end. Touches stay
    // without effect until the timer set in updateScrollView calls refreshPageWhenScrolled.
    if (s_lastPage == 0 && unlockedPage == 0) {
        curPage_ = 1;
        scrollReady_ = false;
        updateScrollView(0, true);
    } else {
        // The further page wins: kept page 1 with a level unlocked on page 2 opens page 2, kept
        // page 3 with one on page 1 stays at 3. The clamp is there because setLastPage accepts any
        // number.
        curPage_ = std::clamp(std::max(s_lastPage, unlockedPage), 1, pageCount_);
        if (unlockedPage > s_lastPage) s_lastPage = unlockedPage;
        // The offset is set without a slide, so there is nothing to wait for and touches may act
        // at once.
        scrollReady_ = true;
        scrollView_->setContentOffset(pageOffset(curPage_));
        refreshSelectPage();
    }

    // Starts slightly too large and settles to normal size in 0.2 s; close plays the reverse.
    setScale(kOpenScale);
    runAction(engine::ScaleTo::create(kOpenSeconds, 1.0f));
    return true;
}

bool LevelSelectLayer::buildBody() {
    engine::Director& director = engine::Director::instance();
    const engine::Vec2 origin = director.visibleOrigin();
    const engine::Size visible = director.visibleSize();

    selectBg_ = engine::Sprite::create("lsl_bg.png");
    engine::Sprite* closeImage = engine::Sprite::create("lsl_close.png");
    if (!selectBg_ || !closeImage) return false;
    selectBg_->setPosition(engine::Vec2{origin.x + visible.width / 2, origin.y + visible.height / 2} + kBodyShift);
    addChild(selectBg_, 0);

    closeButton_ = SoundMenuItem::create(
        closeImage, [this](engine::MenuItem*) { close(); }, false, SoundMenuItem::kDefaultClickInterval, false);
    if (!closeButton_) return false;
    closeButton_->setPosition(kClosePosition);
    engine::Menu* menu = engine::Menu::create({closeButton_});
    if (!menu) return false;
    menu->setTouchPriority(kTouchPriority);
    menu->setPosition({0, 0});
    selectBg_->addChild(menu, kCloseMenuZ);
    MultiResolutionSupport::fitToVisibleArea(selectBg_, closeButton_);

    // Only created here; init fills it with tiles and then passes it to the scroll view.
    container_ = engine::Layer::create();
    if (!container_) return false;
    container_->setPosition({0, 0});
    return true;
}

void LevelSelectLayer::buildPageDots() {
    const float bodyWidth = selectBg_->contentSize().width;
    for (int page = 1; page <= pageCount_; ++page) {
        PageSprite* dot = PageSprite::create(page, true);
        if (!dot) continue;
        const engine::Size size = dot->contentSize();
        const float step = size.width + kDotGap;
        // Centres the row on the body. Three pages give offsets of -1, 0 and 1 steps around the
        // middle. An even count has no middle dot, so it shifts by half a step: four pages would
        // give -1.5, -0.5, 0.5 and 1.5.
        float middle = bodyWidth / 2 + kDotShiftRight;
        if (pageCount_ % 2 == 0) middle += step / 2;
        dot->setPosition({middle + step * static_cast<float>(page - 1 - pageCount_ / 2), size.height / 2 + kDotRaise});
        selectBg_->addChild(dot, page);
    }
}

void LevelSelectLayer::updateScrollView(float dx, bool fromEnd) {
    if (!scrollView_) return;
    // Only the sign of dx counts, so a long swipe still turns a single page. A swipe past the
    // first or last page changes nothing, and the strip slides back below.
    if (dx < 0 && curPage_ < pageCount_) {
        ++curPage_;
        refreshSelectPage();
        VXAudio::sound.play("Common:glide");
    } else if (dx > 0 && curPage_ >= 2) {
        --curPage_;
        refreshSelectPage();
        VXAudio::sound.play("Common:glide");
    }
    const engine::Vec2 target = pageOffset(curPage_);
    if (fromEnd) {
        scrollView_->setContentOffset(scrollView_->minContainerOffset());
        scrollView_->setContentOffsetInDuration(target, kIntroSlideSeconds);
        // Lasts as long as the slide, so touches are let in when the strip arrives.
        scheduleOnce("LevelSelectLayer.ready", [this](float) { refreshPageWhenScrolled(); }, kIntroSlideSeconds);
    } else if (scrollView_->contentOffset() != target) {
        scrollView_->setContentOffsetInDuration(target, kPageSlideSeconds);
    }
}

void LevelSelectLayer::refreshSelectPage() {
    if (!selectBg_) return;
    // The body also holds the menu and the scroll view, so the dots are picked out by type.
    for (engine::Node* child : selectBg_->children())
        if (auto* dot = dynamic_cast<PageSprite*>(child)) dot->switchSelecteStatus(dot->getPage() == curPage_);
}

void LevelSelectLayer::refreshPageWhenScrolled() {
    // The timer can still fire while the pop-up is closing; without this test it would let touches
    // act again.
    if (!leaving_) scrollReady_ = true;
    refreshSelectPage();
}

void LevelSelectLayer::levelOptionClicked(int levelIdx) {
    // The loading layer replaces the whole screen under the pop-up, not just the pop-up, so that
    // screen must exist and have a parent of its own.
    auto* screen = dynamic_cast<engine::Layer*>(parent());
    if (leaving_ || !screen || !screen->parent()) {
        if (!leaving_) engine::log("LevelSelectLayer: not on a screen; level %d is not started", levelIdx);
        return;
    }
    LoadingLayer* loading = LoadingLayer::create();
    if (!loading) return;
    // Set only after the loading layer was made, so a failure leaves the chooser usable.
    leaving_ = true;
    scrollReady_ = false;
    loading->setCurrentAndNextLayer(screen, new LevelPresentation(levelIdx));
    VXAudio::sound.play("Main:003");
}

void LevelSelectLayer::close() {
    if (leaving_) return;
    leaving_ = true;
    scrollReady_ = false;
    // A finger still down can then neither drag the strip nor choose a level when it lifts.
    dragging_ = false;
    // The opening scale may still be running and would pull against the closing one.
    stopAllActions();
    runAction(engine::Sequence::create(engine::ScaleTo::create(kOpenSeconds, kOpenScale),
                                       engine::RemoveSelf::create(true)));
    VXAudio::sound.play("Common:close");
    JNICommon::showMoreGameButton(5, 5, 2, 2, true);
}

void LevelSelectLayer::onBackKey() {
    setBackKeyEnabled(false);
    close();
}

LevelOption* LevelSelectLayer::availableOptionAt(engine::Vec2 worldPoint) const {
    // Tiles scrolled out of the window are clipped away and cannot be chosen.
    if (!scrollView_->isPointInView(worldPoint)) return nullptr;
    // Tile boxes are in the strip's coordinates, so the scroll offset has to be taken out of the
    // point first. With page 2 showing, a point 133 from the window's left edge is at 486 + 133 =
    // 619 in the strip, the left column of that page.
    const engine::Vec2 inStrip = container_->convertToNodeSpace(worldPoint);
    for (engine::Node* child : container_->children()) {
        auto* tile = dynamic_cast<LevelOption*>(child);
        if (tile && tile->isAvailable() && tile->boundingBox().contains(inStrip)) return tile;
    }
    return nullptr;
}

// Returns true on every path, so the touch is claimed even when it does nothing. dragging_ becomes
// true only for a touch that begins on the body after the opening slide, and the later handlers
// act on that flag alone.
bool LevelSelectLayer::onTouchBegan(const engine::Touch& touch) {
    dragging_ = false;
    if (!scrollReady_ || !selectBg_) return true;
    if (!selectBg_->boundingBox().contains(convertToNodeSpace(touch.location()))) return true;
    touchStartX_ = touch.location().x;
    offsetStartX_ = scrollView_->contentOffset().x;
    pressedOption_ = availableOptionAt(touch.location());
    if (pressedOption_) pressedOption_->setSelectedColor(true);
    dragging_ = true;
    return true;
}

void LevelSelectLayer::onTouchMoved(const engine::Touch& touch) {
    if (!dragging_ || touch.delta() == engine::Vec2{0, 0}) return;
    // Computed from the start of the touch instead of adding up steps, so no error builds up.
    // Begun at x 300 with offset -486, a finger now at 240 gives 240 - 300 - 486 = -546.
    scrollView_->setContentOffset({touch.location().x - touchStartX_ + offsetStartX_, 0});
}

void LevelSelectLayer::onTouchEnded(const engine::Touch& touch) { finishTouch(touch); }

// Ends like a lifted touch, because here too the tint must come off and the strip must come to
// rest on a page.
void LevelSelectLayer::onTouchCancelled(const engine::Touch& touch) { finishTouch(touch); }

void LevelSelectLayer::finishTouch(const engine::Touch& touch) {
    if (!dragging_) return;
    dragging_ = false;
    if (pressedOption_) pressedOption_->setSelectedColor(false);
    const float dx = touch.location().x - touchStartX_;
    // A dx of -60 slides back, -150 goes to the next page, and exactly 100 already turns. Only
    // below 10 is it a tap, which chooses the tile noted at the start of the touch.
    if (std::fabs(dx) < kPageTurnDistance) {
        updateScrollView(0, false);
        if (std::fabs(dx) < kTapDistance && pressedOption_) {
            // The number is copied and the pointer dropped before the call, since the call begins
            // to leave the screen that holds the tile.
            const int level = pressedOption_->levelIdx();
            pressedOption_ = nullptr;
            levelOptionClicked(level);
        }
    } else {
        updateScrollView(dx, false);
    }
    pressedOption_ = nullptr;
}

} // namespace game
