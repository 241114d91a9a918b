#include "game/photos/PicturePreloader.h"

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace game {

void PicturePreloader::start(std::vector<std::string> names) {
    release();
    names_ = std::move(names);
    engine::TextureCache::instance().prefetch(names_);
    holdCached();
}

// Holds the pictures, in order, that are textures already; true when all are.
bool PicturePreloader::holdCached() {
    engine::TextureCache& cache = engine::TextureCache::instance();
    while (next_ < names_.size()) {
        engine::Texture2D* texture = cache.textureForKey(names_[next_]);
        if (!texture) return false;
        held_.emplace_back(texture);
        ++next_;
    }
    return true;
}

bool PicturePreloader::step() {
    if (holdCached()) return false;
    engine::TextureCache& cache = engine::TextureCache::instance();
    if (cache.uploadPrefetched(1) == 0) {
        // Nothing decoded yet (or no workers): this frame makes the next picture itself.
        if (engine::Texture2D* texture = cache.addImage(names_[next_])) held_.emplace_back(texture);
        ++next_;
    }
    return !holdCached();
}

void PicturePreloader::release() {
    held_.clear();
    names_.clear();
    next_ = 0;
}

} // namespace game
