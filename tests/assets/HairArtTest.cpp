// The hair pictures as the game layers them: each style's clip is solid inside its outline, the
// highlight's outline lies on the clip's edge and paints nothing beside it but ribbons, a top part
// follows its style's outline over the crown, and the colour pictures hold no strands that would
// show through a dye.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace {

const std::string kImageDir = std::string(BELVORA_ASSET_DIR) + "/image/";

// Where the game shows each style (its centre), by style number.
const double kPlace[][2] = {{0, 0},     {385, 789}, {387, 528},   {384, 530},   {383, 804}, {392, 840},
                            {382.5, 557}, {377.5, 550}, {383, 748}, {447, 522}, {428.5, 613}};
bool hasTop(int s) { return s == 1 || s == 2 || s == 3 || s == 6 || s == 7 || s == 9; }

struct Picture {
    engine::Image image;
    int w() const { return image.width(); }
    int h() const { return image.height(); }
    int alpha(int x, int y) const { return image.pixel(x, y).a; }
};

Picture load(const std::string& name) {
    Picture p;
    EXPECT_TRUE(p.image.loadFile(kImageDir + name)) << name;
    return p;
}

std::string name(const char* prefix, int style, bool top) {
    return prefix + std::to_string(style) + (top ? "_top.png" : ".png");
}

/// Alpha of the hair as the player sees it: the main part with its top part over it.
std::vector<int> seenAlpha(const Picture& main, const Picture* top) {
    std::vector<int> a(size_t(main.w()) * main.h());
    for (int y = 0; y < main.h(); ++y)
        for (int x = 0; x < main.w(); ++x) {
            const int m = main.alpha(x, y), t = top ? top->alpha(x, y) : 0;
            a[size_t(y) * main.w() + x] = 255 - (255 - m) * (255 - t) / 255;
        }
    return a;
}

/// Pixels that are not fully opaque and cannot reach the picture's border through other such
/// pixels: holes and seams enclosed by the hair.
int enclosedGaps(const std::vector<int>& alpha, int w, int h) {
    std::vector<char> outside(alpha.size(), 0);
    std::deque<int> todo;
    auto visit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        const int i = y * w + x;
        if (outside[i] || alpha[i] >= 250) return;
        outside[i] = 1;
        todo.push_back(i);
    };
    for (int x = 0; x < w; ++x) visit(x, 0), visit(x, h - 1);
    for (int y = 0; y < h; ++y) visit(0, y), visit(w - 1, y);
    while (!todo.empty()) {
        const int i = todo.front(), x = i % w, y = i / w;
        todo.pop_front();
        visit(x + 1, y), visit(x - 1, y), visit(x, y + 1), visit(x, y - 1);
    }
    int gaps = 0;
    for (size_t i = 0; i < alpha.size(); ++i) gaps += alpha[i] < 250 && !outside[i];
    return gaps;
}

TEST(HairArt, EveryStyleIsSolidInsideItsOutline) {
    for (int s = 1; s <= 10; ++s) {
        const Picture main = load(name("mods_hair_tp_clip_", s, false));
        ASSERT_FALSE(main.image.empty()) << s;
        EXPECT_EQ(enclosedGaps(seenAlpha(main, nullptr), main.w(), main.h()), 0) << "style " << s;
        if (!hasTop(s)) continue;
        const Picture top = load(name("mods_hair_tp_clip_", s, true));
        ASSERT_EQ(top.w(), main.w()) << s;
        ASSERT_EQ(top.h(), main.h()) << s;
        EXPECT_EQ(enclosedGaps(seenAlpha(top, nullptr), top.w(), top.h()), 0) << "top of style " << s;
        EXPECT_EQ(enclosedGaps(seenAlpha(main, &top), main.w(), main.h()), 0) << "style " << s << " with its top";
    }
}

// A gap test of its own: a ring with a hole in it is caught, a plain disc is not.
TEST(HairArt, GapCheckFindsAHoleInsideTheHair) {
    const int w = 40, h = 40;
    std::vector<int> disc(w * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x - 20) * (x - 20) + (y - 20) * (y - 20) < 15 * 15) disc[y * w + x] = 255;
    EXPECT_EQ(enclosedGaps(disc, w, h), 0);
    std::vector<int> holed = disc;
    holed[20 * w + 20] = 0;
    holed[20 * w + 21] = 120;  // a seam of part-transparent pixels counts too
    EXPECT_EQ(enclosedGaps(holed, w, h), 2);
}

// The highlight is laid over the coloured clip at the same place: its outline must run along the
// clip's edge, and beside the clip it may only carry ribbons and ties (opaque pictures of their
// own), never loose strokes.
TEST(HairArt, OutlineLiesOnTheEdgeOfItsFill) {
    for (int s = 1; s <= 10; ++s)
        for (bool top : {false, true}) {
            if (top && !hasTop(s)) continue;
            const std::string what = "style " + std::to_string(s) + (top ? " top" : "");
            const Picture clip = load(name("mods_hair_tp_clip_", s, top));
            const Picture hl = load(name("mods_hair_tp_hl_", s, top));
            ASSERT_EQ(hl.w(), clip.w()) << what;
            ASSERT_EQ(hl.h(), clip.h()) << what;
            int edge = 0, unlined = 0, loose = 0;
            for (int y = 0; y < clip.h(); ++y)
                for (int x = 0; x < clip.w(); ++x) {
                    const int a = clip.alpha(x, y);
                    const engine::Color4B p = hl.image.pixel(x, y);
                    if (a == 0 && p.a > 0) {
                        // Beside the hair: only the edge of something opaque, such as a bow.
                        bool solidNear = false;
                        for (int dy = -2; dy <= 2 && !solidNear; ++dy)
                            for (int dx = -2; dx <= 2 && !solidNear; ++dx)
                                solidNear = hl.alpha(x + dx, y + dy) == 255 && clip.alpha(x + dx, y + dy) == 0;
                        loose += !solidNear;
                    }
                    const bool onEdge = a >= 128 && (clip.alpha(x + 1, y) < 128 || clip.alpha(x - 1, y) < 128 ||
                                                     clip.alpha(x, y + 1) < 128 || clip.alpha(x, y - 1) < 128);
                    if (!onEdge) continue;
                    ++edge;
                    const bool ribbon = p.a == 255;
                    // Ink over at least 40 % of the clip's own cover there (edge pixels are part-covered).
                    const bool dark = p.a * 10 >= a * 4 && std::max({p.r, p.g, p.b}) < 140;
                    unlined += !ribbon && !dark;
                }
            ASSERT_GT(edge, 200) << what;
            EXPECT_EQ(unlined, 0) << what << ": edge pixels without the outline, of " << edge;
            EXPECT_EQ(loose, 0) << what << ": strokes beside the hair";
        }
}

// The top part is cut from its style's own shape: above the face it never reaches past the
// main part's outline, so the two outlines are one.
TEST(HairArt, TopPartFollowsItsStyleOverTheCrown) {
    for (int s = 1; s <= 10; ++s) {
        if (!hasTop(s)) continue;
        const Picture main = load(name("mods_hair_tp_clip_", s, false));
        const Picture top = load(name("mods_hair_tp_clip_", s, true));
        ASSERT_EQ(top.w(), main.w()) << s;
        const double bottom = kPlace[s][1] - main.h() / 2.0;
        int beyond = 0, shared = 0;
        for (int y = 0; y < main.h(); ++y) {
            if (bottom + main.h() - y - 0.5 < 870) continue;  // the face ends at 858
            for (int x = 0; x < main.w(); ++x) {
                beyond += top.alpha(x, y) > main.alpha(x, y) + 8;
                shared += top.alpha(x, y) > 0;
            }
        }
        EXPECT_GT(shared, 1000) << "style " << s << " has a top part over the crown";
        EXPECT_EQ(beyond, 0) << "style " << s << ": the top part pokes out of the hair";
    }
}

// Styles that hang evenly on both sides are as wide on her left as on her right, about the middle
// of her face (x 380), row by row.
TEST(HairArt, EvenStylesAreAsWideOnBothSides) {
    struct Case {
        int style;
        bool top;
    };
    const Case cases[] = {{1, false}, {1, true}, {2, false}, {2, true}, {3, false}, {4, false}, {5, false},
                          {6, false}, {6, true}, {7, false}, {7, true}, {8, false}};
    for (const Case& c : cases) {
        const Picture p = load(name("mods_hair_tp_clip_", c.style, c.top));
        ASSERT_FALSE(p.image.empty()) << c.style;
        const double left = kPlace[c.style][0] - p.w() / 2.0;
        double worst = 0;
        for (int y = 0; y < p.h(); ++y) {
            int first = -1, last = -1;
            for (int x = 0; x < p.w(); ++x)
                if (p.alpha(x, y) >= 128) {
                    if (first < 0) first = x;
                    last = x;
                }
            if (first < 0) continue;
            worst = std::max(worst, std::abs((380 - (left + first)) - (left + last + 1 - 380)));
        }
        EXPECT_LE(worst, 2.0) << "style " << c.style << (c.top ? " top" : "");
    }
}

// The game stretches a colour picture over the clip and lets the highlight do the shading, so a
// colour picture is a smooth gradient from top to ends: every row one colour.
TEST(HairArt, ColourPicturesAreCleanGradients) {
    std::vector<std::string> colours = {"mods_hair_color_0_0.jpg", "mods_hair_color_0_1.jpg",
                                        "mods_hair_color_0_2.jpg"};
    for (int i = 1; i <= 10; ++i) colours.push_back("mods_hair_color_" + std::to_string(i) + ".jpg");
    for (const std::string& c : colours) {
        const Picture p = load(c);
        ASSERT_FALSE(p.image.empty()) << c;
        int worst = 0;
        for (int y = 0; y < p.h(); y += 7) {
            int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
            for (int x = 0; x < p.w(); ++x) {
                const engine::Color4B px = p.image.pixel(x, y);
                const int ch[3] = {px.r, px.g, px.b};
                for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], ch[k]), hi[k] = std::max(hi[k], ch[k]);
            }
            for (int k = 0; k < 3; ++k) worst = std::max(worst, hi[k] - lo[k]);
        }
        EXPECT_LE(worst, 6) << c << ": stripes across a row";
    }
}

}  // namespace
