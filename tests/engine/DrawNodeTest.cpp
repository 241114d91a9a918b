/*
 * Draws shapes with a DrawNode into an off-screen canvas and probes single pixels of the picture
 * read back, along with the number of draw calls spent. render() leaves its results in pixels_ and
 * drawCalls_, and at() reads from the former. A later render() replaces both, so checks must stand
 * right after the render they are about.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/DrawNode.h"
#include "engine/render/RenderTarget.h"
#include "engine/support/GlTestContext.h"

namespace {

using namespace engine;
using testsupport::colorNear;

constexpr Color4F kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

class DrawNodeTest : public testsupport::GlTest {
protected:
    void TearDown() override { AutoreleasePool::shared().drain(); }

    // Draws `node` into a 64 × 64 canvas; `at(x, y)` reads canvas point (x, y), y up.
    void render(Node* node) {
        RefPtr<RenderTarget> target = RenderTarget::create(64, 64);
        target->beginWithClear(renderer_, Color4F{0, 0, 0, 0});
        // The difference leaves out whatever was counted before the visit. The flush has to come
        // before the second reading, or batches still waiting would be missed.
        const unsigned before = renderer_.frameStats().drawCalls;
        node->visit(renderer_, AffineTransform::identity());
        renderer_.flush();
        drawCalls_ = renderer_.frameStats().drawCalls - before;
        target->end();
        pixels_ = target->readPixels();
    }
    // Image rows run from the top down, so canvas y 0 is row 63 and y 63 is row 0.
    Color4B at(int x, int y) const { return pixels_.pixel(x, 63 - y); }

    Renderer renderer_;
    Image pixels_;
    unsigned drawCalls_ = 0;
};

TEST_F(DrawNodeTest, EveryShapeLandsWhereAskedInOneDrawCall) {
    DrawNode* node = DrawNode::create();
    node->drawDot({10, 10}, 5, kRed);
    node->drawSegment({20, 5}, {60, 5}, 2, kGreen);                                       // 4 px thick
    node->drawPolygon({{30, 20}, {50, 20}, {50, 40}, {30, 40}}, kBlue, 2, {1, 1, 1, 1});  // white border
    node->drawRect({4, 44}, {24, 60}, 2, kRed);
    node->drawCircle({45, 52}, 8, 2, kGreen);
    render(node);
    EXPECT_EQ(drawCalls_, 1u);

    struct Probe {
        const char* what;
        int x, y;
        Color4B expected;
    };
    const Color4B none{0, 0, 0, 0}, red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255},
                  white{255, 255, 255, 255};
    // The dot ends at y 10 + 5 = 15, so 17 is clear of it. The segment covers y 3 to 7, and its
    // cap reaches x 62. The ring is hit at x 45 + 8 = 53.
    const Probe probes[] = {
        {"dot centre", 10, 10, red},       {"outside the dot", 10, 17, none},
        {"segment middle", 40, 5, green},  {"above the segment", 40, 9, none},
        {"round segment end", 61, 5, green},
        {"polygon inside", 40, 30, blue},  {"polygon border", 30, 30, white}, {"outside its border", 27, 30, none},
        {"rect outline", 4, 52, red},      {"rect inside stays empty", 14, 52, none},
        {"circle ring", 53, 52, green},    {"circle centre stays empty", 45, 52, none},
    };
    for (const Probe& p : probes) EXPECT_TRUE(colorNear(at(p.x, p.y), p.expected, 2)) << p.what;
}

TEST_F(DrawNodeTest, ColoursArePremultipliedAndOpacityAndTransformApply) {
    DrawNode* node = DrawNode::create();
    node->drawSolidRect({0, 0}, {10, 10}, {1, 0, 0, 0.5f});
    node->setPosition(20, 20);
    node->setOpacity(255);
    render(node);
    // Red 1 × alpha 0.5 gives 128 in both channels. The moved square covers 20 to 30, so (15, 15)
    // stays empty.
    EXPECT_TRUE(colorNear(at(25, 25), {128, 0, 0, 128}, 2));
    EXPECT_EQ(at(15, 15).a, 0);

    node->setOpacity(128);
    render(node);
    // Opacity 128 of 255 halves colour and alpha alike: 128 becomes about 64.
    EXPECT_TRUE(colorNear(at(25, 25), {64, 0, 0, 64}, 2));

    node->clear();
    EXPECT_EQ(node->triangleCount(), 0u);
    render(node);
    EXPECT_EQ(at(25, 25).a, 0);
    EXPECT_EQ(drawCalls_, 0u);
}

} // namespace
