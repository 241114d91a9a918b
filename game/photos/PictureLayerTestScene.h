#pragma once
// The photo wall on its own, for trying the photo pop-up (the runner's "photos" scene).
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "game/photos/PictureLayerDelegate.h"

namespace engine {
class Sprite;
}

namespace game {

class PictureLayer;

/// The start screen's wall without the rest of the start screen: the room "start_bg.png" behind,
/// the frames "start_frames.png" in front of the four frames' pictures (the wall shrinking on
/// narrow screens as the start screen's does), a frame button over each that opens the photo
/// pop-up for it, and a small "+ photo" button that stores a sample picture as a new waiting
/// photo, the way the share pop-up saves one (a free photo number, the file first, then the
/// index). A frame that changed shows its new picture when the pop-up closes.
class PictureLayerTestScene : public engine::Layer, public PictureLayerDelegate {
public:
    /// A scene holding a new wall, or null. With `openFrame` 1 to 4 that frame's pop-up opens at
    /// once.
    static engine::Scene* createScene(int openFrame = 0);
    /// A new, autoreleased wall, or null.
    static PictureLayerTestScene* create();
    bool init() override;

    /// The frame's rectangle on the wall (lower-left corner, size), as on the start screen.
    static engine::Rect frameRect(int frameIdx);
    /// Opens the photo pop-up for frame `frameIdx` unless a pop-up is open; the pop-up, or null.
    PictureLayer* openPhotos(int frameIdx);
    /// Stores a sample picture as a new waiting photo; false when it could not be written.
    bool addSamplePhoto();

    void onPictureLayerClose(int frameIdx, bool changed) override;

    /// The picture shown in frame `frameIdx`, or null.
    engine::Sprite* photo(int frameIdx) const;
    int closeCount() const { return closeCount_; }

protected:
    PictureLayerTestScene() = default;

private:
    void showPhoto(int frameIdx);

    engine::Node* wall_ = nullptr;   // child: the frames, their photos and buttons
    engine::Sprite* photos_[4] = {}; // children of the wall
    int samplesMade_ = 0;
    int closeCount_ = 0;
};

} // namespace game
