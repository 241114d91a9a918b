/*
 * Scores a painted model layer against a reference picture by the share of pixels that agree. The
 * reference is loaded and premultiplied, then compared with the layer's pixels, and the score must
 * exceed a threshold. A missing layer, an unreadable picture or a difference in size is logged and
 * counts as no match.
 */
#include "game/model/PictureCheck.h"

#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "game/model/ModelSprite.h"

namespace game {

std::optional<float> PictureCheck::similarity(const engine::Image& reference, const engine::Image& layer,
                                              int tolerance) {
    if (reference.empty() || layer.empty()) return std::nullopt;
    // Both buffers are walked in step with one index, so pictures of different sizes get no score.
    if (reference.width() != layer.width() || reference.height() != layer.height()) return std::nullopt;
    const std::size_t pixels = std::size_t(reference.width()) * std::size_t(reference.height());
    const unsigned char* ref = reference.data();
    const unsigned char* got = layer.data();
    std::size_t agreeing = 0;
    for (std::size_t i = 0; i < pixels; ++i, ref += 4, got += 4) {
        bool agrees = true;
        // With a tolerance of 10, values 200 and 210 agree but 200 and 211 do not. One failing
        // channel, alpha included, rejects the whole pixel.
        for (int c = 0; c < 4 && agrees; ++c) agrees = std::abs(int(got[c]) - int(ref[c])) <= tolerance;
        if (agrees) ++agreeing;
    }
    return float(double(agreeing) / double(pixels));
}

engine::Image PictureCheck::loadReference(const std::string& name) {
    engine::Image image;
    const std::string path = engine::FileUtils::instance().fullPathForFilename(name);
    if (path.empty()) {
        engine::log("PictureCheck: reference picture %s is missing", name.c_str());
        return image;
    }
    if (!image.loadFile(path)) {
        engine::log("PictureCheck: reference picture %s cannot be decoded", name.c_str());
        return engine::Image{};
    }
    // A picture drawn into a canvas ends up premultiplied, as the model's layers are.
    image.premultiply();
    return image;
}

bool PictureCheck::matches(const std::string& name, const ModelCanvas& layer, float threshold, const char* label) {
    if (!layer) {
        engine::log("PictureCheck: the model has no %s layer to compare with %s", label, name.c_str());
        return false;
    }
    const engine::Image reference = loadReference(name);
    if (reference.empty()) return false;
    const std::optional<float> score = similarity(reference, layer.pixels());
    if (!score) {
        engine::log("PictureCheck: %s is %dx%d but the %s layer is %dx%d", name.c_str(), reference.width(),
                    reference.height(), label, int(layer.size().width), int(layer.size().height));
        return false;
    }
    engine::log("current %s score:%f", label, double(*score));
    // The comparison is strict: a score equal to the threshold fails.
    return *score > threshold;
}

} // namespace game
