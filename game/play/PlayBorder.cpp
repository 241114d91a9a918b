/*
 * Chooses between the design and the tall border picture by the visible height, and sets picture,
 * full texture rect and height scale on the sprite together.
 */
#include "game/play/PlayBorder.h"

#include <cmath>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "game/app/MultiResolutionSupport.h"

namespace game {

namespace {

constexpr float kDesignHeight = MultiResolutionSupport::kDesignHeight;

// Past this height the tall picture is stretched less than the design one would be.
bool usesTallPicture(float visibleHeight) {
    // The limit is the geometric mean of the two heights: for 1152 and 1404 it is about 1272,
    // where the design picture would stretch by 1.10 and the tall one shrink to 0.91.
    return visibleHeight > std::sqrt(kDesignHeight * PlayBorder::kTallPictureHeight);
}

} // namespace

std::string PlayBorder::pictureName(int number, float visibleHeight) {
    char name[64];
    std::snprintf(name, sizeof name, usesTallPicture(visibleHeight) ? "mgl_border%d_tall.png" : "mgl_border%d.png",
                  number);
    return name;
}

float PlayBorder::heightScale(float visibleHeight) {
    const float pictureHeight = usesTallPicture(visibleHeight) ? kTallPictureHeight : kDesignHeight;
    // Only the tall picture may shrink: at 1300 visible points it gets 1300 / 1404 = 0.93, while
    // the design one stays at 1 or above.
    return visibleHeight > pictureHeight || usesTallPicture(visibleHeight) ? visibleHeight / pictureHeight : 1.0f;
}

void PlayBorder::show(engine::Sprite* border, int number, float visibleHeight) {
    if (!border) return;
    if (number <= 0) {
        border->setTexture(static_cast<engine::Texture2D*>(nullptr));
        border->setTextureRect(engine::Rect{});
        border->setScaleY(1);
        return;
    }
    const std::string picture = pictureName(number, visibleHeight);
    engine::Texture2D* texture = engine::TextureCache::instance().addImage(picture);
    // Returns before the sprite is touched, so picture and scale still match.
    if (!texture) {
        engine::log("PlayBorder: no picture '%s'", picture.c_str());
        return;
    }
    border->setTexture(texture);
    border->setTextureRect({engine::Vec2{}, texture->contentSize()});
    border->setScaleY(heightScale(visibleHeight));
}

} // namespace game
