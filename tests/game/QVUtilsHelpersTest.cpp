// Text parsing, coordinates, geometry, the click throttle, bezier path files and the more-games
// button requests of the utility façade.
#include <cmath>
#include <fstream>

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "game/bridge/QVUtils.h"
#include "game/support/GameTest.h"
#include "game/support/RecordingHost.h"

using engine::Vec2;
using game::QVUtils;

namespace {

// For the tests that need the engine, the log or a host. The pure text and geometry tests below
// use plain TEST and run without any of this.
class QVUtilsHelpersTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        QVUtils::setHostBridge(&host);
    }
    gametest::RecordingHost host;
};

// QVUtils::split appends to the vector it is given, so a fresh one per call keeps the cases apart.
std::vector<std::string> split(const std::string& text, const char* delimiters) {
    std::vector<std::string> pieces;
    QVUtils::split(text, delimiters, pieces);
    return pieces;
}

TEST(QVUtilsText, SplitKeepsOneLeadingEmptyPieceAndDropsTrailingOnes) {
    struct Case {
        std::string text;
        const char* delimiters;
        std::vector<std::string> pieces;
    };
    // In ",a,,b," the empty piece before the first comma stays, while the one between the two
    // commas and the one at the end go. ",,a" shows that several leading delimiters still give one
    // empty piece. The second argument is a set of characters, so "a b|c" is cut at the space and
    // at the bar.
    const Case cases[] = {
        {",a,,b,", ",", {"", "a", "b"}},
        {"", ",", {""}},
        {",,a", ",", {"", "a"}},
        {"a b|c", " |", {"a", "b", "c"}},
        {"abc", ",", {"abc"}},
    };
    for (const Case& c : cases) EXPECT_EQ(split(c.text, c.delimiters), c.pieces) << "'" << c.text << "'";

    std::vector<std::string> list{"old"};
    QVUtils::split("x,y", ",", list);
    EXPECT_EQ(list, (std::vector<std::string>{"old", "x", "y"})); // appends
}

TEST(QVUtilsText, ReplaceAndAffixes) {
    std::string text = "aXbXc";
    // This form changes the first match in place and tells whether there was one. The form taking
    // a const string, below, leaves its argument alone and returns the changed copy.
    EXPECT_TRUE(QVUtils::replace(text, "X", "--"));
    EXPECT_EQ(text, "a--bXc");
    EXPECT_FALSE(QVUtils::replace(text, "Q", "-"));
    const std::string fixed = "aXb";
    EXPECT_EQ(QVUtils::replace(fixed, "X", "Y"), "aYb");
    EXPECT_EQ(fixed, "aXb");

    std::string all = "aaa";
    // Each of the three letters is replaced once, which makes six. Searching again from the start
    // would find the inserted letters and never finish.
    QVUtils::replaceAll(all, "a", "aa"); // resumes after each inserted text: no endless growth
    EXPECT_EQ(all, "aaaaaa");
    // An empty search text matches at every position, so it is treated as nothing to do.
    QVUtils::replaceAll(all, "", "x");
    EXPECT_EQ(all, "aaaaaa");

    EXPECT_TRUE(QVUtils::startWith("photo_3", "photo_"));
    // The text is shorter than the affix here, and also in the last endWith check. Both must
    // answer false without comparing beyond the text.
    EXPECT_FALSE(QVUtils::startWith("ph", "photo_"));
    EXPECT_TRUE(QVUtils::endWith("a.png", ".png"));
    EXPECT_FALSE(QVUtils::endWith("png", ".png"));

    std::string number = "n";
    // The last number is a least width: 7 is filled up to "007", while 1234 at width 2 keeps all
    // its digits.
    QVUtils::stringAddInt(number, 7, 3);
    EXPECT_EQ(number, "n007");
    EXPECT_EQ(QVUtils::stringAddInt(std::string("n"), 1234, 2), "n1234");
}

TEST(QVUtilsText, NumbersPositionsAndColours) {
    std::vector<int> ints;
    QVUtils::parseIntString("12,5,7", ints);
    EXPECT_EQ(ints, (std::vector<int>{12, 5, 7}));
    ints.clear();
    // A closing comma does not add a zero at the end of the list.
    QVUtils::parseIntString("3,", ints);
    EXPECT_EQ(ints, (std::vector<int>{3}));

    // Both start at -1 so that outputs left alone can be told from outputs set to zero.
    float x = -1, y = -1;
    QVUtils::parsePositionCString("{12.5,-3}", x, y);
    EXPECT_FLOAT_EQ(x, 12.5f);
    EXPECT_FLOAT_EQ(y, -3.0f);
    x = y = -1;
    QVUtils::parsePositionCString("{12.5}", x, y); // no comma: unchanged
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    QVUtils::parsePositionCString(",", x, y); // degenerate texts read as zeros, never past the end
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);

    EXPECT_EQ(QVUtils::parseColorString(std::string("255|128|0")), (engine::Color3B{255, 128, 0}));
    // Values are cut to their low byte and not clamped: 256 becomes 0, not 255.
    EXPECT_EQ(QVUtils::parseColorString(std::string("256|1|2")), (engine::Color3B{0, 1, 2})); // truncated to a byte
    // With fewer than three parts the whole colour is black. The parts that were read are not
    // used, so the result is not {10, 20, 0}.
    EXPECT_EQ(QVUtils::parseColorString(std::string("10|20")), (engine::Color3B{0, 0, 0}));

    std::vector<std::string> dst{"c"};
    // The flag chooses the end: false puts the source in front of what is there, in its own order,
    // and true puts it behind.
    QVUtils::vectorCopy(std::vector<std::string>{"a", "b"}, dst, false);
    EXPECT_EQ(dst, (std::vector<std::string>{"a", "b", "c"}));
    QVUtils::vectorCopy(std::vector<std::string>{"d"}, dst, true);
    EXPECT_EQ(dst.back(), "d");
}

TEST(QVUtilsGeometry, AnglesTable) {
    // The smaller way round the circle is taken, whichever angle comes first: 350 - 10 is 340,
    // more than half a turn, so the answer is 360 - 340 = 20.
    EXPECT_FLOAT_EQ(QVUtils::subDegree(10, 350), 20);
    EXPECT_FLOAT_EQ(QVUtils::subDegree(350, 10), 20);
    EXPECT_FLOAT_EQ(QVUtils::subDegree(10, 40), 30);
    EXPECT_FLOAT_EQ(QVUtils::subDegree(90, 0), 90);

    const float pi = 3.1415927f;
    struct Case {
        Vec2 p1;
        float expected;
    };
    // Angles run from 0 up to a full turn, anticlockwise from the positive x axis. For (-1, -1)
    // that means 5 pi / 4, where atan2 alone would give -3 pi / 4. Two equal points have no
    // direction and give pi.
    const Case cases[] = {
        {{1, 0}, 0},          {{1, 1}, pi / 4},      {{0, 1}, pi / 2},     {{-1, 1}, 3 * pi / 4},
        {{-1, 0}, pi},        {{-1, -1}, 5 * pi / 4}, {{0, -1}, 3 * pi / 2}, {{1, -1}, 7 * pi / 4},
        {{0, 0}, pi},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(QVUtils::twoPointRadianNormal(c.p1 + Vec2{5, 5}, {5, 5}), c.expected, 1e-5)
            << c.p1.x << "," << c.p1.y;
}

TEST_F(QVUtilsHelpersTest, ClicksAreThrottledFromTheLastAcceptedOne) {
    int64_t clock = 100000;
    // The source reads the local variable by reference, so adding to clock moves time for QVUtils
    // without waiting.
    QVUtils::setMillisecondSource([&clock] { return clock; });
    EXPECT_TRUE(QVUtils::canClick("tile", 3000));
    clock += 2000;
    // Only accepted clicks restart the interval. The tile is accepted at 100000 and refused at
    // 102000. At 103000 exactly 3000 have passed, which is still refused, and at 103100 the
    // distance is 3100 and the click goes through. Had the refusal at 102000 counted, the last one
    // would fail too.
    EXPECT_FALSE(QVUtils::canClick("tile", 3000));
    EXPECT_TRUE(QVUtils::canClick("other", 3000)); // keys are separate
    clock += 1000;
    EXPECT_FALSE(QVUtils::canClick("tile", 3000)); // exactly the interval is not enough
    clock += 100;
    EXPECT_TRUE(QVUtils::canClick("tile", 3000));
    EXPECT_FALSE(QVUtils::canClick("tile", 3000));
    // The form without a name keeps its own record: "tile" has just been refused, yet this call is
    // accepted.
    EXPECT_TRUE(QVUtils::canClick(10));
    EXPECT_FALSE(QVUtils::canClick(10));
}

TEST_F(QVUtilsHelpersTest, DesignCoordinatesFollowTheViewScaleAndOrigin) {
    auto& director = engine::Director::instance();
    // The ratios are 1536 / 768 = 2 and 2048 / 1152, about 1.78. Covering takes the larger one, so
    // the picture is 2304 high in a frame of 2048 and loses 128 at each end.
    director.setFrameSize({1536, 2048}); // twice the width: covered, cut top and bottom
    director.setDesignResolution({768, 1152});
    const float sx = director.viewScaleX();
    const float ox = director.viewportRect().origin.x;
    const float oy = director.viewportRect().origin.y;
    ASSERT_NE(oy, 0); // the fixture is meant to have an origin
    // The second argument says how the viewport's origin enters: 0 adds it once, 1 leaves it out
    // and 2 adds it twice. Results are cut to whole pixels.
    EXPECT_EQ(QVUtils::design2RuntimeX(100, 0), static_cast<int>(sx * 100 + ox));
    EXPECT_EQ(QVUtils::design2RuntimeX(100, 1), static_cast<int>(sx * 100));
    EXPECT_EQ(QVUtils::design2RuntimeY(100, 2), static_cast<int>(director.viewScaleY() * 100 + 2 * oy));
    EXPECT_EQ(QVUtils::design2RuntimeY(100, 1), static_cast<int>(director.viewScaleY() * 100));
    // A width has no origin, just the scale: 10.9 * 2 = 21.8, cut to 21.
    EXPECT_EQ(QVUtils::design2RuntimeW(10.9f), static_cast<int>(sx * 10.9f));
    // 50 becomes 100 and then 50 again. The way back is exact because nothing was cut off on the
    // way out.
    EXPECT_FLOAT_EQ(QVUtils::runtime2DesignW(QVUtils::design2RuntimeW(50)), 50);

    // The mode given before the letter is passed on to the coordinate conversion. In the request
    // the letter comes after the four numbers and before the two texts.
    QVUtils::showMoreGameButton(100, 100, 10, 20, "a", "b", 1, 'L');
    EXPECT_EQ(host.lastAction(), 19);
    EXPECT_EQ(host.lastArgs(), std::to_string(QVUtils::design2RuntimeX(100, 1)) + "," +
                                   std::to_string(QVUtils::design2RuntimeY(100, 1)) + "," +
                                   std::to_string(QVUtils::design2RuntimeW(10)) + "," +
                                   std::to_string(QVUtils::design2RuntimeH(20)) + ",L,a,b");
    QVUtils::showMoreGameButton(7, 8, 10, 20, nullptr, nullptr, -1, 'R'); // negative: unconverted
    // A negative mode sends the position as it was given. The comparison stops after the two
    // coordinates, so it says nothing about the sizes.
    EXPECT_EQ(host.lastArgs().substr(0, 4), "7,8,");

    host.requests.clear();
    // An alignment of 0 is not accepted: the call writes a log line and sends nothing. The same
    // call with 2 goes through, its sizes converted and the other numbers unchanged.
    QVUtils::showMoreGameButtonNew(10, 20, 0, 1, 1);
    EXPECT_TRUE(host.requests.empty());
    EXPECT_TRUE(logged("Wrong Alignment Parameter for showMoreGameButtonNew."));
    QVUtils::showMoreGameButtonNew(10, 20, 2, 1, 1);
    EXPECT_EQ(host.lastArgs(), std::to_string(QVUtils::design2RuntimeW(10)) + "," +
                                   std::to_string(QVUtils::design2RuntimeH(20)) + ",2,1,1");
}

TEST_F(QVUtilsHelpersTest, NodeBoxesAnchorsAndVisibility) {
    engine::RefPtr<engine::Node> parent = engine::Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    auto* child = engine::Node::create();
    child->setContentSize({10, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(5, 10);
    parent->addChild(child);

    engine::Rect world = QVUtils::calculateAABBInWorld(child);
    // The child's lower-left corner is at its position minus half its size, (5 - 5, 10 - 10) = (0,
    // 0) in the parent, so (100, 50) in the world. The parent's scale of 2 turns 10 x 20 into 20 x
    // 40.
    EXPECT_EQ(world, (engine::Rect{{100, 50}, {20, 40}}));
    auto* other = engine::Node::create();
    other->setContentSize({1, 1});
    other->setPosition(-10, -10);
    parent->addChild(other);
    // The other node covers (80, 30) to (82, 32) in the world and the child (100, 50) to (120,
    // 90). Together that is x 80 to 120 and y 30 to 90.
    EXPECT_EQ(QVUtils::combineAABBInWorld({child, other}), (engine::Rect{{80, 30}, {40, 60}}));
    EXPECT_EQ(QVUtils::combineAABBInWorld({child, nullptr, other}), world); // stops at the null
    // A null at the front ends the walk before any node is counted, which leaves the empty
    // rectangle.
    EXPECT_EQ(QVUtils::combineAABBInWorld({nullptr, child}), engine::Rect{});

    // The stretched width makes the correction depend on scale. Moving the anchor from (0.5, 0.5)
    // to (0, 1) shifts it by -15 in x and +10 in y, so the position must go from (5, 10) to (-10,
    // 20) for the node to stay where it is seen.
    child->setScaleX(3);
    Vec2 before = child->convertToWorldSpace({0, 0});
    QVUtils::setNodeAnchorPoint(child, {0, 1});
    EXPECT_EQ(child->anchorPoint(), (Vec2{0, 1}));
    Vec2 after = child->convertToWorldSpace({0, 0});
    EXPECT_NEAR(after.x, before.x, 1e-4);
    EXPECT_NEAR(after.y, before.y, 1e-4);

    EXPECT_TRUE(QVUtils::isVisibleInParent(child));
    // The child's own flag is still set. The answer turns false because the parents above it are
    // looked at as well.
    parent->setVisible(false);
    EXPECT_FALSE(QVUtils::isVisibleInParent(child));
}

TEST_F(QVUtilsHelpersTest, BezierFileGivesOnePathPerCurve) {
    const std::string file = dataDir() + "path.plist";
    // Every point line holds three pairs, and the first is the place the path passes through. A
    // curve lists points by index from 0, so "2,7" asks for a point beyond the three.
    std::ofstream(file) << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>points</key><array>
    <string>{0,0}|{-1,0}|{1,0}</string>
    <string>{10,0}|{9,1}|{11,1}</string>
    <string>{10,10}|{10,9}|{10,11}</string>
  </array>
  <key>curves</key><array>
    <string>0,1,2</string>
    <string>2,7</string>
  </array>
</dict></plist>)";
    auto paths = QVUtils::readBezierActionPlist(file.c_str(), 0.5f, false);
    ASSERT_EQ(paths.size(), 1u); // the curve through a missing point is left out, with a log line
    EXPECT_TRUE(logged("outside its 3 points"));
    ASSERT_EQ(paths[0].size(), 3u);

    // Plays the actions one after another on a fresh node and returns where it ends. Stepping by
    // hand at 1/60 s needs no running director. The raw pointers in steps are kept valid by the
    // RefPtr list of the caller.
    auto run = [](const std::vector<engine::RefPtr<engine::FiniteTimeAction>>& actions) {
        engine::RefPtr<engine::Node> node = engine::Node::create();
        std::vector<engine::FiniteTimeAction*> steps;
        for (const auto& action : actions) steps.push_back(action.get());
        auto* sequence = engine::Sequence::create(steps);
        sequence->startWithTarget(node);
        while (!sequence->isDone()) sequence->step(1.0 / 60.0);
        return node->position();
    };
    // The node ends on the first pair of the last point, {10,10}, and not on one of the two pairs
    // that follow it.
    EXPECT_EQ(run(paths[0]), (Vec2{10, 10}));
    auto closed = QVUtils::readBezierActionPlist(file.c_str(), 0.5f, true);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(run(closed[0]), (Vec2{0, 0})); // the last move returns to the first anchor
    // The closing move lasts as long as the number passed in, 0.5 s.
    EXPECT_NEAR(closed[0].back()->duration(), 0.5, 1e-9);

    // A file that does not exist gives an empty result, so a caller must look before taking the
    // first path.
    EXPECT_TRUE(QVUtils::readBezierActionPlist((dataDir() + "none.plist").c_str(), 1, false).empty());
}

} // namespace
