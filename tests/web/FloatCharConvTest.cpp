// The web build's double conversions against the standard library's own.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/platform/web/FloatCharConv.h"

namespace {

// Holds engine::web's parseDouble and formatDouble against std::from_chars and std::to_chars.
// Parsing has to agree in error code, stopping point, value and sign. Formatting is freer: its
// text must read back to the same double and be about as short as the standard one.
TEST(FloatCharConv, ParsesAsFromCharsDoes) {
    const char* texts[] = {"0",     "-0",    "1.5",   ".5",     "5.",      "-2.25e3", "1e308", "1e309", "-1e309",
                           "1e-400", "5e-324", "4.9406564584124654e-324", "0.1",  "1.5abc", "12 ",   "inf",
                           "-inf",  "nan",   "infinity", "+1",   " 1",      "",        "-",     "e5",    "0x10",
                           "-0x1p3", "1e",   "1e+",   "abc"};
    for (const char* text : texts) {
        SCOPED_TRACE(std::string("'") + text + "'");
        const char* end = text + std::strlen(text);
        double expected = 42, got = 42;
        const auto want = std::from_chars(text, end, expected);
        const auto have = engine::web::parseDouble(text, end, got);
        EXPECT_EQ(have.ec, want.ec);
        // Compares how far each one read: "1.5abc" stops after 3 characters, and "0x10" after the
        // first "0".
        EXPECT_EQ(have.ptr - text, want.ptr - text);
        // NaN compares unequal even to itself, so it needs a test of its own.
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(got));
        } else {
            EXPECT_EQ(got, expected); // untouched (42) on failure in both
            // 0.0 == -0.0 holds, so only the sign bit tells "-0" from "0".
            EXPECT_EQ(std::signbit(got), std::signbit(expected));
        }
    }
}

TEST(FloatCharConv, FormatsTheShortestTextThatReadsBack) {
    const double values[] = {0.0, -0.0, 0.1, 3.0, -2.5, 1.0 / 3.0, 1e21, 1e-7, 123456789.125, 5e-324,
                             std::numeric_limits<double>::max(), std::numeric_limits<double>::min()};
    for (double value : values) {
        SCOPED_TRACE(value);
        char mine[64], standard[64];
        const auto have = engine::web::formatDouble(mine, mine + sizeof mine, value);
        const auto want = std::to_chars(standard, standard + sizeof standard, value);
        // An ASSERT, because the text up to have.ptr is worth reading only if formatting
        // succeeded.
        ASSERT_EQ(have.ec, std::errc{});
        double back = 0;
        // Read back by the standard parser, so a fault in parseDouble cannot hide one in
        // formatDouble.
        std::from_chars(mine, have.ptr, back);
        EXPECT_EQ(back, value);
        EXPECT_EQ(std::signbit(back), std::signbit(value));
        // The standard's "1e+21" has 5 characters, so up to 7 pass here.
        EXPECT_LE(have.ptr - mine, want.ptr - standard + 2) << std::string(mine, have.ptr); // as short, near enough
    }
    const auto text = [](double value) {
        char buffer[64];
        return std::string(buffer, engine::web::formatDouble(buffer, buffer + sizeof buffer, value).ptr);
    };
    EXPECT_EQ(text(0.1), "0.1");
    EXPECT_EQ(text(3.0), "3");
    EXPECT_EQ(text(-2.5), "-2.5");
    char small[2];
    // 0.125 has no exact text of two characters, so this must report the lack of room.
    EXPECT_EQ(engine::web::formatDouble(small, small + 2, 0.125).ec, std::errc::value_too_large);
}

} // namespace
