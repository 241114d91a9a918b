/*
 * Runs the panel that slides in from the right edge with a table of one tool's variants or
 * colours. Initialising works out the kind of table, reads its data and parks the panel off
 * screen; showing slides it in and, at a tool's first opening in the run, scrolls the table to its
 * first cell. A tap chooses a cell and reports it to the delegate. A press first reaches the
 * table's highlight callback, which arms a picture or a colour, and then this layer's touch
 * methods, which turn a leftward pull into a drag or a brush stroke.
 */
#include "game/play/ToolDetailsView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/data/PropertyList.h"
#include "engine/device/Device.h"
#include "engine/files/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/audio/VXAudio.h"
#include "game/play/ColorSprite.h"
#include "game/play/DetailsCells.h"

namespace game {

using engine::Color3B;
using engine::Vec2;

namespace {

constexpr const char* kColorValuesFile = "ColorsValues.plist";
constexpr const char* kOpenSound = "Common:choose_02";
constexpr Color3B kWhite{255, 255, 255};
// The clear tip at 11 lies over the clear picture at 10. The colour tip at 5 lies under a colour
// cell's content or an item's icon, both at 10, so it shows only around them.
constexpr int kClearTipZ = 11;
constexpr int kColorTipZ = 5;
constexpr int kColorCellZ = 10;
constexpr int kItemIconZ = 10;

// The tools whose table has been opened (scrolled in once) in this run.
std::set<int>& openedTables() {
    // One set serves all views, so a tool's table that is closed and built again still counts as
    // opened.
    static std::set<int> opened;
    return opened;
}

// The cell a tip marks, as the tip's user object.
class TipCell : public engine::Ref {
public:
    static TipCell* create(int cell) {
        auto* mark = new TipCell;
        mark->cell = cell;
        return engine::autoreleased(mark);
    }
    int cell = -1;
};

std::string formatName(const char* pattern, int a) {
    // The buffer holds 95 characters and the terminator; snprintf cuts a longer name short. The
    // pattern must take exactly one int.
    char name[96];
    std::snprintf(name, sizeof name, pattern, a);
    return name;
}

std::string formatName(const char* pattern, int a, int b) {
    char name[96];
    std::snprintf(name, sizeof name, pattern, a, b);
    return name;
}

bool pictureExists(const std::string& name) { return engine::FileUtils::instance().isFileExist(name); }

// A sprite of `name`, or an empty sprite (after the engine's log line) so a cell keeps its shape.
engine::Sprite* spriteOrEmpty(const std::string& name) {
    if (engine::Sprite* sprite = engine::Sprite::create(name)) return sprite;
    return engine::Sprite::create();
}

// Reads "R|G|B"; false when there are fewer than three decimal numbers. Values beyond 0..255 are
// clamped.
bool readColorText(const std::string& text, Color3B& color) {
    // Each round reads one piece and moves begin past its bar. After the last piece begin is size
    // + 1, so "1|2" fails in the third round, while "255|0|300" gives (255, 0, 255). An empty
    // piece fails too, and anything after a third bar is ignored.
    int channels[3] = {0, 0, 0};
    std::size_t begin = 0;
    for (int i = 0; i < 3; ++i) {
        if (begin > text.size()) return false;
        const std::size_t bar = text.find('|', begin);
        const std::string piece = text.substr(begin, bar == std::string::npos ? std::string::npos : bar - begin);
        char* end = nullptr;
        const long value = std::strtol(piece.c_str(), &end, 10);
        if (end == piece.c_str()) return false;
        while (*end == ' ') ++end;
        // Spaces after a number are allowed, but other trailing text such as "12a" rejects the
        // whole colour.
        if (*end != '\0') return false;
        channels[i] = static_cast<int>(std::clamp(value, 0L, 255L));
        begin = bar == std::string::npos ? text.size() + 1 : bar + 1;
    }
    color = {static_cast<uint8_t>(channels[0]), static_cast<uint8_t>(channels[1]), static_cast<uint8_t>(channels[2])};
    return true;
}

// (n, n, n) with n from 1 to 8 names a multi-colour programme; 0 for any other colour.
int multiColorOf(Color3B color) {
    // For example (3, 3, 3) gives programme 3, while (0, 0, 0) and (9, 9, 9) stay ordinary
    // colours. The eight darkest greys above black can therefore not be used as plain colours.
    if (color.r == color.g && color.g == color.b && color.r >= 1 && color.r <= 8) return color.r;
    return 0;
}

} // namespace

// --- Creation ----------------------------------------------------------------------------------

ToolDetailsView* ToolDetailsView::createWithToolsType(ToolsType tool) {
    return engine::createWith(new ToolDetailsView, [&](ToolDetailsView* view) { return view->initWithToolsType(tool); });
}

ToolDetailsView::~ToolDetailsView() {
    // The table holds plain links back to this view as data source and delegate; they are cut so
    // that it cannot call into a view being destroyed.
    if (table_) {
        table_->setDataSource(nullptr);
        table_->setDelegate(nullptr);
    }
    // These references go before the cache is purged, so that textures held by them alone already
    // count as unused.
    colorCells_.clear();
    preview_.reset();
    tip_.reset();
    engine::TextureCache::instance().removeUnusedTextures();
}

bool ToolDetailsView::initWithToolsType(ToolsType tool) {
    if (!init()) return false;
    tool_ = tool;
    chosenCell_ = -1;
    shown_ = false;

    panel_ = engine::Sprite::create("tdv_bg.png");
    if (!panel_) {
        engine::log("ToolDetailsView: no panel picture; the table stands on a plain panel");
        panel_ = engine::Sprite::create();
        panel_->setTextureRect({0, 0, 172, 650});
        panel_->setColor({255, 228, 240});
    }
    // The panel must exist with its size by now, because hiddenPlace adds half its width.
    panel_->setPosition(hiddenPlace());
    addChild(panel_, 0);

    // Set before the table is created with this view as its data source, since the table gets its
    // cell size from this field.
    cellSize_ = kCellSize;
    table_ = engine::TableView::create(this, kTableSize);
    table_->setDirection(engine::ScrollDirection::Vertical);
    table_->setVerticalFillOrder(engine::TableFillOrder::TopDown);
    table_->setDelegate(this);
    table_->setPosition(kTablePosition);
    panel_->addChild(table_, 1);

    // Item tables show pictures of variants that can be dragged out. The tools from the rouge
    // brush up to, but not including, skin have a clear cell at index 0. Hair dye is the exception
    // among the non-item tools: its cells come from pictures, not from colour values.
    itemTable_ = tool < kToolRougeBrush || tool > kToolSkin;
    clearCell_ = tool >= kToolRougeBrush && tool < kToolSkin;
    colorTable_ = !itemTable_ && tool != kToolHairDye;
    // The order matters: countCells looks at the colour entries, and prepareColorCells needs both
    // the entries and the count.
    readColorEntries();
    cellCount_ = countCells();
    if (colorTable_) prepareColorCells();

    // The skin table takes touches at once. The others start scrolled to the far end with touches
    // off, ready for the opening scroll, and are released by enableTableViewAfterInitAnimal.
    if (tool == kToolSkin) {
        cellSize_ = kSkinCellSize;
        table_->reloadData();
        setTouchEnabled(true);
    } else {
        table_->reloadData();
        setTouchEnabled(false);
        table_->setTouchEnabled(false);
        table_->setContentOffset(table_->maxContainerOffset());
    }
    return true;
}

// Centre of the panel when it stands just beyond the right edge, at half height. For a visible
// area of 768 by 1152 at the origin and a panel 172 wide this is (768 + 86, 576) = (854, 576).
Vec2 ToolDetailsView::hiddenPlace() const {
    const auto& director = engine::Director::instance();
    const Vec2 origin = director.visibleOrigin();
    const engine::Size size = director.visibleSize();
    const float half = panel_ ? panel_->contentSize().width / 2 : 0;
    return {origin.x + size.width + half, origin.y + size.height / 2};
}

// One panel width to the left of the hidden place, so the right edges of panel and visible area
// meet: 854 - 172 = 682 in the same example.
Vec2 ToolDetailsView::shownPlace() const {
    const float width = panel_ ? panel_->contentSize().width : 0;
    return hiddenPlace() - Vec2{width, 0};
}

// Leaves hasColorEntries_ false when the file or the table's key is missing, which makes
// getColor3B fall back to white instead of failing.
void ToolDetailsView::readColorEntries() {
    colorEntries_.clear();
    hasColorEntries_ = false;
    if (!colorTable_) return;
    const engine::ValueMap file = engine::PropertyList::readDictionary(kColorValuesFile);
    const std::string key = formatName("colVal-%d", detailsTableNumber(tool_));
    const engine::Value* entries = engine::findValue(file, key);
    if (!entries || !entries->isMap()) {
        engine::log("ToolDetailsView: %s has no \"%s\"; the colour cells show white", kColorValuesFile, key.c_str());
        return;
    }
    colorEntries_ = entries->asValueMap();
    hasColorEntries_ = true;
}

int ToolDetailsView::countCells() const {
    // Without a usable count the table shows the cells its data can fill: the colours present
    // from the first colour cell on, or the cell pictures present from cell 0 on.
    int fallback = clearCell_ ? 1 : 0;
    // Counting stops at the first gap. With a clear cell and the entries "1", "2" and "4" the
    // fallback is 3: the clear cell and two colours. Starting at 1 lets the clear cell count
    // although it has no entry.
    if (colorTable_) {
        while (colorEntries_.count(std::to_string(fallback))) ++fallback;
    } else {
        const int table = detailsTableNumber(tool_);
        while (fallback < DetailsCells::kMaxCells && pictureExists(formatName("tdv_icon_%d_%d.png", table, fallback)))
            ++fallback;
    }
    return DetailsCells::count(detailsTableNumber(tool_), fallback);
}

// Picks the numbered icon and frame pictures; the numbered brushes of one kind share a number.
// With -1, prepareColorCells takes the icon without a number.
int ToolDetailsView::getColorIconIdx(ToolsType tool) {
    if (tool == kToolRougeBrush) return 0;
    if (tool >= kToolEyeshadowBrush1 && tool <= kToolEyeshadowBrush3) return 1;
    if (tool >= kToolEyelashBrush1 && tool <= kToolEyelashBrush3) return 2;
    if (tool >= kToolEyebrowBrush1 && tool <= kToolEyebrowBrush3) return 3;
    if (tool == kToolLipglossBrush) return 4;
    return -1;
}

void ToolDetailsView::prepareColorCells() {
    const int iconIdx = getColorIconIdx(tool_);
    const std::string tintName = iconIdx >= 0 ? formatName("tdv_color_icon_%d.png", iconIdx) : "tdv_color_icon.png";
    // One tint sprite serves all cells: makeColorCell recolours it and takes the resulting sprite
    // for each. The cells are built once and kept, so scrolling does not repeat the tinting.
    engine::RefPtr<ColorSprite> tint = ColorSprite::create(tintName);
    colorCells_.clear();
    colorCells_.reserve(std::size_t(std::max(cellCount_, 0)));
    for (int c = 0; c < cellCount_; ++c) colorCells_.emplace_back(makeColorCell(c, iconIdx, tint.get()));
}

engine::Node* ToolDetailsView::makeColorCell(int cell, int iconIdx, ColorSprite* tint) {
    // The clear cell is a picture of its own, with no frame or colour icon.
    if (cell == 0 && clearCell_) return spriteOrEmpty("tdv_clear.png");

    engine::Sprite* base = spriteOrEmpty("tdv_cell_frame_zi.png");
    const Vec2 centre{base->contentSize().width / 2, base->contentSize().height / 2};
    const bool brushTool = tool_ >= kToolRougeBrush && tool_ <= kToolLipglossBrush;
    const std::string frameName = brushTool ? formatName("tdv_color_frame_%d.png", iconIdx) : "tdv_color_frame.png";
    // A brush tool's frame is optional, so its file is looked for first; a missing one leaves the
    // cell without a frame.
    if (!brushTool || pictureExists(frameName)) {
        if (engine::Sprite* frame = engine::Sprite::create(frameName)) {
            frame->setPosition(centre);
            base->addChild(frame, 2);
        }
    }

    const Color3B color = getColor3B(cell);
    engine::Sprite* icon = nullptr;
    // A programme number cannot be shown as a tint, so such a cell gets a ready-made icon. Other
    // colours need the tint sprite; if that failed to load, the cell keeps its base and frame
    // only.
    if (const int programme = multiColorOf(color)) {
        icon = engine::Sprite::create(formatName("tdv_mColor%d_icon.png", programme));
    } else if (tint) {
        tint->showDesignatingColor(color);
        icon = tint->getCurrentColorSprite();
        if (icon) icon->setFlipY(true);
    }
    if (icon) {
        icon->setPosition(centre);
        // The icon at 1 lies under the frame at 2, so the frame covers its rim.
        base->addChild(icon, 1);
    }
    return base;
}

// --- Showing and hiding ----------------------------------------------------------------------

void ToolDetailsView::showTDV(float delay) {
    // Set before the delay runs out, so a setCurVisible(true) in the meantime changes nothing. The
    // sound likewise plays at once, not after the delay.
    shown_ = true;
    panel_->stopAllActions();
    panel_->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                               engine::CallFunc::create([this] { tableViewInitAnimal(); }),
                                               engine::MoveTo::create(kSlideSeconds, shownPlace())));
    VXAudio::sound.play(kOpenSound);
}

// Runs as the slide begins. A tool opened before jumps to its first cell and takes touches right
// away; otherwise the table scrolls there and stays locked until the scroll time is over.
void ToolDetailsView::tableViewInitAnimal() {
    const Vec2 first = table_->minContainerOffset();
    if (isTableOpened(tool_)) {
        table_->setContentOffset(first);
        enableTableViewAfterInitAnimal();
        return;
    }
    table_->setContentOffsetInDuration(first, kOpeningScrollSeconds);
    scheduleOnce("enableTableViewAfterInitAnimal", [this](float) { enableTableViewAfterInitAnimal(); },
                 kOpeningScrollSeconds);
}

void ToolDetailsView::enableTableViewAfterInitAnimal() {
    // The tool counts as opened only from here on, when the opening scroll has ended or was
    // skipped, not when the panel starts to slide.
    openedTables().insert(tool_);
    setTouchEnabled(true);
    table_->setTouchEnabled(true);
}

void ToolDetailsView::setCurVisible(bool visible) {
    if (visible == shown_) return;
    // Stops a slide still under way, so that two moves do not pull the panel in different
    // directions. This also drops a showTDV sequence that is still waiting.
    panel_->stopAllActions();
    if (visible) {
        VXAudio::sound.play(kOpenSound);
        if (isTableOpened(tool_)) {
            setTouchEnabled(true);
            table_->setTouchEnabled(true);
        } else {
            // The opening scroll may not have run yet, for instance when the panel was hidden
            // during showTDV's delay, so it is started here as well.
            table_->setContentOffsetInDuration(table_->minContainerOffset(), kOpeningScrollSeconds);
            scheduleOnce("enableTableViewAfterInitAnimal", [this](float) { enableTableViewAfterInitAnimal(); },
                         kOpeningScrollSeconds);
        }
        panel_->runAction(engine::MoveTo::create(kSlideSeconds, shownPlace()));
    } else {
        panel_->runAction(engine::MoveTo::create(kSlideSeconds, hiddenPlace()));
    }
    shown_ = visible;
}

// Returns at once while the panel is still sliding; the view takes itself off its parent at the
// end of the slide. The returned seconds let the caller time what follows.
float ToolDetailsView::removeTDV() {
    panel_->stopAllActions();
    panel_->runAction(engine::Sequence::create(engine::MoveTo::create(kSlideSeconds, hiddenPlace()),
                                               engine::CallFunc::create([this] { removeSelf(); })));
    return kRemoveSeconds;
}

void ToolDetailsView::removeSelf() {
    // The parent may hold the last reference, so this one keeps the view alive until the method
    // returns.
    engine::RefPtr<ToolDetailsView> keep(this);
    removeFromParent(true);
}

bool ToolDetailsView::isTableOpened(ToolsType tool) { return openedTables().count(tool) > 0; }

void ToolDetailsView::forgetOpenedTables() { openedTables().clear(); }

// --- Colours and the chosen cell --------------------------------------------------------------

int ToolDetailsView::getCurClickedCellIdx() {
    // The default is looked up on first demand and then stored, so later calls agree until another
    // cell is chosen.
    if (chosenCell_ < 0) chosenCell_ = getCurToolDefaultIdx();
    return chosenCell_;
}

// Reads the field directly: before a cell is chosen or the default fetched it is -1 and the answer
// is false.
bool ToolDetailsView::isClearTool() { return chosenCell_ == 0; }

Color3B ToolDetailsView::getCurColor() { return getColor3B(getCurClickedCellIdx()); }

Color3B ToolDetailsView::getColor3B(int cell) const {
    // Cell 0 has a fixed colour, as it stands for clearing: black from the eyelash to the eyebrow
    // brushes, red for lip gloss, white otherwise. In the skin table cell 0 is an ordinary colour
    // and is read from the file.
    if (cell == 0 && tool_ != kToolSkin) {
        if (tool_ >= kToolEyelashBrush1 && tool_ <= kToolEyebrowBrush3) return {0, 0, 0};
        if (tool_ == kToolLipglossBrush) return {255, 0, 0};
        return kWhite;
    }
    if (!hasColorEntries_) return kWhite;
    const std::string text = engine::stringForKey(colorEntries_, std::to_string(cell));
    Color3B color = kWhite;
    if (!readColorText(text, color)) {
        engine::log("ToolDetailsView: %s has no colour \"R|G|B\" for cell %d of table %d (got '%s'); white",
                    kColorValuesFile, cell, detailsTableNumber(tool_), text.c_str());
        return kWhite;
    }
    return color;
}

// --- Table data --------------------------------------------------------------------------------

engine::Size ToolDetailsView::cellSizeForTable(engine::TableView*) { return cellSize_; }

int ToolDetailsView::numberOfCellsInTableView(engine::TableView*) { return cellCount_; }

engine::TableViewCell* ToolDetailsView::tableCellAtIndex(engine::TableView* table, int index) {
    engine::TableViewCell* cell = table->dequeueCell();
    // A recycled cell still carries the content of its former index and is emptied first. Prebuilt
    // colour content survives this because colorCells_ holds it.
    if (cell) cell->removeAllChildren(true);
    else cell = engine::TableViewCell::create();
    const Vec2 centre{cellSize_.width / 2, cellSize_.height / 2};

    if (colorTable_) {
        if (index >= 0 && index < static_cast<int>(colorCells_.size())) {
            engine::Node* content = colorCells_[std::size_t(index)].get();
            // A node can have one parent only, and this content may still hang in another table
            // cell. It is taken off without cleanup because it is used again at once.
            if (content->parent()) content->removeFromParent(false);
            content->setPosition(centre);
            cell->addChild(content, kColorCellZ, kCellContentTag);
        }
    } else {
        engine::Sprite* frame = spriteOrEmpty("tdv_cellFrame.png");
        frame->setPosition(centre);
        engine::Sprite* inner = spriteOrEmpty("tdv_cell_frame_zi.png");
        inner->setPosition(frame->contentSize().width / 2, frame->contentSize().height / 2);
        frame->addChild(inner);
        cell->addChild(frame, 0, kCellContentTag);
        // A missing icon leaves the bare frame, so the cell still keeps its shape.
        if (engine::Sprite* icon =
                engine::Sprite::create(formatName("tdv_icon_%d_%d.png", detailsTableNumber(tool_), index))) {
            icon->setPosition(frame->position());
            cell->addChild(icon, kItemIconZ, kCellIconTag);
        }
    }

    // The mark belongs to an index, not to a cell object. When its cell scrolls back into view,
    // the mark is moved onto whichever object now shows that index.
    if (tip_ && getTipCell() == index) {
        if (tip_->parent()) tip_->removeFromParent(false);
        tip_->setPosition(centre);
        cell->addChild(tip_.get(), tipZ_);
    }
    return cell;
}

// --- Taps and presses ----------------------------------------------------------------------------

void ToolDetailsView::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    const int index = cell->index();
    // Stored before the delegate is called, so that it can already ask for the new cell or colour;
    // showClickTargetTip relies on it too. Tables without colour values report white.
    chosenCell_ = index;
    if (delegate_) delegate_->callBackForTDVClicked(tool_, index, colorTable_ ? getColor3B(index) : kWhite, -1);
    showClickTargetTip(index);
}

void ToolDetailsView::setChildrenOpacity(engine::Node* node, uint8_t opacity) {
    // Accepts null because restoreHighlightedCell may run when no cell is remembered. Only direct
    // children are changed.
    if (!node) return;
    for (engine::Node* child : node->children()) child->setOpacity(opacity);
}

void ToolDetailsView::tableCellHighlight(engine::TableView*, engine::TableViewCell* cell) {
    // The dimming shows the press. What follows arms the touch methods: item tables prepare a
    // picture to drag, tables with a clear cell remember a colour to paint with, and the skin
    // table does neither.
    setChildrenOpacity(cell, kPressedOpacity);
    if (tool_ == kToolSkin) return;
    if (itemTable_) {
        preparePreview(cell->index());
    } else if (clearCell_) {
        pressedColorCell_ = cell;
        pressedIndex_ = cell->index();
        colorPressed_ = true;
    }
    highlightedCell_ = cell;
}

void ToolDetailsView::tableCellUnhighlight(engine::TableView*, engine::TableViewCell* cell) {
    setChildrenOpacity(cell, 255);
}

void ToolDetailsView::preparePreview(int cell) {
    std::string name;
    float scale = 1;
    Vec2 anchor{0.5f, 0.5f};
    const char* pattern = nullptr;
    switch (tool_) {
    case kToolRougeStyle: pattern = "mods_rouge_%i.png"; break;
    case kToolPupil: pattern = "mods_pupil_%i.png"; break;
    case kToolEyeshadowStyle: pattern = "mods_es_%i.png"; break;
    case kToolEyelashStyle: pattern = "mods_el_%i.png"; break;
    case kToolEyebrowStyle: pattern = "mods_eb_%i.png"; break;
    case kToolLipglossStyle: pattern = "mods_lg_%i.png"; break;
    case kToolFaceFlower: pattern = "mods_ff_%i.png"; break;
    case kToolHat: pattern = "mods_hat_%i.png"; break;
    case kToolEarring: pattern = "mods_er_%i.png"; break;
    case kToolNecklace: pattern = "mods_nl_%i.png"; break;
    default: break;
    }
    // Cell 0 gives no picture to drag here, except for clothes, whose numbering starts at 0.
    if (pattern && cell > 0) {
        name = formatName(pattern, cell);
    } else if (tool_ == kToolHairStyle && cell > 0) {
        // Hair has no separate picture in this list, so the table icon is enlarged by half and
        // held at the middle of its lower edge.
        name = formatName("tdv_icon_%d_%d.png", detailsTableNumber(tool_), cell);
        scale = 1.5f;
        anchor = {0.5f, 0};
    } else if (tool_ == kToolClothes && cell >= 0) {
        name = formatName("mods_colthes_%i.png", cell);
        scale = 0.5f;
    }
    // The old picture goes before the early returns, so a press on a cell without a picture cannot
    // drag the previous one.
    dropPreview();
    if (name.empty()) return;
    engine::Sprite::installTexturePathResolver();
    engine::Texture2D* texture = engine::TextureCache::instance().addImage(name);
    ToolDetailDrag* preview = ToolDetailDrag::create(texture, tool_, cell);
    if (!preview) return;
    preview->setAnchorPoint(anchor);
    preview->setScale(scale);
    preview_ = preview;
}

void ToolDetailsView::dropPreview() {
    if (preview_ && preview_->parent()) preview_->removeFromParent(true);
    preview_.reset();
}

// --- The mark on the chosen cell ---------------------------------------------------------------

int ToolDetailsView::getTipCell() const {
    // The index comes from the mark itself, not from chosenCell_, which can already have moved on.
    if (!tip_) return -1;
    auto* mark = dynamic_cast<TipCell*>(tip_->userObject());
    return mark ? mark->cell : -1;
}

void ToolDetailsView::showClickTargetTip(int cell) {
    if (tip_) {
        tip_->removeFromParent(true);
        tip_.reset();
    }
    engine::TableViewCell* target = table_->cellAtIndex(cell);
    // The table has no cell object for this index at the moment, so no mark is made;
    // enableClickCellTip can try again later.
    if (!target) return;
    // This tests chosenCell_ rather than the parameter, so callers must store the choice before
    // asking for the mark.
    const bool clearTip = chosenCell_ == 0 && tool_ >= kToolRougeBrush && tool_ < kToolSkin && tool_ != kToolHairDye;
    engine::Sprite* tip = engine::Sprite::create(clearTip ? "tdv_clear_seledTip.png" : "tdv_color_seledTip.png");
    if (!tip) return;
    // Kept in a field so that tableCellAtIndex can put the mark back at the same height after
    // scrolling.
    tipZ_ = clearTip ? kClearTipZ : kColorTipZ;
    tip->setPosition(cellSize_.width / 2, cellSize_.height / 2);
    tip->setUserObject(TipCell::create(cell));
    target->addChild(tip, tipZ_);
    tip_ = tip;
}

void ToolDetailsView::enableClickCellTip() {
    if (tip_) return;
    showClickTargetTip(chosenCell_);
}

void ToolDetailsView::clickCurUsedCell() {
    if (tip_) return;
    // A first opening waits longer because the table may still be scrolling and the chosen cell
    // not yet be there. A tap during the wait wins, as enableClickCellTip leaves an existing mark
    // alone.
    scheduleOnce("enableClickCellTip", [this](float) { enableClickCellTip(); }, isTableOpened(tool_) ? 0.1f : 1.0f);
}

// --- Touches on the panel ----------------------------------------------------------------------

void ToolDetailsView::registerWithTouchDispatcher() {
    engine::Director::instance().touchDispatcher().addTargetedHandler(this, kTouchPriority, true);
}

void ToolDetailsView::setTableTouch(bool enabled) { table_->setTouchEnabled(enabled); }

void ToolDetailsView::restoreHighlightedCell() { setChildrenOpacity(highlightedCell_.get(), 255); }

// Measures the finger's way in inches, so the threshold feels alike on different screens: 100
// points at a mean view scale of 0.5 and 250 dpi are 50 pixels, or 0.2 inches.
bool ToolDetailsView::isPastDragStart(Vec2 point) const {
    const auto& director = engine::Director::instance();
    const float scale = (director.viewScaleX() + director.viewScaleY()) / 2;
    const float inches = point.distance(touchStart_) * scale / static_cast<float>(engine::Device::dpi());
    return inches > kDragStartInches;
}

bool ToolDetailsView::onTouchBegan(const engine::Touch& touch) {
    if (touchId_ >= 0) return false; // one finger at a time
    if (!panel_->boundingBox().contains(convertToNodeSpace(touch.location()))) return false;
    touchId_ = touch.id();
    // The start point is stored only if the highlight callback has already armed something, so the
    // table has to handle the touch before this layer does.
    if (preview_ || pressedColorCell_) touchStart_ = touch.location();
    return true;
}

void ToolDetailsView::onTouchMoved(const engine::Touch& touch) {
    if (touch.id() != touchId_ || touch.delta() == Vec2{}) return;
    const Vec2 p = touch.location();
    // Item tables come first. A preview with a parent is already being dragged; without one the
    // direction of the pull is still undecided.
    if (preview_) {
        if (preview_->parent()) {
            dragMove(p);
            return;
        }
        if (!isPastDragStart(p)) return;
        const Vec2 d = p - touchStart_;
        // Only a mainly leftward pull, out of the panel, starts a drag: (-30, 12) does, while
        // (-12, 30) and (30, 5) count as scrolling and drop the picture for the rest of the touch.
        if (d.x < 0 && std::fabs(d.x) > std::fabs(d.y)) {
            restoreHighlightedCell();
            // Locked during the drag so that the table does not scroll along with the finger;
            // endTouch unlocks it.
            setTableTouch(false);
            preview_->setPosition(convertToNodeSpace(p));
            addChild(preview_.get(), kPreviewZ);
            if (delegate_) delegate_->callBackForTDVStart(tool_, preview_->getIdx());
        } else {
            dropPreview();
            highlightedCell_.reset();
        }
        return;
    }
    if (!pressedColorCell_) return;
    // Once a stroke runs, each move passes its last and current points on, and the start distance
    // is no longer checked.
    if (tableBrushing_) {
        if (delegate_) delegate_->callBackForTDVBrushMove(touch.previousLocation(), p);
        return;
    }
    if (!isPastDragStart(p)) return;
    const Vec2 d = p - touchStart_;
    if (d.x < 0 && std::fabs(d.x) > std::fabs(d.y)) {
        restoreHighlightedCell();
        tableBrushing_ = true;
        setTableTouch(false);
        // A stroke chooses the pressed colour as a tap would, and does so before the delegate
        // hears of it, so getCurColor already gives the stroke's colour.
        chosenCell_ = pressedIndex_;
        showClickTargetTip(chosenCell_);
        if (delegate_) delegate_->callBackForTDVBrushBegin(p);
    } else {
        colorPressed_ = false;
        // Forgetting the press leaves the rest of this touch to the table's scrolling.
        pressedColorCell_.reset();
    }
}

void ToolDetailsView::onExit() {
    // A touch cut off by leaving the scene may never report its end; without the reset
    // onTouchBegan would refuse each later finger.
    touchId_ = -1;
    Layer::onExit();
}

void ToolDetailsView::onTouchEnded(const engine::Touch& touch) {
    if (touch.id() != touchId_) return;
    endTouch(touch);
}

// A cancelled touch finishes like a lifted finger: the picture is dropped, or the stroke ended, at
// the last point.
void ToolDetailsView::onTouchCancelled(const engine::Touch& touch) {
    if (touch.id() != touchId_) return;
    endTouch(touch);
}

void ToolDetailsView::endTouch(const engine::Touch& touch) {
    engine::RefPtr<ToolDetailsView> keep(this); // the delegate may close the table
    touchId_ = -1;
    const Vec2 p = touch.location();
    if (preview_) {
        // A second reference keeps the picture valid while the delegate runs, even if preview_ is
        // cleared meanwhile.
        engine::RefPtr<ToolDetailDrag> preview = preview_;
        if (preview->parent()) {
            dragMove(p);
            // The last move is applied first, so the box is where the finger let go. It is
            // converted to world coordinates because the receiver does not share this view's
            // space.
            const engine::Rect box = preview->parent()->nodeToWorldTransform().apply(preview->boundingBox());
            if (delegate_) delegate_->callBackForTDVDragEnd(tool_, preview->getIdx(), box);
            preview->removeFromParent(true);
            setTableTouch(true);
        }
        // A preview that never got a parent belonged to a plain tap and is dropped without telling
        // the delegate.
        preview_.reset();
        highlightedCell_.reset();
    } else if (tableBrushing_) {
        setTableTouch(true);
        // The stroke's state is cleared before the delegate is told, so the view is already at
        // rest if the callback uses or closes it.
        tableBrushing_ = false;
        colorPressed_ = false;
        pressedColorCell_.reset();
        if (delegate_) delegate_->callBackForTDVBrushEnd(p);
    }
    // A press that did not become a stroke ends with its touch, so it cannot start one later.
    colorPressed_ = false;
    pressedColorCell_.reset();
    pressedIndex_ = -1;
}

void ToolDetailsView::dragMove(Vec2 point) {
    if (!preview_ || !preview_->parent()) return;
    engine::Node* parent = preview_->parent();
    // The old place is read before the move, so the delegate gets both ends of the step, in world
    // coordinates.
    const Vec2 from = parent->convertToWorldSpace(preview_->position());
    preview_->setPosition(parent->convertToNodeSpace(point));
    if (delegate_) delegate_->callBackForTDVDraging(preview_.get(), from, point);
}

} // namespace game
