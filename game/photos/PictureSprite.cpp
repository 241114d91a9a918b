/*
 * Builds a pop-up sprite from a picture file through the texture cache, with the saved photo size
 * passed along as the decode bound; a failed load is logged.
 */
#include "game/photos/PictureSprite.h"

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "game/photos/ShareMenu.h"

namespace game {

PictureSprite* PictureSprite::create(const char* file, int32_t waitIdx) {
    // Null and empty names end here, before the cache is asked and without a log line.
    if (!file || !*file) return nullptr;
    engine::Sprite::installTexturePathResolver();
    engine::Texture2D* texture =
        engine::TextureCache::instance().addImage(file, ShareMenu::kSavedWidth, ShareMenu::kSavedHeight);
    if (!texture) {
        engine::log("PictureSprite: cannot show picture '%s'", file);
        return nullptr;
    }
    PictureSprite* sprite =
        engine::createWith(new PictureSprite, [texture](PictureSprite* s) { return s->initWithTexture(texture); });
    if (sprite) sprite->waitIdx_ = waitIdx;
    return sprite;
}

} // namespace game
