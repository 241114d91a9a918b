#pragma once
// Pictures a coming pop-up shows, made ready in the quiet frames before it opens.
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {
class Texture2D;
}

namespace game {

/// Decodes a pop-up's pictures on worker threads and turns them into textures one per frame, so
/// that the frame the pop-up opens in finds them in the texture cache instead of loading them
/// all at once. It keeps the textures it made until `release` (or its end), so that no purge in
/// between drops them; the pop-up's own sprites keep them from then on.
class PicturePreloader {
public:
    /// Starts decoding `names` (picture names as `Sprite::create` takes them). Pictures already
    /// cached are only held. Replaces what an earlier start held.
    void start(std::vector<std::string> names);
    /// Makes at most one texture of the pictures started: one whose decode has finished, or else
    /// the next one (waiting for its decode). True while pictures are left.
    bool step();
    /// True once every picture started is a texture (or failed to load).
    bool done() const { return next_ >= names_.size(); }
    /// Lets the textures go; the cache keeps them until its next purge.
    void release();

private:
    bool holdCached();

    std::vector<std::string> names_;
    size_t next_ = 0;
    std::vector<engine::RefPtr<engine::Texture2D>> held_;
};

} // namespace game
