#pragma once
// What the photo pop-up tells its owner when it closes.

namespace game {

/// Told once, when the photo pop-up closes. Implemented by the start screen; never owned by the
/// pop-up.
class PictureLayerDelegate {
public:
    virtual ~PictureLayerDelegate() = default;
    /// The pop-up for frame `frameIdx` (1 to 4) has begun to close; `changed` is true when at
    /// least one picture was put into the frame.
    virtual void onPictureLayerClose(int frameIdx, bool changed) = 0;
};

} // namespace game
