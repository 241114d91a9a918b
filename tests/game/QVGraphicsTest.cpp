// Pixel access, alpha premultiplication and the scan-line flood fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "engine/render/Image.h"
#include "game/bridge/QVGraphics.h"

using engine::Color4B;
using engine::Image;
using game::QVGraphics;

namespace {

constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};

Image filled(int width, int height, Color4B colour) {
    Image image(width, height);
    image.fill(colour);
    return image;
}

TEST(QVGraphics, PixelsAreWordsWithRedLowestAndOutsideIsHarmless) {
    Image image(3, 2);
    QVGraphics::setImagePointColor(image, 2, 1, {1, 2, 3, 4});
    // Red 1 is the lowest byte and alpha 4 the highest, whatever the byte order of the machine.
    EXPECT_EQ(QVGraphics::getImagePointColor(image, 2, 1), 0x04030201u);
    Color4B read{};
    QVGraphics::getImagePointColor(image, 2, 1, &read);
    EXPECT_EQ(read, (Color4B{1, 2, 3, 4}));
    // Out of the picture: nothing written, transparent black read.
    QVGraphics::setImagePointColor(image, 3, 0, kRed);
    QVGraphics::setImagePointColor(image, -1, 5, kRed);
    EXPECT_EQ(QVGraphics::getImagePointColor(image, 3, 0), 0u);
    // In a picture three wide, (3, 0) without a bounds check would land on the first pixel of the
    // next row, so that pixel is checked for a stray write.
    EXPECT_EQ(image.pixel(0, 1), (Color4B{0, 0, 0, 0}));
}

TEST(QVGraphics, BlendAndUnblendTruncate) {
    Image image(3, 1);
    image.setPixel(0, 0, {200, 100, 51, 128});
    image.setPixel(1, 0, {90, 90, 90, 0});
    image.setPixel(2, 0, {250, 10, 0, 100}); // colour above alpha: not a premultiplied pixel
    QVGraphics::blendAlpha(image);
    // Each colour is multiplied by alpha / 255 and cut off: 51 * 128 / 255 is 25.6 and becomes 25,
    // where rounding would give 26.
    EXPECT_EQ(image.pixel(0, 0), (Color4B{100, 50, 25, 128}));
    EXPECT_EQ(image.pixel(1, 0), (Color4B{0, 0, 0, 0}));
    EXPECT_EQ(image.pixel(2, 0), (Color4B{98, 3, 0, 100}));

    Image straight(2, 1);
    straight.setPixel(0, 0, {100, 50, 25, 128});
    straight.setPixel(1, 0, {250, 10, 7, 0}); // alpha 0 stays as it is
    QVGraphics::unblendAlpha(straight);
    // The way back is colour * 255 / alpha, again cut off: 100 * 255 / 128 is 199.2. The 200 of
    // the first picture thus returns as 199, so a round trip can lose a step.
    EXPECT_EQ(straight.pixel(0, 0), (Color4B{199, 99, 49, 128}));
    EXPECT_EQ(straight.pixel(1, 0), (Color4B{250, 10, 7, 0}));
    Image over(1, 1);
    over.setPixel(0, 0, {250, 10, 0, 100});
    QVGraphics::unblendAlpha(over);
    // 250 * 255 / 100 is about 637, which would wrap to 125 in a byte.
    EXPECT_EQ(over.pixel(0, 0).r, 255); // held at the top, not wrapped
}

// A 9 x 9 white picture with a black square outline from (2, 2) to (6, 6).
Image outlinedSquare() {
    Image image = filled(9, 9, kWhite);
    for (int i = 2; i <= 6; ++i) {
        image.setPixel(i, 2, kBlack);
        image.setPixel(i, 6, kBlack);
        image.setPixel(2, i, kBlack);
        image.setPixel(6, i, kBlack);
    }
    return image;
}

TEST(QVGraphics, FillInsideAnOutlinePaintsOnlyTheInside) {
    Image image = outlinedSquare();
    QVGraphics::fillColor(image, {4, 4}, kRed, kBlack, 0);
    // Visits the whole picture, so a leak to the outside and a painted-over outline would both be
    // caught.
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            bool inside = x > 2 && x < 6 && y > 2 && y < 6;
            bool outline = (x >= 2 && x <= 6 && (y == 2 || y == 6)) || (y >= 2 && y <= 6 && (x == 2 || x == 6));
            Color4B expected = inside ? kRed : outline ? kBlack : kWhite;
            EXPECT_EQ(image.pixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(QVGraphics, ToleranceWidensTheBorder) {
    Image image = outlinedSquare();
    image.setPixel(6, 4, {10, 10, 10, 255}); // a gap in the outline, dark grey
    // A copy, so both fills start from the same picture and differ just in tolerance.
    Image strict = image;
    QVGraphics::fillColor(strict, {4, 4}, kRed, kBlack, 0);
    EXPECT_EQ(strict.pixel(7, 4), kRed); // leaked through the grey pixel
    // The grey is 10 away from black in each of three channels, 30 in total, so a tolerance equal
    // to the distance already counts as border. This overload takes a list of border colours.
    QVGraphics::fillColor(image, {4, 4}, kRed, std::vector<Color4B>{kBlack}, 30);
    EXPECT_EQ(image.pixel(7, 4), kWhite); // distance 30 counts as border
    EXPECT_EQ(image.pixel(6, 4), (Color4B{10, 10, 10, 255}));
    EXPECT_EQ(image.pixel(4, 4), kRed);
}

TEST(QVGraphics, FillWithoutBordersSparesTheEdgeColumnsAndRowsUnlessSeededThere) {
    struct Case {
        game::QVPixel seed;
        bool rowsPainted; // first and last rows
    };
    // The picture is 7 x 6, so the seed (99, 99) is clamped to the corner (6, 5).
    for (const Case& c : {Case{{3, 3}, false}, Case{{3, 0}, true}, Case{{99, 99}, true}}) {
        Image image = filled(7, 6, kWhite);
        QVGraphics::fillColor(image, c.seed, kRed, kBlack, 0);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 7; ++x) {
                bool edgeColumn = x == 0 || x == 6;
                bool edgeRow = y == 0 || y == 5;
                // A seed on an edge row paints only that edge row (the clamped seed (6, 5) here).
                bool seedRow = y == std::clamp(c.seed.y, 0, 5);
                // Columns 0 and 6 stay white in all three cases, even when the clamped seed lies
                // in column 6. Rows 1 to 4 are painted between them, plus the seed's own row if
                // that is an edge row.
                bool painted = !edgeColumn && (!edgeRow || (c.rowsPainted && seedRow));
                EXPECT_EQ(image.pixel(x, y), painted ? kRed : kWhite)
                    << "seed " << c.seed.x << "," << c.seed.y << " at " << x << "," << y;
            }
        }
    }
}

TEST(QVGraphics, FillCopesWithEmptyTinyAndHugeAreas) {
    Image empty;
    // With no pixels there is no valid position to clamp the seed to, so the call has to return
    // without touching any.
    QVGraphics::fillColor(empty, {0, 0}, kRed, kBlack, 0);
    // In these sizes every pixel lies on an edge. No result is compared; the calls just have to
    // finish.
    for (auto [w, h] : {std::pair{1, 1}, std::pair{1, 5}, std::pair{5, 1}, std::pair{2, 2}}) {
        Image tiny = filled(w, h, kWhite);
        QVGraphics::fillColor(tiny, {0, 0}, kRed, kBlack, 0); // stays inside the picture
    }
    // A large open area and a long one-pixel serpentine: no recursion to run out of stack.
    Image open = filled(1500, 1500, kWhite);
    QVGraphics::fillColor(open, {750, 750}, kRed, kBlack, 0);
    EXPECT_EQ(open.pixel(1, 1), kRed);
    EXPECT_EQ(open.pixel(1498, 1498), kRed);

    Image maze = filled(401, 401, kWhite);
    // Walls stand on the even rows from 2 to 398, each with one gap, at x 399 and x 1 in turn, so
    // the path runs the full width between them. The gaps avoid columns 0 and 400 because an open
    // fill spares the edge columns.
    for (int y = 2; y < 400; y += 2)
        for (int x = 0; x < 401; ++x)
            if ((y / 2) % 2 ? x != 399 : x != 1) maze.setPixel(x, y, kBlack);
    QVGraphics::fillColor(maze, {200, 1}, kRed, kBlack, 0);
    EXPECT_EQ(maze.pixel(200, 399), kRed); // reached the far end of the serpentine
}

TEST(QVGraphics, FillOnRandomPicturesPaintsOnlyFillablePixels) {
    // New pictures on each run; the printed seed is what makes a failing run repeatable.
    const unsigned seed = std::random_device{}();
    std::printf("QVGraphics random fill seed: %u\n", seed);
    std::mt19937 random(seed);
    for (int round = 0; round < 20; ++round) {
        const int w = 1 + int(random() % 40), h = 1 + int(random() % 40);
        Image image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) image.setPixel(x, y, random() % 3 == 0 ? kBlack : kWhite);
        const Image before = image;
        // Coordinates run from -10 to 49 while sides are 1 to 40, so seeds fall inside and beyond
        // both ends. Braces evaluate left to right, which keeps the sequence the same for a given
        // seed.
        QVGraphics::fillColor(image, {int(random() % 60) - 10, int(random() % 60) - 10}, kRed, kBlack, 0);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Looks just at pixels that changed: each must have been white and must now be
                // red. It does not demand that a whole region was filled.
                if (image.pixel(x, y) == before.pixel(x, y)) continue;
                EXPECT_EQ(before.pixel(x, y), kWhite) << "seed " << seed << " round " << round;
                EXPECT_EQ(image.pixel(x, y), kRed) << "seed " << seed << " round " << round;
            }
        }
    }
}

} // namespace
