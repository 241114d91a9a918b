#pragma once
// Pixel operations on a picture in memory: alpha premultiplication, pixel access and a
// scan-line flood fill with a colour tolerance.
#include <cstdint>
#include <vector>

#include "engine/base/Color.h"

namespace engine {
class Image;
}

namespace game {

/// A pixel position, column x and row y (row 0 is the top).
struct QVPixel {
    int x = 0;
    int y = 0;
};

/// A static façade over engine::Image pixels (RGBA, one byte per channel, top row first).
class QVGraphics {
public:
    /// Multiplies R, G and B by A / 255 (truncated); A stays.
    static void blendAlpha(engine::Image& image);
    /// Divides R, G and B by A / 255 (truncated, at most 255); pixels with A = 0 stay.
    static void unblendAlpha(engine::Image& image);

    /// The pixel as one word, R in the lowest byte; 0 outside the picture.
    static uint32_t getImagePointColor(const engine::Image& image, int x, int y);
    /// Fills `colour` with the pixel (transparent black outside the picture).
    static void getImagePointColor(const engine::Image& image, int x, int y, engine::Color4B* colour);
    /// Writes one pixel; ignored outside the picture.
    static void setImagePointColor(engine::Image& image, int x, int y, engine::Color4B colour);

    /// Sum of the absolute differences of R, G, B and A.
    static int colorDistance(engine::Color4B a, engine::Color4B b);

    /// Paints with `fill` the area around `point` (clamped into the picture) that is bounded by
    /// pixels within `tolerance` of a border colour. Columns 0 and width - 1 are never painted;
    /// rows 0 and height - 1 only when the start point lies on them. Iterative: any area size.
    static void fillColor(engine::Image& image, QVPixel point, engine::Color4B fill,
                          const std::vector<engine::Color4B>& borders, int tolerance);
    static void fillColor(engine::Image& image, QVPixel point, engine::Color4B fill, engine::Color4B border,
                          int tolerance);
    /// Pushes onto `stack` one seed per run of fillable pixels of row `y` between `left` and
    /// `right` (not on the first or last row).
    static void searchNewSeed(const engine::Image& image, std::vector<QVPixel>& stack, int left, int right, int y,
                              engine::Color4B fill, const std::vector<engine::Color4B>& borders, int tolerance);
};

} // namespace game
