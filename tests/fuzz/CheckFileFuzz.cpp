// Scores a model against arbitrary bytes as a level's check file and its reference pictures. The
// input is the check file, then optionally a line "--picture--" and the bytes of the picture
// that stands for both the lip and the eyeshadow reference. The score is always 0 to 3 stars.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "GlFuzzSupport.h"
#include "engine/base/Ref.h"
#include "game/model/CheckFile.h"
#include "game/model/ModelSprite.h"

namespace {

constexpr int kLevel = 3;
constexpr std::string_view kPictureMark = "\n--picture--\n";

// A model with brushed lips and eyeshadow, so that the picture checks have layers to compare.
game::ModelSprite& model() {
    static engine::RefPtr<game::ModelSprite> made = [] {
        engine::RefPtr<game::ModelSprite> sprite(game::ModelSprite::createBySkin(game::ModelSkinLight));
        if (!sprite) fuzz::fail("no model");
        sprite->switchLipglossRender(true, true);
        sprite->refreshDragPen({220, 40, 90}, false, false, 20);
        for (float dy = -28; dy <= 28; dy += 7)
            sprite->recordLipglossBrush(sprite->convertToWorldSpace({328, 569 + dy}),
                                        sprite->convertToWorldSpace({432, 569 + dy}));
        sprite->refreshEyeshadowClip(0);
        sprite->refreshDragPen({90, 60, 200}, false, false, 11);
        for (float y = 650; y <= 760; y += 8)
            sprite->recordEyeshadowBrush(sprite->convertToWorldSpace({235, y}), sprite->convertToWorldSpace({523, y}));
        return sprite;
    }();
    return *made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& folder = fuzz::freshGameFolder();
    game::ModelSprite& sprite = model();
    const std::string_view input = fuzz::textOf(data, size);
    const std::size_t mark = input.find(kPictureMark);
    fuzz::writeFile(folder + game::CheckFile::fileName(kLevel), input.substr(0, mark));
    if (mark != std::string_view::npos) {
        const std::string_view picture = input.substr(mark + kPictureMark.size());
        fuzz::writeFile(folder + game::CheckFile::lipPictureName(kLevel), picture);
        fuzz::writeFile(folder + game::CheckFile::eyeshadowPictureName(kLevel), picture);
    }
    const int stars = sprite.checkPointResult(kLevel);
    if (stars < 0 || stars > 3) fuzz::fail(std::to_string(stars) + " stars");
    fuzz::endGameInput();
    return 0;
}
