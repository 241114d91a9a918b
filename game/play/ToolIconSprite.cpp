/*
 * Builds a tool's icon from up to three pictures and animates its selection. Initialisation loads
 * the icon, then the shadow, then the child part, in that order because the child part moves an
 * existing shadow to its own place. The rest point origin_ is shared by both animations: selecting
 * lifts the drag target above it and deselecting returns the target to it. With a child part it is
 * set here; otherwise it stays at zero until setOrginPs is called, which must happen before the
 * first selection.
 */
#include "game/play/ToolIconSprite.h"

#include <cstdio>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace game {

using engine::Vec2;

namespace {

std::string pictureName(ToolsType type, const char* suffix) {
    char name[64];
    std::snprintf(name, sizeof name, "tp_toolIcon_%i%s.png", static_cast<int>(type), suffix);
    return name;
}

const char* skipSpaces(const char* p) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    return p;
}

// Reads one number at `p`; null when there is none.
const char* readNumber(const char* p, float& value) {
    // strtof leaves end at p when it converts nothing, which tells a missing number from a genuine
    // 0.
    char* end = nullptr;
    value = std::strtof(p, &end);
    return end == p ? nullptr : end;
}

} // namespace

ToolIconSprite* ToolIconSprite::create(ToolsType type, const char* childPosition) {
    return engine::createWith(new ToolIconSprite, [&](ToolIconSprite* icon) {
        return icon->initWithType(type, childPosition ? childPosition : "");
    });
}

ToolIconSprite::~ToolIconSprite() = default;

std::string ToolIconSprite::iconFileName(ToolsType type) { return pictureName(type, ""); }

bool ToolIconSprite::pointFromText(const char* text, Vec2& point) {
    if (!text) return false;
    const char* p = skipSpaces(text);
    // On empty text this reads the terminator and returns at once, so the advanced p is not read
    // again; the later checks for ',' and '}' rely on the same early return.
    if (*p++ != '{') return false;
    float x = 0, y = 0;
    if (!(p = readNumber(skipSpaces(p), x))) return false;
    p = skipSpaces(p);
    if (*p++ != ',') return false;
    if (!(p = readNumber(skipSpaces(p), y))) return false;
    p = skipSpaces(p);
    if (*p++ != '}') return false;
    if (*skipSpaces(p) != '\0') return false;
    // Written only after the whole text has matched, so a failed parse leaves the caller's point
    // as it was. " { 12 , -5.5 } " gives (12, -5.5), while "{12, 5} x" fails on the trailing x.
    point = {x, y};
    return true;
}

bool ToolIconSprite::initWithType(ToolsType type, const char* childPosition) {
    if (!initWithFile(iconFileName(type))) return false;
    type_ = type;
    selected_ = false;
    addShadow();
    addChildPart(childPosition ? childPosition : "");
    return true;
}

void ToolIconSprite::addShadow() {
    const std::string name = pictureName(type_, "_sh");
    if (!engine::FileUtils::instance().isFileExist(name)) return;
    shadow_ = engine::Sprite::create(name);
    if (!shadow_) return;
    shadow_->setAnchorPoint({0.5f, 0.5f});
    // Half the icon's size centres the shadow: an icon of 80 × 100 puts it at (40, 50).
    const engine::Rect box = boundingBox();
    shadow_->setPosition(box.size.width / 2, box.size.height / 2);
    addChild(shadow_.get(), -1);
}

void ToolIconSprite::addChildPart(const char* childPosition) {
    if (*childPosition == '\0') return;
    Vec2 place;
    if (!pointFromText(childPosition, place)) {
        engine::log("ToolIconSprite: tool %d has an unreadable child position '%s'; no child part",
                    static_cast<int>(type_), childPosition);
        return;
    }
    if (place == Vec2{}) return; // (0, 0) means no child part
    const std::string name = pictureName(type_, "_zi");
    if (!engine::FileUtils::instance().isFileExist(name)) {
        engine::log("ToolIconSprite: tool %d has a child position but no picture '%s'; no child part",
                    static_cast<int>(type_), name.c_str());
        return;
    }
    childPart_ = engine::Sprite::create(name);
    if (!childPart_) return;
    childPart_->setAnchorPoint({0.5f, 0.5f});
    childPart_->setPosition(place);
    addChild(childPart_.get(), 1);
    // Here the origin is in the icon's own coordinates, since the part is its child; without a
    // part it is the icon's place on its page.
    origin_ = place;
    if (shadow_) shadow_->setPosition(place);
}

engine::Node* ToolIconSprite::getDragTarget() {
    if (childPart_) return childPart_.get();
    return this;
}

Vec2 ToolIconSprite::getSelOrginPs() const { return origin_ + Vec2{0, kSelectLift}; }

void ToolIconSprite::setSelStatus(bool selected) {
    // Ignoring an unchanged state keeps a repeated call from restarting the animation. Tools above
    // the limit stay unselected, so switchSeled has no effect on them either.
    if (type_ > kLastAnimatedTool || selected == selected_) return;
    selected_ = selected;
    stopAllActions();
    engine::Node* target = getDragTarget();
    if (selected) {
        changeShadowStatus(false);
        auto* swing = engine::Sequence::create(engine::RotateTo::create(kRockSwingSeconds, -kRockDegrees),
                                               engine::RotateTo::create(kRockSwingSeconds, kRockDegrees));
        // Runs for 1.25 s in all: 0.25 s of lift, two swings of 2 × 0.2 s, and 0.2 s back to
        // upright. An origin of (40, 50) lifts to (40, 70).
        target->runAction(engine::Sequence::create(
            engine::MoveTo::create(kLiftSeconds, getSelOrginPs()),
            engine::CallFunc::create([this] { playRockSound(); }), engine::Repeat::create(swing, 2),
            engine::RotateTo::create(kRockSwingSeconds, 0)));
    } else {
        // The shadow returns only once the 0.25 s move has ended, so it isn't seen while the
        // target is still in the air.
        target->runAction(engine::Sequence::create(engine::MoveTo::create(kLiftSeconds, origin_),
                                                   engine::CallFunc::create([this] { showShadow(); })));
        setRotation(0);
    }
}

void ToolIconSprite::switchSeled() { setSelStatus(!selected_); }

void ToolIconSprite::changeShadowStatus(bool visible) {
    if (shadow_) shadow_->setVisible(visible);
}

void ToolIconSprite::showShadow() { changeShadowStatus(true); }

void ToolIconSprite::playRockSound() {}

} // namespace game
