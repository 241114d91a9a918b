/*
 * Runs a table of stored values of many types through one reading function and checks both halves
 * of the answer, the star count and whether the value counts as a result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "game/levels/StoredStars.h"

namespace {

using engine::Value;
using game::StoredStars;

TEST(StoredStars, StoredValuesReadAsZeroToThreeAndOnlyGradesCountAsResults) {
    struct Case {
        Value stored;
        int stars;
        bool isResult;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Whole numbers outside 0 to 3 still give a clamped count (9 gives 3, -4 gives 0) but are no
    // result. An empty Value is a valid 0; fractions and other text give 0 and no result.
    const Case cases[] = {
        {Value(), 0, true},        {Value(0), 0, true},     {Value(3), 3, true},       {Value("2"), 2, true},
        {Value(2.0), 2, true},     {Value(9), 3, false},    {Value(-4), 0, false},     {Value(4), 3, false},
        {Value(std::int64_t{99999999999}), 0, false},       {Value("99999999999"), 0, false},
        {Value(1e308), 0, false},  {Value(-1e308), 0, false}, {Value(inf), 0, false},  {Value(std::nan("")), 0, false},
        {Value(2.5), 0, false},    {Value("2 stars"), 0, false}, {Value(""), 0, false}, {Value(true), 0, false},
        {Value(engine::ValueMap{{"k", Value(3)}}), 0, false},
    };
    for (const Case& c : cases) {
        const StoredStars::Reading reading = StoredStars::interpret(c.stored);
        EXPECT_EQ(reading.stars, c.stars) << c.stored.asString("?");
        EXPECT_EQ(reading.isResult, c.isResult) << c.stored.asString("?");
    }
}

} // namespace
