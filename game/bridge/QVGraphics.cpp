/*
 * Edits pictures in place as rows of four-byte pixels in the order red, green, blue, alpha, with
 * no padding between rows. Besides alpha conversion and single-pixel access it holds a flood fill
 * that works by horizontal runs: `fillColor` takes a seed from a stack, paints left and right up
 * to a border colour, then has `searchNewSeed` scan the rows above and below that run for further
 * seeds. The public point methods test coordinates; the small pixel helpers do not, so their
 * callers must stay within the picture.
 */
#include "game/bridge/QVGraphics.h"

#include <algorithm>
#include <cstdlib>

#include "engine/render/Image.h"

namespace game {

namespace {

bool inside(const engine::Image& image, int x, int y) {
    return x >= 0 && y >= 0 && x < image.width() && y < image.height();
}

uint8_t* pixelAt(engine::Image& image, int x, int y) {
    // Widening before the multiplication keeps large pictures from overflowing int. In a picture
    // 10 wide, pixel (3, 2) starts at byte 4 * (2 * 10 + 3) = 92.
    return image.data() + 4 * (static_cast<size_t>(y) * static_cast<size_t>(image.width()) + static_cast<size_t>(x));
}

const uint8_t* pixelAt(const engine::Image& image, int x, int y) {
    return image.data() + 4 * (static_cast<size_t>(y) * static_cast<size_t>(image.width()) + static_cast<size_t>(x));
}

engine::Color4B colourAt(const engine::Image& image, int x, int y) {
    const uint8_t* p = pixelAt(image, x, y);
    return {p[0], p[1], p[2], p[3]};
}

void paint(engine::Image& image, int x, int y, engine::Color4B colour) {
    uint8_t* p = pixelAt(image, x, y);
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
    p[3] = colour.a;
}

bool atBorder(engine::Color4B colour, const std::vector<engine::Color4B>& borders, int tolerance) {
    for (const engine::Color4B& border : borders)
        if (QVGraphics::colorDistance(colour, border) <= tolerance) return true;
    return false;
}

bool fillable(engine::Color4B colour, engine::Color4B fill, const std::vector<engine::Color4B>& borders,
              int tolerance) {
    // A pixel that already has the fill colour does not count, which keeps painted rows from being
    // seeded again.
    return QVGraphics::colorDistance(colour, fill) != 0 && !atBorder(colour, borders, tolerance);
}

} // namespace

void QVGraphics::blendAlpha(engine::Image& image) {
    uint8_t* p = image.data();
    for (size_t i = 0; i < image.byteSize(); i += 4) {
        float a = p[i + 3] / 255.0f;
        // The cast truncates: 200 at alpha 128 becomes 200 * 0.502 = 100.4, stored as 100.
        // Unblending that gives 199, so a round trip can lose a little.
        for (size_t c = 0; c < 3; ++c) p[i + c] = static_cast<uint8_t>(p[i + c] * a);
    }
}

void QVGraphics::unblendAlpha(engine::Image& image) {
    uint8_t* p = image.data();
    for (size_t i = 0; i < image.byteSize(); i += 4) {
        // Alpha 0 would mean a division by zero, so such pixels keep their bytes.
        if (p[i + 3] == 0) continue;
        float a = p[i + 3] / 255.0f;
        // A colour above its alpha (a picture that was not premultiplied) would pass 255.
        for (size_t c = 0; c < 3; ++c) p[i + c] = static_cast<uint8_t>(std::min(p[i + c] / a, 255.0f));
    }
}

uint32_t QVGraphics::getImagePointColor(const engine::Image& image, int x, int y) {
    if (!inside(image, x, y)) return 0;
    const uint8_t* p = pixelAt(image, x, y);
    // Red lands in the lowest byte: channels 1, 2, 3, 4 give 0x04030201. The 0 returned for a
    // point outside is also the value of a fully transparent black pixel.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void QVGraphics::getImagePointColor(const engine::Image& image, int x, int y, engine::Color4B* colour) {
    if (!colour) return;
    *colour = inside(image, x, y) ? colourAt(image, x, y) : engine::Color4B{0, 0, 0, 0};
}

void QVGraphics::setImagePointColor(engine::Image& image, int x, int y, engine::Color4B colour) {
    if (inside(image, x, y)) paint(image, x, y, colour);
}

int QVGraphics::colorDistance(engine::Color4B a, engine::Color4B b) {
    // The sum runs from 0 for equal colours to 4 * 255 = 1020, and tolerances are measured on that
    // scale.
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a);
}

void QVGraphics::fillColor(engine::Image& image, QVPixel point, engine::Color4B fill, engine::Color4B border,
                           int tolerance) {
    fillColor(image, point, fill, std::vector<engine::Color4B>{border}, tolerance);
}

void QVGraphics::fillColor(engine::Image& image, QVPixel point, engine::Color4B fill,
                           const std::vector<engine::Color4B>& borders, int tolerance) {
    const int width = image.width();
    const int height = image.height();
    if (width <= 0 || height <= 0) return;
    std::vector<QVPixel> stack;
    // A start point outside the picture is moved to the nearest edge pixel instead of being
    // refused.
    stack.push_back({std::clamp(point.x, 0, width - 1), std::clamp(point.y, 0, height - 1)});
    while (!stack.empty()) {
        const QVPixel seed = stack.back();
        stack.pop_back();
        const int y = seed.y;
        // Column 0 and the last column are never painted.
        int painted = 0;
        // The left run starts beside the seed, because the right run below paints the seed itself.
        // This lets a seed lie on a border pixel: the left run still paints, and the right run
        // stops at once.
        for (int n = seed.x - 1; n >= 1; --n, ++painted) {
            if (atBorder(colourAt(image, n, y), borders, tolerance)) break;
            paint(image, n, y, fill);
        }
        const int leftCount = painted;
        painted = 0;
        for (int i = seed.x; i <= width - 2; ++i, ++painted) {
            if (atBorder(colourAt(image, i, y), borders, tolerance)) break;
            paint(image, i, y, fill);
        }
        // The counts give the painted span. With seed 5 and borders at 2 and 8, the left run
        // paints 4 and 3 and the right run 5 to 7, so the span is 3 to 7.
        const int left = std::max(seed.x - leftCount, 0);
        const int right = std::min(seed.x + painted - 1, width - 1);
        searchNewSeed(image, stack, left, right, y - 1, fill, borders, tolerance);
        searchNewSeed(image, stack, left, right, y + 1, fill, borders, tolerance);
    }
}

void QVGraphics::searchNewSeed(const engine::Image& image, std::vector<QVPixel>& stack, int left, int right, int y,
                               engine::Color4B fill, const std::vector<engine::Color4B>& borders, int tolerance) {
    // The top and bottom rows get no seeds, and `right < left` means that the seed painted
    // nothing.
    if (y <= 0 || y >= image.height() - 1 || right < left) return;
    left = std::max(left, 0);
    right = std::min(right, image.width() - 1);
    bool pending = false;
    int lastFillable = left;
    for (int x = left; x <= right; ++x) {
        if (fillable(colourAt(image, x, y), fill, borders, tolerance)) {
            pending = true;
            lastFillable = x;
        } else if (pending) {
            stack.push_back({x, y}); // the pixel just after the run: its left run paints the run
            pending = false;
        }
    }
    // A run that reaches the end of the span has no pixel after it to use, so its last pixel is
    // the seed. For span 3 to 7 with a border at 5, the seeds are 5 and 7.
    if (pending) stack.push_back({lastFillable, y});
}

} // namespace game
