#pragma once
// A picture of the photo pop-up: the frame's large picture or a thumbnail in the tray.
#include <cstdint>
#include <string>

#include "engine/nodes/Sprite.h"

namespace game {

/// A sprite that remembers where it belongs in the photo pop-up: the wait slot it shows (1 to 6,
/// -1 for the frame picture), its place and z-order in the tray, and, on the frame picture, whether
/// it shows the frame's default picture rather than a saved one.
class PictureSprite : public engine::Sprite {
public:
    /// The wait index of the frame picture.
    static constexpr int32_t kFramePicture = -1;

    /// A new, autoreleased sprite showing picture `file` for wait slot `waitIdx`, or null when
    /// the picture cannot be loaded. A photo is never shown larger than the game saves one, so a
    /// larger picture is decoded no larger than it needs to cover that size (327 × 485).
    static PictureSprite* create(const char* file, int32_t waitIdx);

    int32_t waitIdx() const { return waitIdx_; }
    void setWaitIdx(int32_t idx) { waitIdx_ = idx; }
    engine::Vec2 homePos() const { return homePos_; }
    void setHomePos(engine::Vec2 pos) { homePos_ = pos; }
    int32_t homeZ() const { return homeZ_; }
    void setHomeZ(int32_t z) { homeZ_ = z; }
    bool isDefaultPic() const { return isDefaultPic_; }
    void setDefaultPic(bool isDefault) { isDefaultPic_ = isDefault; }

protected:
    PictureSprite() = default;

private:
    int32_t waitIdx_ = kFramePicture;
    engine::Vec2 homePos_;
    int32_t homeZ_ = 0;
    bool isDefaultPic_ = false;
};

} // namespace game
