#pragma once
// One tool on a page of the tool bar: its icon, shadow, optional movable part and selection look.
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/nodes/Sprite.h"
#include "game/play/ToolsType.h"

namespace game {

/// A tool's icon "tp_toolIcon_<value>.png", with its shadow "tp_toolIcon_<value>_sh.png" behind it
/// and, when the tool pages file gives a child position, the movable part
/// "tp_toolIcon_<value>_zi.png" in front of it. The drag target (the part, or the icon itself)
/// lifts and rocks when the tool is selected and flies back when it is put down.
class ToolIconSprite : public engine::Sprite {
public:
    /// Lift of the drag target above its origin while the tool is selected.
    static constexpr float kSelectLift = 20.0f;
    /// Seconds the drag target takes to lift or to come back.
    static constexpr float kLiftSeconds = 0.25f;
    /// Seconds of one swing of the selection rock.
    static constexpr float kRockSwingSeconds = 0.2f;
    /// Angle of the rock, in degrees either way.
    static constexpr float kRockDegrees = 5.0f;

    /// A new, autoreleased icon of `type`, or null when its picture can't be loaded.
    /// `childPosition` is the "position" text of the tool's "child" entry, or "" (null is "").
    static ToolIconSprite* create(ToolsType type, const char* childPosition);
    ~ToolIconSprite() override;

    /// Builds the icon: picture, shadow, child part. False when the icon's picture is missing.
    virtual bool initWithType(ToolsType type, const char* childPosition);

    /// The child part if there is one, else the icon itself.
    engine::Node* getDragTarget();
    /// 1..9: dragged over the face.
    bool isDragAble() const { return isDragTool(type_); }
    /// 10..49: opens a colour table; dragged onto the face to brush.
    bool isDragAndBrush() const { return isDragAndBrushTool(type_); }
    /// 50 and above: tapped.
    bool isBrushAble() const { return isTapTool(type_); }

    /// Where the drag target rests while the tool is selected: origin + (0, 20).
    engine::Vec2 getSelOrginPs() const;
    /// Where the drag target rests while unselected: the child part's place in the icon, or the
    /// icon's place on its page. The tool bar sets it for icons without a child part, once the
    /// icon stands on its page.
    engine::Vec2 getOrginPs() const { return origin_; }
    void setOrginPs(engine::Vec2 origin) { origin_ = origin; }

    /// Selects (lift and rock) or deselects (fly back, then show the shadow). Nothing for tools
    /// above 62 or when the state does not change.
    void setSelStatus(bool selected);
    /// Selects when unselected, deselects when selected.
    void switchSeled();
    bool isSelected() const { return selected_; }
    /// Shows or hides the shadow, if there is one.
    void changeShadowStatus(bool visible);
    /// Shows the shadow (an action call-back).
    void showShadow();
    /// The rock's sound slot; it plays nothing (an action call-back).
    void playRockSound();

    ToolsType getToolType() const { return type_; }
    engine::Sprite* getShadow() const { return shadow_.get(); }
    engine::Sprite* getChildPart() const { return childPart_.get(); }

    /// The picture of a tool's icon, "tp_toolIcon_<value>.png".
    static std::string iconFileName(ToolsType type);
    /// Reads a point text "{x, y}"; false when `text` is not one.
    static bool pointFromText(const char* text, engine::Vec2& point);

protected:
    ToolIconSprite() = default;

private:
    void addShadow();
    void addChildPart(const char* childPosition);

    bool selected_ = false;
    engine::RefPtr<engine::Sprite> shadow_;    // a child of the icon
    engine::RefPtr<engine::Sprite> childPart_; // a child of the icon while not dragged away
    engine::Vec2 origin_;
    ToolsType type_ = kToolNone;
};

} // namespace game
