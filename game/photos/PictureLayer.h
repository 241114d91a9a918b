#pragma once
// The photo pop-up: puts one of the waiting pictures into a frame of the start screen's wall.
#include <cstdint>
#include <vector>

#include "engine/nodes/LayerColor.h"
#include "game/photos/PictureLayerDelegate.h"

namespace engine {
class Menu;
class Node;
class Sprite;
}

namespace game {

class PictureSprite;
class SoundMenuItem;

/// A black layer of opacity 180 with the pop-up body "photo_bg.png" in the middle of the visible
/// area: the frame's picture large at the top, the waiting pictures as thumbnails in a tray below
/// (three to a row), and a close button. A thumbnail dragged into the drop zone, or just tapped,
/// flies into the frame; the index records the swap at once, and the frame's old picture, if it
/// was a saved one, flies back into the tray in the thumbnail's place.
///
/// While open it takes every touch (priority -138, swallowing; the close button shares the
/// priority and is asked first) and the back key, which closes it. One finger drags at a time;
/// touches are ignored while a thumbnail flies and while the pop-up closes. Closing tells the
/// delegate once which frame it served and whether the frame changed; a thumbnail still flying
/// to the frame then is put in first, so the answer is always the true one.
class PictureLayer : public engine::LayerColor {
public:
    /// The touch priority of the pop-up and its close button.
    static constexpr int kTouchPriority = -138;
    /// The tag and z-order the start screen gives the pop-up.
    static constexpr int kTag = 502;
    static constexpr int kZOrder = 77;
    /// The drop zone and the point a chosen thumbnail flies to, in the body's coordinates.
    static constexpr float kDropZoneX = 121, kDropZoneY = 383, kDropZoneSize = 311;
    static constexpr float kFrameTargetX = 278, kFrameTargetY = 538;
    /// How far (in inches) a finger moves before a touch is a drag rather than a tap.
    static constexpr float kTapSlopInches = 0.04375f;

    /// A new, autoreleased pop-up for frame `frameIdx` (1 to 4), or null when it cannot be built
    /// (an unknown frame, a missing body or default picture). The creator sets the delegate.
    static PictureLayer* createByBtnId(int frameIdx);
    ~PictureLayer() override;

    /// Builds the pop-up for frame `frameIdx` and starts its opening; false when it cannot.
    bool initByBtnIdx(int frameIdx);

    /// The end of the opening (0.7 s): the voice for a full or an empty tray, a chime, sparkles.
    void openEven();
    /// `node`, a thumbnail that has reached the frame, goes into it: the index swaps the wait slot
    /// and the frame, the frame shows the thumbnail's picture, and the frame's old saved picture
    /// flies back to the tray as that thumbnail (a default picture just disappears).
    void waitTransformToShow(engine::Node* node);
    /// Puts a thumbnail back at its z-order in the tray.
    void restoreOrderZ(engine::Node* node);
    /// Lets touches drag thumbnails again.
    void allowDragPhoto();
    /// Closes: "Common:close", the delegate told once, scale to 1.1 in 0.2 s, then removed.
    void hidden();

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onTouchCancelled(const engine::Touch& touch) override;
    /// The back key closes the pop-up.
    void onBackKey() override;

    /// The owner told about the closing (not owned; may be null).
    void setDelegate(PictureLayerDelegate* delegate) { delegate_ = delegate; }
    PictureLayerDelegate* delegate() const { return delegate_; }

    int32_t frameIdx() const { return frameIdx_; }
    bool frameChanged() const { return frameChanged_; }
    int32_t waitCount() const { return waitCount_; }
    bool isDragLocked() const { return dragLocked_; }
    bool isTap() const { return isTap_; }
    bool isClosing() const { return closing_; }
    engine::Vec2 touchStart() const { return touchStart_; }
    engine::Sprite* photoBg() const { return photoBg_; }
    PictureSprite* framePic() const { return framePic_; }
    PictureSprite* draggedPic() const { return draggedPic_; }
    /// The tray, or null when no picture waits; the empty-tray tip, or null when some do.
    engine::Sprite* tray() const { return tray_; }
    engine::Sprite* emptyTip() const { return emptyTip_; }
    SoundMenuItem* closeButton() const { return closeButton_; }
    /// The thumbnails still in the tray, in wait-slot order.
    std::vector<PictureSprite*> thumbnails() const;

protected:
    PictureLayer() = default;

private:
    bool addFramePicture();
    void addThumbnails();
    bool addCloseButton();
    void addBurst(const char* file, engine::Vec2 at);
    PictureSprite* thumbnailAt(engine::Vec2 pointInBody) const;
    bool isPastTapSlop(engine::Vec2 pointInBody) const;
    void dropDraggedPic();
    void flyHome(PictureSprite* pic);
    void releaseDraggedPic();

    PictureLayerDelegate* delegate_ = nullptr;
    int32_t frameIdx_ = 0;
    bool frameChanged_ = false;
    engine::Sprite* photoBg_ = nullptr;   // child
    PictureSprite* framePic_ = nullptr;   // child of the body
    engine::Sprite* tray_ = nullptr;      // child of the body, or null
    engine::Sprite* emptyTip_ = nullptr;  // child of the body, or null
    SoundMenuItem* closeButton_ = nullptr; // in a menu on the body
    int32_t waitCount_ = 0;
    bool dragLocked_ = false;
    PictureSprite* draggedPic_ = nullptr; // child of the body, or null
    PictureSprite* flyingPic_ = nullptr;  // on its way into the frame, or null
    bool isTap_ = false;
    engine::Vec2 touchStart_;
    int draggingTouch_ = -1; // the finger holding draggedPic_, or -1
    bool closing_ = false;
};

} // namespace game
