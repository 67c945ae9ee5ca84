#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/Format.h"

namespace morv {
namespace {

TEST(FormatFixed, RoundsCorrectlyAndNeverPrintsANegativeZero) {
    struct Case {
        double value;
        int decimals;
        const char* expected;
    } cases[] = {
        {2.0, 2, "2.00"},
        {1.005, 2, "1.00"},  // 1.005 is stored slightly below the half
        {2.675, 2, "2.67"},
        {0.125, 2, "0.12"},  // an exact binary half goes to the even digit
        {0.375, 2, "0.38"},
        {0.5, 0, "0"},
        {1.5, 0, "2"},
        {2.5, 0, "2"},
        {-1.5, 0, "-2"},
        {-0.001, 2, "0.00"},
        {-0.0, 2, "0.00"},
        {-0.004, 3, "-0.004"},
        {20000, 0, "20000"},
        {1e20, 2, "100000000000000000000.00"},
        {0.000123456, 6, "0.000123"},
        {7787.37, 4, "7787.3700"},
    };
    EXPECT_EQ(FormatFixed(-1.7976931348623157e308, 1).size(), 1 + 309 + 2u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.expected);
    }
}

TEST(FormatGeneral, GivesTheShortestTextOfFifteenDigits) {
    struct Case {
        double value;
        const char* expected;
    } cases[] = {
        {20000, "20000"},
        {20.5, "20.5"},
        {4.87654321, "4.87654321"},
        {0.1, "0.1"},
        {0.07 * 100, "7"},  // 7.000000000000001 in binary, hidden by 15 digits
        {1.0 / 3, "0.333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1e+15"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {-2.5, "-2.5"},
        {-0.0, "0"},
        {0, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatGeneral(c.value), c.expected);
    }
}

TEST(RoundHalfEven, SendsHalvesToTheEvenNeighbour) {
    struct Case {
        long double value;
        int64_t expected;
    } cases[] = {
        {0.5L, 0},         {1.5L, 2},       {2.5L, 2},         {3.5L, 4},        {-0.5L, 0},
        {-1.5L, -2},       {-2.5L, -2},     {2.4999999L, 2},   {2.5000001L, 3},  {7787.37L, 7787},
        {2093.3L, 2093},   {-7.6L, -8},     {0.0L, 0},         {1e30L, INT64_MAX}, {-1e30L, INT64_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.value));
        EXPECT_EQ(RoundHalfEven(c.value), c.expected);
    }
    EXPECT_EQ(RoundHalfEven(std::numeric_limits<long double>::quiet_NaN()), 0);
}

TEST(ParseReal, AcceptsWhatUsersAndFilesWrite) {
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"12", 12}, {"-1", -1}, {"1.5", 1.5}, {"1e3", 1000}, {" 12 ", 12}, {"\t2.25\t", 2.25},
        {"+3", 3},  {".5", 0.5}, {"20.", 20}, {"-0.05", -0.05}, {"4.87654321", 4.87654321},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto v = ParseReal(c.text);
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(*v, c.expected);
    }
}

TEST(ParseReal, RefusesAnythingElse) {
    for (const char* text : {"", "   ", "1,5", "abc", "1.2.3", "inf", "nan", "-inf", "+nan", "INF", "12abc",
                             "1e", "--1", "+-1", "-+1", "1 2", "0x10", "1e400", "-", "."}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParseReal(text).has_value());
    }
}

TEST(ParseInt, AcceptsDecimalIntegersOnly) {
    struct Case {
        const char* text;
        int64_t expected;
    } cases[] = {{"42", 42}, {"-7", -7}, {" 5 ", 5}, {"+5", 5}, {"0", 0}, {"9223372036854775807", INT64_MAX}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto v = ParseInt(c.text);
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(*v, c.expected);
    }
    for (const char* text : {"1.5", "", " ", "1e3", "99999999999999999999", "0x1", "- 1", "++1", "+-1", "7a"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParseInt(text).has_value());
    }
}

TEST(Format, RendersTheProgramsMessageTexts) {
    struct Case {
        const char* fmt;
        std::initializer_list<FormatArg> args;
        const char* expected;
    };
    const Case cases[] = {
        {"Day: %d, Bankruptcy: %.3f, with ProbDeath: %.3f", {int64_t{12}, 0.12345, 0.0625},
         "Day: 12, Bankruptcy: 0.123, with ProbDeath: 0.062"},
        {" %2d:  %2.2F", {int64_t{3}, 0.5}, "  3:  0.50"},
        {" %2d:  %2.2F", {int64_t{23}, 100.0}, " 23:  100.00"},
        {"Group %d, Ratio = %.2f ", {int64_t{1}, 0.456}, "Group 1, Ratio = 0.46 "},
        {"For ETF Capital = %.0f , Min Risk = %f ", {20000.5, 5.0}, "For ETF Capital = 20000 , Min Risk = 5.00 "},
        {"%.0f|%.0f", {2.5, 3.5}, "2|4"},
        {"File %s not found.", {std::string_view("a b.txt")}, "File a b.txt not found."},
        {"%d%%", {int64_t{50}}, "50%"},
        {"[%5s|%-5s]", {std::string_view("ab"), std::string_view("ab")}, "[   ab|ab   ]"},
        {"%05d|%.2d|%-4d|", {int64_t{-42}, int64_t{7}, int64_t{3}}, "-0042|07|3   |"},
        {"%.4f", {-0.00001}, "0.0000"},
        {"%g", {20.5}, "20.5"},
        {"%x and %d", {int64_t{1}}, "%x and 1"},
        {"no directives", {}, "no directives"},
        {"trailing %", {}, "trailing %"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fmt);
        EXPECT_EQ(Format(c.fmt, c.args), c.expected);
    }
}

TEST(Format, PrintsTheFullRangeOfIntegers) {
    EXPECT_EQ(Format("%d", {INT64_MIN}), "-9223372036854775808");
    EXPECT_EQ(Format("%d", {INT64_MAX}), "9223372036854775807");
}

}  // namespace
}  // namespace morv
