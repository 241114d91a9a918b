// Which border picture a screen height takes, and how far it is stretched: never more than a
// tenth either way between 9:16 and 9:21, and not at all where the screen shows less than the
// design height (a 3:4 tablet cuts the band as before).
#include <gtest/gtest.h>

#include <cmath>

#include "game/play/PlayBorder.h"

namespace {

TEST(PlayBorder, EachScreenHeightTakesTheNearerPictureStretchedToTheVisibleEdges) {
    struct Case {
        const char* shape;
        float visibleHeight;
        const char* picture;
        float scale;
    };
    const Case cases[] = {
        {"3:4", 1024, "mgl_border3.png", 1},
        {"9:16", 1152, "mgl_border3.png", 1},
        {"9:17", 1224, "mgl_border3.png", 1224.0f / 1152},
        {"9:18", 1296, "mgl_border3_tall.png", 1296.0f / 1404},
        {"9:19.5", 1404, "mgl_border3_tall.png", 1},
        {"9:21", 1512, "mgl_border3_tall.png", 1512.0f / 1404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        EXPECT_EQ(game::PlayBorder::pictureName(3, c.visibleHeight), c.picture);
        const float scale = game::PlayBorder::heightScale(c.visibleHeight);
        EXPECT_FLOAT_EQ(scale, c.scale);
        EXPECT_LT(std::abs(scale - 1), 0.1f);
    }
}

} // namespace
