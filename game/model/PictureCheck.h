#pragma once
// The picture comparison of a brushed area with the reference picture of a level.
#include <optional>
#include <string>

#include "engine/render/Image.h"

namespace game {

struct ModelCanvas;

/// Compares a brushed layer of the model with a reference picture pixel by pixel.
class PictureCheck {
public:
    /// How far each channel of a layer pixel may lie from the reference's and still agree.
    static constexpr int kChannelTolerance = 15;

    /// The share (0 to 1) of pixels whose red, green, blue and alpha all lie within
    /// ±`tolerance` of the reference's. Both pictures must hold the same kind of alpha (the
    /// model's layers are premultiplied). None when the sizes differ or a picture is empty.
    static std::optional<float> similarity(const engine::Image& reference, const engine::Image& layer,
                                           int tolerance = kChannelTolerance);

    /// The reference picture `name`, found through the search paths, premultiplied as a canvas
    /// holds it. Empty (with a log line) when it is missing or cannot be decoded.
    static engine::Image loadReference(const std::string& name);

    /// True when the layer agrees with the reference picture `name` on more than `threshold`
    /// of its pixels. `label` names the area in the log line of the score ("lip", "eyeshadow").
    /// A missing picture, a missing layer or a size mismatch is a miss.
    static bool matches(const std::string& name, const ModelCanvas& layer, float threshold, const char* label);
};

} // namespace game
