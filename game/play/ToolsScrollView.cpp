/*
 * Runs the tool bar of the play scene: pages of tool icons in a horizontal scroll view on a bar
 * that slides up and down, with page dots and a slide button. A tapped icon either cycles the
 * background, border or particles, opens the camera, or opens a details table, whose answers come
 * back through the callBackForTDV methods and are applied to the model. init makes the bar, and
 * setupWithMode then rebuilds everything on it. Touches stay off until the opening scroll ends. At
 * most one table is held in detailsTable_, and turning a page closes it.
 */
#include "game/play/ToolsScrollView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/ScrollView.h"
#include "game/audio/VXAudio.h"
#include "game/model/ModelSprite.h"
#include "game/play/FrameCopyCut.h"
#include "game/play/PageSprite.h"
#include "game/play/PlayBorder.h"
#include "game/play/ToolIconSprite.h"
#include "game/screens/MainMenu.h"
#include "game/screens/SoundMenuItem.h"

namespace game {

using engine::Vec2;

namespace {

constexpr const char* kBarPicture = "tsv_bg.png";
constexpr const char* kGoDownPicture = "tsv_goDown.png";
constexpr const char* kGoUpPicture = "tsv_goUp.png";
constexpr const char* kTipParticle = "btnTip.plist";
constexpr const char* kChooseSound = "Common:choose_02";
constexpr const char* kTipSound = "Common:button04";
constexpr const char* kLeapSound = "Common:toolBtnLeap";
// The key under which the end of the opening scroll is scheduled, so that a new set-up can cancel
// one still waiting.
constexpr const char* kScrolledKey = "ToolsScrollView::scrolledWhenInit";
constexpr float kDotGap = 5.0f;
constexpr int kTipParticleZ = 88;
constexpr int kDetailsTableZ = 1;
constexpr float kTipScaleSeconds = 0.6f;
constexpr float kBounceWaitSeconds = 5.0f;
constexpr float kBounceStepSeconds = 0.15f;
constexpr Vec2 kBounceAnchor{0.5f, 0.103f};
// Goes with kBounceAnchor: moving the anchor from 0.5 to 0.103 of the height lifts the picture by
// 0.397 of its height, and this drop takes that back for a picture about 87 points high (34.5 /
// 0.397). A button picture of another height needs another drop, or it jumps when the bounce
// starts.
constexpr float kBounceDrop = 34.5f;
constexpr float kClickRockSeconds = 0.2f;
constexpr float kClickRockDegrees = 5.0f;

std::string numberedName(const char* pattern, int number) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, number);
    return name;
}

// Texture and rect change together, so a new picture of another size is shown whole. When the
// picture is missing, the sprite keeps what it showed.
void showWholeTexture(engine::Sprite* sprite, const std::string& picture) {
    engine::Texture2D* texture = engine::TextureCache::instance().addImage(picture);
    if (!texture) {
        engine::log("ToolsScrollView: no picture '%s'", picture.c_str());
        return;
    }
    sprite->setTexture(texture);
    sprite->setTextureRect({Vec2{}, texture->contentSize()});
}

} // namespace

// --- Building -----------------------------------------------------------------------------------

ToolsScrollView* ToolsScrollView::create() {
    return engine::createWith(new ToolsScrollView, [](ToolsScrollView* view) { return view->init(); });
}

ToolsScrollView::~ToolsScrollView() {
    // The table holds a plain pointer to its delegate, so it is cleared here in case something
    // else keeps the table alive longer than the bar.
    if (detailsTable_) detailsTable_->setDelegate(nullptr);
}

bool ToolsScrollView::init() {
    if (!Layer::init()) return false;
    mode_ = -1;
    menu_ = nullptr;
    model_ = nullptr;
    background_ = border_ = nullptr;
    lastPageTipTarget_ = nullptr;
    backgroundNumber_ = borderNumber_ = particleNumber_ = 0;
    selectionCount_ = 0;
    bar_ = engine::Sprite::create(kBarPicture);
    if (!bar_) {
        engine::log("ToolsScrollView: no bar picture '%s'; the bar is a plain strip", kBarPicture);
        bar_ = engine::Sprite::create();
        // The strip needs a real size even without a picture: page width, dot places and the bar's
        // resting places are all worked out from the bar's content size.
        bar_->setTextureRect({0, 0, engine::Director::instance().visibleSize().width, 150});
        bar_->setColor({255, 214, 231});
    }
    // Has to follow the making of the bar, because barUpPlace reads its height.
    bar_->setPosition(barUpPlace());
    addChild(bar_, 0);
    copyCut_ = FrameCopyCut::create();
    if (copyCut_) addChild(copyCut_, kDetailsTableZ);
    return true;
}

// While a details table is shown the frame copy ends under it: the table and its swatches, which
// draw themselves, come and go and change nothing the copy holds. So it does during the opening
// scroll, at whose end the page dots become two draw calls, and in copy mode, where the small
// target panel ends the copy under the bar anyway. Otherwise the copy goes on to the menus above
// the bar.
void ToolsScrollView::visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) {
    if (copyCut_) {
        const auto& shown = children();
        // Looks through the children instead of asking detailsTable_: removeToolDetail empties
        // that pointer while the old table is still sliding out on screen, and a table made for a
        // brush gesture is held there without being shown.
        const bool tableShown = std::any_of(shown.begin(), shown.end(), [](const engine::Node* child) {
            return dynamic_cast<const ToolDetailsView*>(child) != nullptr;
        });
        copyCut_->setVisible(tableShown || !openingScrolled_ || mode_ != kFreeMode);
    }
    Layer::visit(renderer, parentToWorld);
}

// Each of the four may be null; the methods here check before they use one, and a tool whose
// target is absent changes nothing.
void ToolsScrollView::setRef(MainMenu* menu, ModelSprite* model, engine::Sprite* background, engine::Sprite* border) {
    menu_ = menu;
    model_ = model;
    background_ = background;
    border_ = border;
}

float ToolsScrollView::barWidth() const { return bar_->contentSize().width; }
float ToolsScrollView::barHeight() const { return bar_->contentSize().height; }

// The bar is placed by its centre, so half its height above the visible bottom puts its lower edge
// exactly there: a 150-point bar over origin 0 stands at y 75.
Vec2 ToolsScrollView::barUpPlace() const {
    const auto& director = engine::Director::instance();
    const Vec2 origin = director.visibleOrigin();
    return {origin.x + director.visibleSize().width / 2, origin.y + barHeight() / 2};
}

// For a 150-point bar and a visible origin of 0 the plain place is 0 - (75 - 30) = -45, which
// leaves the bar's top edge at 30. The other candidate puts the top edge at kDownCoverTop whatever
// the bar's height, and the higher of the two wins.
Vec2 ToolsScrollView::barDownPlace() const {
    const auto& director = engine::Director::instance();
    const Vec2 origin = director.visibleOrigin();
    // Only its top 30 points stay on screen; on a phone taller than 9:16 the screen shows rows
    // below the design area, under the princess's picture, so the bar's top stays over the
    // bottom edge of her dress instead.
    const float y = std::max(origin.y - (barHeight() / 2 - kDownVisiblePoints), kDownCoverTop - barHeight() / 2);
    return {origin.x + director.visibleSize().width / 2, y};
}

// Works out the plain slid-down height again and tells whether barDownPlace chose the higher one
// instead. The formula here must stay the same as the first one there, or the page dots are hidden
// or left at the wrong times.
bool ToolsScrollView::isDownOverPictureEdge() const {
    const float spreadDown = engine::Director::instance().visibleOrigin().y - (barHeight() / 2 - kDownVisiblePoints);
    return barDownPlace().y > spreadDown;
}

engine::Size ToolsScrollView::slideButtonSize() const {
    return slideButton_ ? slideButton_->contentSize() : engine::Size{};
}

Vec2 ToolsScrollView::slideButtonUpPlace() const {
    const Vec2 origin = engine::Director::instance().visibleOrigin();
    const engine::Size size = slideButtonSize();
    // In copy mode the small target panel stands over the bar's left end (above the bar in
    // looks, below it in drawing order), so the button keeps to the right of it.
    const float left = mode_ == kFreeMode ? 15.0f : kRightOfSmallTargetPanel;
    // Counted in the bar's own space: the button's lower edge lies 9 points below the bar's top.
    // With a 150-point bar and a 40-point button the centre is at 150 + 20 - 9 = 161, so the
    // button spans 141 to 181.
    return {origin.x + left + size.width / 2, barHeight() + size.height / 2 - 9};
}

// May be called again at any time to change the mode: it first drops all that belongs to the old
// pages, then builds anew. The background, border and particle numbers are not reset, so cycling
// goes on from the picture now shown.
void ToolsScrollView::setupWithMode(int mode) {
    mode_ = mode;
    setTouchEnabled(false);
    // Without this, the end of an earlier opening scroll would switch touches on in the middle of
    // the new one.
    unschedule(kScrolledKey);
    openingScrolled_ = false;
    touchId_ = -1;
    touchMode_ = kTouchNone;
    if (dragTarget_) { // a set-up in the middle of a drag: the old target goes with its page
        dragTarget_->removeFromParent(true);
        dragTarget_.reset();
    }
    if (detailsTable_) {
        // Removed at once and not through removeToolDetail, which would let the old table slide
        // out over the new pages.
        detailsTable_->removeFromParent(true);
        detailsTable_.reset();
    }
    bar_->stopAllActions();
    bar_->removeAllChildren(true);
    // The lists and the menu pointers name nodes that have just been taken off the bar, so they
    // are emptied in the same go.
    dots_.clear();
    icons_.clear();
    slideMenu_ = nullptr;
    slideButton_ = nullptr;

    // The order matters: buildPages makes the container and counts the pages, buildScrollView
    // needs both and sets page 1, the dots need the count, and the opening scroll needs the scroll
    // view.
    buildPages();
    buildScrollView();
    buildPageDots();
    adjustScrollView(0, true);

    selectedIcon_ = nullptr;
    touchedIcon_ = nullptr;
    dragging_ = false;
    cameraAllowed_ = true;
    brushing_ = false;
    clearingHairDye_ = false;
    buildSlideButton();
    barDown_ = false;
    bar_->setPosition(barUpPlace());
}

void ToolsScrollView::buildPages() {
    container_ = engine::Layer::create();
    container_->setPosition(0, 0);
    const std::vector<ToolPage> pages = loadToolPages(mode_);
    const float width = barWidth();
    for (const ToolPage& page : pages) {
        // Tool positions are offsets from the centre of their page. With a bar 768 wide, page 1
        // has its centre at 384 and page 2 at 1152. The place follows the page's number but the
        // page count follows the length of the list, so the numbers must run from 1 without gaps.
        const Vec2 pageCentre{width / 2 + static_cast<float>(page.number - 1) * width, barHeight() / 2};
        for (const ToolEntry& entry : page.tools) {
            ToolIconSprite* icon = ToolIconSprite::create(entry.type, entry.childPosition.c_str());
            if (!icon) {
                engine::log("ToolsScrollView: tool %d has no icon; left out", static_cast<int>(entry.type));
                continue;
            }
            const Vec2 place = pageCentre + entry.position;
            icon->setPosition(place);
            // An icon without a movable part rests where it stands on its page (also when its
            // child entry named no usable part).
            if (!icon->getChildPart()) icon->setOrginPs(place);
            container_->addChild(icon, 0);
            icons_.push_back(icon);
        }
    }
    // Never 0: with no pages the content is still one bar wide, and page 1 is also the last page.
    pageCount_ = pages.empty() ? 1 : static_cast<int>(pages.size());
}

void ToolsScrollView::buildScrollView() {
    const float visibleHeight = engine::Director::instance().visibleSize().height;
    // The view is exactly one bar wide, so one page fills it. It takes no touches of its own;
    // pages turn only through adjustScrollView, which keeps currentPage_ in step with the offset.
    scrollView_ = engine::ScrollView::create({barWidth(), visibleHeight}, container_);
    scrollView_->setDirection(engine::ScrollDirection::Horizontal);
    scrollView_->setContentSize({static_cast<float>(pageCount_) * barWidth(), visibleHeight});
    scrollView_->setTouchEnabled(false);
    scrollView_->setPosition(0, 0);
    scrollView_->setContentOffset({0, 0});
    bar_->addChild(scrollView_, 0);
    currentPage_ = 1;
}

void ToolsScrollView::buildPageDots() {
    const int n = pageCount_;
    for (int i = 1; i <= n; ++i) {
        PageSprite* dot = PageSprite::create(i, false);
        if (!dot) continue;
        const engine::Size size = dot->contentSize();
        const float step = size.width + kDotGap;
        // Keeps the row centred for odd and even counts. With 3 dots the offsets from the bar's
        // middle are -1, 0 and 1 steps; with 4 the half step added here turns -2, -1, 0, 1 into
        // -1.5, -0.5, 0.5, 1.5.
        const float centre = n % 2 == 1 ? barWidth() / 2 : barWidth() / 2 + step / 2;
        dot->setPosition(centre + static_cast<float>(i - 1 - n / 2) * step, size.height / 2 + 1);
        bar_->addChild(dot, i);
        dots_.push_back(dot);
    }
}

void ToolsScrollView::buildSlideButton() {
    engine::Sprite* image = engine::Sprite::create(kGoDownPicture);
    if (!image) {
        engine::log("ToolsScrollView: no slide button picture '%s'", kGoDownPicture);
        image = engine::Sprite::create();
        image->setTextureRect({0, 0, 60, 40});
    }
    // One handler serves both directions: barDown_ is read at the moment of the click, so bgGoDown
    // and bgGoUp must keep it right.
    slideButton_ = SoundMenuItem::create(
        image, [this](engine::MenuItem*) { barDown_ ? bgGoUp() : bgGoDown(); }, false,
        SoundMenuItem::kDefaultClickInterval, true);
    if (!slideButton_) return;
    slideButton_->setPosition(slideButtonUpPlace());
    slideMenu_ = engine::Menu::create({slideButton_});
    slideMenu_->setPosition(0, 0);
    // Below the bar's own picture, which therefore covers the 9 points by which the button reaches
    // into the bar.
    bar_->addChild(slideMenu_, -1);
}

void ToolsScrollView::setSlideButtonPicture(const char* picture) {
    if (!slideButton_) return;
    // The button keeps its old picture when the new one can't be loaded.
    if (engine::Sprite* image = engine::Sprite::create(picture)) slideButton_->setNormalImage(image);
}

// --- Paging ---------------------------------------------------------------------------------------

void ToolsScrollView::adjustScrollView(float dx, bool initial) {
    if (!scrollView_) return;
    // Only the sign of dx counts, and one call turns at most one page: negative goes on, positive
    // goes back. At either end, or with 0, the page stays and the view just snaps back to it.
    if (dx < 0 && currentPage_ < pageCount_) {
        ++currentPage_;
        refreshSelectPage();
    } else if (dx > 0 && currentPage_ > 1) {
        --currentPage_;
        refreshSelectPage();
    }
    // The container moves left as pages go up: page 3 of a 768-point bar rests at -1536.
    const Vec2 target{-barWidth() * static_cast<float>(currentPage_ - 1), 0};
    if (initial) {
        // The opening starts at the far end of the content and runs back to page 1, showing the
        // player that there are more pages. The scheduled call uses the same duration, so touches
        // come on when the scroll ends.
        scrollView_->setContentOffset({scrollView_->minContainerOffset().x, 0});
        scrollView_->setContentOffsetInDuration(target, kOpeningScrollSeconds);
        scheduleOnce(kScrolledKey, [this](float) { scrolledWhenInit(); }, kOpeningScrollSeconds);
        return;
    }
    if (scrollView_->contentOffset() == target) return;
    scrollView_->setContentOffsetInDuration(target, kPageSnapSeconds);
}

// Finishes the set-up. The dots were made unselected, so this refresh marks the first one; on a
// bar with a single page it also starts the last-page tip.
void ToolsScrollView::scrolledWhenInit() {
    openingScrolled_ = true;
    refreshSelectPage();
    setTouchEnabled(true);
}

void ToolsScrollView::refreshSelectPage() {
    // The dots stand apart: the selected one is drawn after the others, so that they are the same
    // two draw calls on every page and a page turn only moves pixels within them in the frame copy.
    for (PageSprite* dot : dots_) {
        const bool selected = dot->getPage() == currentPage_;
        dot->switchSelecteStatus(selected);
        const int z = selected ? pageCount_ + 1 : dot->getPage();
        if (dot->zOrder() != z) dot->setZOrder(z);
    }
    // An icon that stands outside the container just now, as one being dragged may, is passed
    // over: deselecting makes it fly to a place that is only meant in the container's space.
    for (ToolIconSprite* icon : icons_)
        if (icon->parent() == container_) icon->setSelStatus(false);
    removeToolDetail();
    // The tip plays once: the first arrival on the last page takes the target and clears the
    // pointer, so later visits stop here.
    if (currentPage_ != pageCount_ || !lastPageTipTarget_) return;
    engine::Node* target = lastPageTipTarget_;
    lastPageTipTarget_ = nullptr;
    VXAudio::sound.play(kTipSound);
    if (engine::ParticleSystem* tip = engine::ParticleSystem::create(kTipParticle)) {
        const engine::Rect box = target->boundingBox();
        tip->setPosition(box.size.width / 2, box.size.height / 2);
        target->addChild(tip, kTipParticleZ);
    }
    // Pulses between 1.05 and 1.2 of full size, 1.2 seconds a round, until the target's actions
    // are stopped.
    target->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(kTipScaleSeconds, 1.05f), engine::ScaleTo::create(kTipScaleSeconds, 1.2f))));
}

// --- Sliding the bar ------------------------------------------------------------------------------

void ToolsScrollView::bgGoDown() {
    bar_->stopAllActions();
    if (slideButton_) slideButton_->stopAllActions();
    // Stopping the actions may have cut a bounce in half, with the button squashed and its anchor
    // near the bottom. This puts scale, anchor and place right before the new move starts from
    // them.
    downActionEndCall();
    bar_->runAction(engine::MoveTo::create(kSlideSeconds, barDownPlace()));
    // A hidden scroll view is also what makes isInBgContainer answer false, so the icons can't be
    // hit while the bar is down.
    if (container_) container_->setVisible(false);
    if (scrollView_) scrollView_->setVisible(false);
    // Where the slid-down bar stays on screen it is a bare shelf: its page dots go too.
    const bool dotsShown = !isDownOverPictureEdge();
    for (PageSprite* dot : dots_) dot->setVisible(dotsShown);
    barDown_ = true;
    if (!slideButton_) return;
    setSlideButtonPicture(kGoUpPicture);
    slideButton_->runAction(engine::MoveTo::create(kSlideSeconds, slideButtonUpPlace() + Vec2{0, 3}));
    using engine::ScaleTo;
    // One round waits 5 seconds, then takes seven steps of 0.15 seconds, about 6.05 in all. The
    // steps squash and stretch by turns, weaker each time, and end at scale 1 so that the next
    // round starts even.
    engine::Action* bounce = engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(kBounceWaitSeconds), engine::CallFunc::create([this] { downActionStartCall(); }),
        ScaleTo::create(kBounceStepSeconds, 1.2f, 0.8f), ScaleTo::create(kBounceStepSeconds, 0.8f, 1.2f),
        ScaleTo::create(kBounceStepSeconds, 1.1f, 0.9f), ScaleTo::create(kBounceStepSeconds, 0.9f, 1.1f),
        ScaleTo::create(kBounceStepSeconds, 1.05f, 0.95f), ScaleTo::create(kBounceStepSeconds, 0.95f, 1.05f),
        ScaleTo::create(kBounceStepSeconds, 1.0f, 1.0f)));
    // The tag lets setUIShow stop the bounce alone and leave the button's move running.
    bounce->setTag(kBounceTag);
    slideButton_->runAction(bounce);
}

void ToolsScrollView::bgGoUp() {
    bar_->stopAllActions();
    if (slideButton_) slideButton_->stopAllActions();
    // Needed as in bgGoDown; it leaves the button 3 points above its upper place, and the move
    // below brings it down to it.
    downActionEndCall();
    bar_->runAction(engine::MoveTo::create(kSlideSeconds, barUpPlace()));
    if (container_) container_->setVisible(true);
    for (PageSprite* dot : dots_) dot->setVisible(true);
    barDown_ = false;
    if (slideButton_) {
        setSlideButtonPicture(kGoDownPicture);
        slideButton_->runAction(engine::MoveTo::create(kSlideSeconds, slideButtonUpPlace()));
    }
    if (scrollView_) scrollView_->setVisible(true);
}

// Called at the start of each bounce round. The anchor goes near the lower edge so that the button
// squashes against the bar and not around its middle; the place is lowered in the same call to
// make up for the anchor.
void ToolsScrollView::downActionStartCall() {
    if (!slideButton_) return;
    slideButton_->setScale(1.0f);
    slideButton_->setAnchorPoint(kBounceAnchor);
    slideButton_->setPosition(slideButtonUpPlace() + Vec2{0, 3} - Vec2{0, kBounceDrop});
    VXAudio::sound.play(kLeapSound);
}

// Undoes downActionStartCall. The place set here is the one for a slid-down bar, so a caller that
// raises the bar has to move the button afterwards.
void ToolsScrollView::downActionEndCall() {
    if (!slideButton_) return;
    slideButton_->setScale(1.0f);
    slideButton_->setAnchorPoint({0.5f, 0.5f});
    slideButton_->setPosition(slideButtonUpPlace() + Vec2{0, 3});
}

void ToolsScrollView::setUIShow(bool show) {
    if (show) {
        bgGoUp();
        if (detailsTable_) detailsTable_->setCurVisible(true);
    } else {
        bgGoDown();
        // Must come after bgGoDown, which has just started the bounce; left running, it would play
        // the leap sound every round for a button nobody can see.
        if (slideButton_) slideButton_->stopActionByTag(kBounceTag);
        if (detailsTable_) detailsTable_->setCurVisible(false);
    }
    if (slideButton_) slideButton_->setVisible(show);
}

void ToolsScrollView::cancleSelToolAction() {
    if (!selectedIcon_) return;
    selectedIcon_->stopAllActions();
    selectedIcon_->setVisible(false);
}

// Returns how long a new table should wait for the old one to leave: 0.5 seconds, or 0 when none
// was held.
float ToolsScrollView::removeToolDetail() {
    if (!detailsTable_) return 0;
    // The member is emptied first, so from here on the bar counts as having no table, while the
    // local reference keeps the old one alive until its removal has been started.
    engine::RefPtr<ToolDetailsView> table = std::move(detailsTable_);
    detailsTable_.reset();
    if (table->parent()) {
        table->removeTDV();
    } else {
        table->setDelegate(nullptr); // made for a brush gesture and never shown
    }
    return ToolDetailsView::kRemoveSeconds;
}

// --- Selection and taps ---------------------------------------------------------------------------

ToolIconSprite* ToolsScrollView::findIcon(int tool) const {
    for (ToolIconSprite* icon : icons_)
        if (icon->getToolType() == tool) return icon;
    return nullptr;
}

// Leaves exactly `icon` selected and remembers it; with null every icon is deselected and nothing
// is remembered.
void ToolsScrollView::selectTool(ToolIconSprite* icon) {
    for (ToolIconSprite* each : icons_) each->setSelStatus(each == icon);
    selectedIcon_ = icon;
}

// Unlike selectTool this toggles: a second call with the same icon deselects it. selectedIcon_ is
// not changed here.
void ToolsScrollView::refreshSelToolStatus(ToolIconSprite* icon) {
    for (ToolIconSprite* each : icons_) {
        if (each == icon) each->switchSeled();
        else each->setSelStatus(false);
    }
}

void ToolsScrollView::runClickAction(ToolIconSprite* icon) {
    using engine::RotateTo;
    // A quick second tap restarts the rock instead of adding a second one. The angles are
    // absolute, so the rock still ends upright: two rounds of 0.4 seconds and 0.2 seconds back to
    // 0, one second in all.
    icon->stopAllActions();
    auto* swing = engine::Sequence::create(RotateTo::create(kClickRockSeconds, -kClickRockDegrees),
                                           RotateTo::create(kClickRockSeconds, kClickRockDegrees));
    icon->runAction(engine::Sequence::create(engine::Repeat::create(swing, 2), RotateTo::create(kClickRockSeconds, 0)));
}

// Returns true only when the tap closed the icon's own table, and false when the tool was put to
// work.
bool ToolsScrollView::onToolIconClicked(ToolIconSprite* icon) {
    float delay = 0.01f;
    if (detailsTable_) {
        const ToolsType openTool = detailsTable_->getToolType();
        removeToolDetail();
        if (openTool == icon->getToolType()) return true;
        // The new table slides in 0.51 seconds later, just after the old one has had its time to
        // leave. Without an old table the wait is only 0.01.
        delay = ToolDetailsView::kRemoveSeconds + 0.01f;
    }
    switch (icon->getToolType()) {
    case kToolBackground: cycleBackground(icon); break;
    case kToolBorder: cycleBorder(icon); break;
    case kToolCamera:
        // The flag lets one tap through and then blocks the camera tool until it is raised again,
        // as a new set-up does.
        if (menu_ && cameraAllowed_) {
            menu_->gotoCamera(nullptr);
            cameraAllowed_ = false;
        }
        break;
    case kToolParticle: cycleParticle(icon); break;
    default:
        switchBrushRender(icon->getToolType());
        openDetailsTable(icon->getToolType(), delay);
        break;
    }
    return false;
}

// Replaces whatever detailsTable_ holds without sliding it out, so the caller has to call
// removeToolDetail first, as onToolIconClicked does.
void ToolsScrollView::openDetailsTable(ToolsType tool, float delay) {
    ToolDetailsView* table = ToolDetailsView::createWithToolsType(tool);
    if (!table) return;
    table->setDelegate(this);
    detailsTable_ = table;
    table->showTDV(delay);
    addChild(table, kDetailsTableZ);
}

void ToolsScrollView::cycleBackground(ToolIconSprite* icon) {
    runClickAction(icon);
    if (!background_) return;
    // Wraps from the last picture to 0, the background the scene starts with; going back to 0 does
    // not count as a choice for the voices below.
    backgroundNumber_ = (backgroundNumber_ + 1) % kBackgroundCount;
    showWholeTexture(background_, numberedName("mgl_bg%d.jpg", backgroundNumber_));
    if (backgroundNumber_ > 0) playRandSoundWithSeledCount(false);
    VXAudio::sound.play(kChooseSound);
}

void ToolsScrollView::cycleBorder(ToolIconSprite* icon) {
    runClickAction(icon);
    if (!border_) return;
    // Number 0 is part of the cycle and means no border, since PlayBorder::show takes the picture
    // away for it. The first tap after init therefore gives border 1.
    borderNumber_ = (borderNumber_ + 1) % kBorderCount;
    PlayBorder::show(border_, borderNumber_, engine::Director::instance().visibleSize().height);
    if (borderNumber_ > 0) playRandSoundWithSeledCount(false);
    VXAudio::sound.play(kChooseSound);
}

void ToolsScrollView::cycleParticle(ToolIconSprite* icon) {
    runClickAction(icon);
    particleNumber_ = (particleNumber_ + 1) % kParticleCount;
    if (model_) model_->refreshParticleByIdx(particleNumber_);
    if (particleNumber_ > 0) playRandSoundWithSeledCount(false);
}

void ToolsScrollView::playRandSoundWithSeledCount(bool colour) {
    // Two choices pass in silence, the third plays a voice and starts the count again. Colours and
    // other choices share the one counter, and the third choice decides which voice is heard.
    ++selectionCount_;
    if (selectionCount_ <= 2) return;
    selectionCount_ = 0;
    VXAudio::sound.play(colour ? "Random:002" : "Random:003");
}

bool ToolsScrollView::isInBgContainer(Vec2 p) const {
    // A slid-down bar has its scroll view hidden and so catches no point, even where its top edge
    // is still on screen.
    if (!scrollView_ || !scrollView_->isVisible()) return false;
    if (bar_->boundingBox().contains(convertToNodeSpace(p))) return true;
    // An icon may reach above the bar's picture, so a point outside the bar still counts when it
    // meets one.
    return iconAt(p) != nullptr;
}

ToolIconSprite* ToolsScrollView::iconAt(Vec2 worldPoint) const {
    if (!container_) return nullptr;
    // In the container's space the scroll offset is already allowed for. Only the container's
    // present children are searched, so an icon moved to another parent is not found.
    const Vec2 local = container_->convertToNodeSpace(worldPoint);
    for (engine::Node* child : container_->children()) {
        auto* icon = dynamic_cast<ToolIconSprite*>(child);
        if (icon && icon->boundingBox().contains(local)) return icon;
    }
    return nullptr;
}

// --- Answers to the details table -----------------------------------------------------------------

void ToolsScrollView::callBackForTDVClicked(ToolsType tool, int cell, engine::Color3B color, int) {
    // Cell 0 is the clear or empty choice in most tables, so it makes no progress towards a voice.
    const bool picked = cell > 0;
    if (tool >= kToolRougeBrush && tool <= kToolLipglossBrush) {
        // A colour chosen for a brush changes nothing on the model yet; it is only counted here.
        if (picked) playRandSoundWithSeledCount(true);
    } else if (tool == kToolHairDye) {
        if (model_) {
            // Cells from 1 up dye the hair, cell 0 takes the dye off, and a negative cell leaves
            // the hair as it is.
            if (picked) model_->refreshfinishedDragPen(false, kToolHairDye, cell);
            else if (cell == 0) model_->clearHairFinishedColor();
        }
        if (picked) playRandSoundWithSeledCount(true);
    } else if (tool == kToolHairSpray) {
        // The second argument is true for cell 0, the clear cell of this table, whose colour is
        // passed along as well.
        if (model_) model_->refreshDragPen(color, cell == 0, true, kToolHairSpray);
        if (picked) playRandSoundWithSeledCount(true);
    } else if (tool == kToolSkin) {
        // The cell is used directly as the skin's value, so the table's order must match
        // ModelSkin. Cell 0 is a real skin here, which is why it counts for the voice below.
        if (model_) model_->updateSkin(static_cast<ModelSkin>(cell), false);
        if (cell >= 0) playRandSoundWithSeledCount(false);
    } else if (tool >= kToolRougeStyle && tool <= kToolClothes) {
        if (model_) {
            switch (tool) {
            case kToolRougeStyle: model_->updateRougeIdx(cell); break;
            case kToolPupil: model_->updatePupil(cell); break;
            case kToolEyeshadowStyle: model_->refreshEyeshadowIdx(cell); break;
            case kToolEyelashStyle: model_->updateEyelashIdx(cell); break;
            case kToolEyebrowStyle: model_->updateEyebrow(cell); break;
            case kToolLipglossStyle: model_->updateLipgloss(cell); break;
            case kToolFaceFlower: model_->refreshFaceflowerIdx(cell); break;
            case kToolHairStyle: model_->updateHairType(cell); break;
            case kToolHat: model_->updateHatIdx(cell); break;
            case kToolEarring: model_->updateEarringIdx(cell); break;
            case kToolNecklace: model_->updateNecklaceIdx(cell); break;
            default: break;
            }
        }
        if (tool == kToolClothes) {
            // The bar makes way for the new dress. It does so even without a model, and the open
            // table stays where it is.
            bgGoDown();
            if (model_) model_->updateClothes(cell);
        }
        if (picked) playRandSoundWithSeledCount(false);
    } else {
        // Leaves before the choosing sound, which the handled tools share.
        return; // no tool of this value answers a table
    }
    VXAudio::sound.play(kChooseSound);
}

void ToolsScrollView::callBackForTDVStart(ToolsType, int) {}

namespace {

// The world bounding box of `node`.
engine::Rect worldBox(const engine::Node* node) {
    const engine::Rect box = node->boundingBox();
    // A bounding box is given in the parent's space, so the parent's transform takes it to the
    // world; a node without a parent has its box returned unchanged.
    return node->parent() ? node->parent()->nodeToWorldTransform().apply(box) : box;
}

Vec2 centreOf(const engine::Rect& box) {
    return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
}

} // namespace

void ToolsScrollView::callBackForTDVDraging(ToolDetailDrag* preview, Vec2, Vec2) {
    if (!preview) return;
    // The preview's centre decides, not its edges, by the same test as in callBackForTDVDragEnd:
    // full opacity tells the player that letting go here will put the variant on.
    const bool over = model_ && worldBox(model_).contains(centreOf(worldBox(preview)));
    preview->setOpacity(over ? 255 : 125);
}

void ToolsScrollView::callBackForTDVDragEnd(ToolsType tool, int cell, engine::Rect previewBox) {
    // Dropped elsewhere, the variant changes nothing and the mark stays on the old cell.
    if (!model_ || !worldBox(model_).contains(centreOf(previewBox))) return;
    if (detailsTable_) detailsTable_->showClickTargetTip(cell);
    // From here a drop works exactly like a tap on the cell, with its sound and voice. White
    // stands in for the colour, as the tables of variants have none.
    callBackForTDVClicked(tool, cell, {255, 255, 255}, -1);
}

} // namespace game
