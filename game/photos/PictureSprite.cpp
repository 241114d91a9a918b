/*
 * Creates pop-up sprites, giving null for a missing name or failed load and setting the wait slot
 * only on success.
 */
#include "game/photos/PictureSprite.h"

namespace game {

PictureSprite* PictureSprite::create(const char* file, int32_t waitIdx) {
    if (!file || !*file) return nullptr;
    const std::string name = file;
    PictureSprite* sprite = engine::createWith(new PictureSprite, [&name](PictureSprite* s) { return s->initWithFile(name); });
    if (sprite) sprite->waitIdx_ = waitIdx;
    return sprite;
}

} // namespace game
