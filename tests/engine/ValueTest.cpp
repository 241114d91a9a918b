/*
 * Checks how a Value, which can hold nothing, a bool, a number, text, an array or a dictionary,
 * reads as another kind. A table covers the plain conversions, and further tests cover fallbacks,
 * clamping, printing of reals, lookups in nested containers, copies and comparison. A read that
 * makes no sense gives the caller's fallback or, without one, zero, false or empty text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/data/Value.h"

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

TEST(Value, ConvertsBetweenKindsTheWayGamesRead) {
    struct Case {
        Value value;
        int asInt;
        double asDouble;
        bool asBool;
        std::string asString;
    };
    // Text is parsed when a number is asked for, so " -4 " gives -4 despite its spaces, while
    // asString returns it untouched. Fractions are cut toward zero: 3.7 gives 3 and -2.9 gives -2.
    // The text "true" counts as a bool but is 0 as a number, unlike Value(true), which is 1.
    const Case cases[] = {
        {Value("12"), 12, 12.0, true, "12"},
        {Value(" -4 "), -4, -4.0, true, " -4 "},
        {Value("3.7"), 3, 3.7, true, "3.7"},
        {Value("1e3"), 1000, 1000.0, true, "1e3"},
        {Value("true"), 0, 0.0, true, "true"},
        {Value("FALSE"), 0, 0.0, false, "FALSE"},
        {Value("0"), 0, 0.0, false, "0"},
        {Value(""), 0, 0.0, false, ""},
        {Value("abc"), 0, 0.0, false, "abc"},
        {Value(3), 3, 3.0, true, "3"},
        {Value(0), 0, 0.0, false, "0"},
        {Value(0.5), 0, 0.5, true, "0.5"},
        {Value(-2.9), -2, -2.9, true, "-2.9"},
        {Value(true), 1, 1.0, true, "true"},
        {Value(false), 0, 0.0, false, "false"},
        {Value(), 0, 0.0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asString);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
}

TEST(Value, FallbacksApplyOnlyWhenNothingCanBeRead) {
    EXPECT_EQ(Value("abc").asInt(7), 7);
    EXPECT_EQ(Value().asInt(7), 7);
    // "0" can be read, so its own zero wins over the 7.
    EXPECT_EQ(Value("0").asInt(7), 0);
    EXPECT_TRUE(Value("maybe").asBool(true));
    EXPECT_EQ(Value(ValueMap{}).asString("x"), "x");
    EXPECT_EQ(Value(ValueVector{}).asInt(-1), -1);
}

TEST(Value, NumbersOutsideTheRangeClampInsteadOfOverflowing) {
    // 2^40 is far above the largest int; keeping just its low 32 bits would give 0.
    EXPECT_EQ(Value(std::int64_t{1} << 40).asInt(), std::numeric_limits<int>::max());
    EXPECT_EQ(Value(1e300).asInt64(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Value(-1e300).asInt(), std::numeric_limits<int>::min());
    // NaN lies on neither side of the range, so there is no end to clamp to and it reads as 0.
    EXPECT_EQ(Value(std::nan("")).asInt(), 0);
    EXPECT_EQ(Value("99999999999999999999").asInt64(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Value("9223372036854775807").asInt64(), std::numeric_limits<std::int64_t>::max());
}

TEST(Value, RealsPrintInTheirShortestExactForm) {
    // Each number goes to text and back and must return as the same double, so 1.0 / 3.0 needs
    // many more digits than a fixed six.
    for (double number : {0.1, 1.0 / 3.0, 1e-300, 123456789.125, -0.0}) {
        Value printed(Value(number).asString());
        EXPECT_EQ(printed.asDouble(), number) << printed.asString();
    }
}

TEST(Value, DictionaryAndArrayHelpers) {
    Value root(ValueMap{{"name", Value("Belle")}, {"stars", Value("3")}, {"list", Value(ValueVector{Value(1), Value(2)})}});
    ASSERT_NE(root.find("name"), nullptr);
    EXPECT_EQ(root.find("missing"), nullptr);
    EXPECT_EQ(Value(5).find("name"), nullptr);
    EXPECT_EQ(root.get("stars").asInt(), 3);
    // A missing key, like an index past the end, gives a null Value, so lookups can be chained
    // without a check at each step.
    EXPECT_TRUE(root.get("missing").isNull());
    EXPECT_EQ(root.get("list").at(1).asInt(), 2);
    EXPECT_TRUE(root.get("list").at(9).isNull());
    // The stored text "3" is converted on the way out; the -1 is for a missing key.
    EXPECT_EQ(engine::intForKey(root.asValueMap(), "stars", -1), 3);
    EXPECT_EQ(engine::intForKey(root.asValueMap(), "missing", -1), -1);
    EXPECT_EQ(engine::stringForKey(root.asValueMap(), "name"), "Belle");
}

TEST(Value, CopiesAreDeepAndComparisonIsExact) {
    Value original(ValueMap{{"inner", Value(ValueMap{{"n", Value(1)}})}});
    Value copy = original;
    // Changes n two levels down in the copy. If the inner dictionary were shared, the original
    // would now read 2 as well.
    copy.find("inner")->asValueMap()["n"] = Value(2);
    EXPECT_EQ(original.get("inner").get("n").asInt(), 1);
    EXPECT_NE(original, copy);
    // The kind is part of the comparison, so 1, 1.0 and "1" all differ although they convert to
    // the same number.
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value("1"), Value(1));
    EXPECT_EQ(Value(ValueVector{Value("a"), Value(true)}), Value(ValueVector{Value("a"), Value(true)}));

    Value number(4);
    number.asValueVector().push_back(Value("x")); // becomes an array on mutable access
    EXPECT_TRUE(number.isVector());
    // The old 4 is dropped and not kept as a first element, so "x" sits at index 0.
    EXPECT_EQ(number.at(0).asString(), "x");
}

} // namespace
