#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "model/Dates.h"

namespace morv {
namespace {

TEST(EncodeDate, CountsDaysFromTheLastDaysOf1899) {
    struct Case {
        int y, m, d;
        double expected;
    } cases[] = {
        {1899, 12, 30, 0},  {1899, 12, 31, 1},  {1900, 1, 1, 2},    {1899, 12, 29, -1},
        {1970, 1, 1, 25569}, {2000, 1, 1, 36526}, {2000, 3, 1, 36586}, {2024, 1, 1, 45292},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.expected);
    }
}

TEST(DecodeDate, RoundTripsEveryDayOverCenturies) {
    for (int y = 1600; y <= 2400; ++y) {
        for (int m : {1, 2, 3, 12}) {
            const int lastDay = m == 2 ? ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0 ? 29 : 28) : 31;
            for (int d : {1, lastDay}) {
                int yy = 0, mm = 0, dd = 0;
                DecodeDate(EncodeDate(y, m, d) + 0.75, yy, mm, dd);
                ASSERT_EQ(yy * 10000 + mm * 100 + dd, y * 10000 + m * 100 + d);
                ASSERT_EQ(StrToDateDMY(FormatDateDMY(EncodeDate(y, m, d))), EncodeDate(y, m, d));
            }
        }
    }
}

TEST(FormatDateDMY, WritesTwoDigitDayAndMonthAndTheWholeDayOnly) {
    EXPECT_EQ(FormatDateDMY(EncodeDate(2013, 5, 7)), "07.05.2013");
    EXPECT_EQ(FormatDateDMY(EncodeDate(1970, 1, 1) + 0.999), "01.01.1970");
    EXPECT_EQ(FormatDateDMY(EncodeDate(2024, 12, 31)), "31.12.2024");
}

TEST(StrToDateDMY, ReadsDayMonthYearWithAnOptionalTime) {
    const double may7 = EncodeDate(2013, 5, 7);
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"07.05.2013", may7},
        {"7.5.2013", may7},
        {" 07.05.2013 ", may7},
        {"29.02.2000", EncodeDate(2000, 2, 29)},
        {"29.02.2024", EncodeDate(2024, 2, 29)},
        {"31.12.9999", EncodeDate(9999, 12, 31)},
        {"07.05.2013 12:00", may7 + 0.5},
        {"07.05.2013 14:03:09", may7 + (14 * 3600 + 3 * 60 + 9) / 86400.0},
        {"07.05.2013 6:00:00", may7 + 0.25},
        // Two-digit years fall within 89 years back and 10 years ahead of the current year.
        {"07.05.13", may7},
        {"01.01.70", EncodeDate(1970, 1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(StrToDateDMY(c.text), c.expected);
    }
}

TEST(StrToDateDMY, RefusesTextsThatAreNoCalendarDate) {
    for (const char* text : {"", "abc", "29.02.1900", "29.02.2023", "31.04.2024", "32.01.2024", "00.01.2024",
                             "01.13.2024", "01.00.2024", "1/1/2024", "01-01-2024", "2024.01.01", "01.01.2024x",
                             "01.01.202", "01.01.12345", "123.01.2024", "01.01.", "01.01.2024 25:00",
                             "01.01.2024 12:60", "01.01.2024 12", "01.01.2024 12:00:61", "01.01.2024 12:5",
                             "01.01.0000", "-1.01.2024"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(TryStrToDateDMY(text).has_value());
        EXPECT_EQ(StrToDateDMYDef(text, -7.0), -7.0);
    }
}

TEST(StrToDateDMY, ErrorNamesTheText) {
    try {
        StrToDateDMY("31.02.1970");
        FAIL() << "no error";
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "'31.02.1970' is not a valid date");
    }
}

TEST(DecodeTime, SplitsTheFractionIntoClockTime) {
    struct Case {
        double fraction;
        int h, m, s;
    } cases[] = {
        {0.0, 0, 0, 0},
        {0.5, 12, 0, 0},
        {(14 * 3600 + 3 * 60 + 9) / 86400.0, 14, 3, 9},
        {(23 * 3600 + 59 * 60 + 59) / 86400.0, 23, 59, 59},
        {0.99999999999, 23, 59, 59},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fraction);
        int h = -1, m = -1, s = -1;
        DecodeTime(EncodeDate(2013, 5, 7) + c.fraction, h, m, s);
        EXPECT_EQ(h * 10000 + m * 100 + s, c.h * 10000 + c.m * 100 + c.s);
    }
}

TEST(BusinessDaysAfter, CountsWeekdaysAfterTheFirstUpToTheLast) {
    struct Case {
        const char* name;
        double from, to;
        int64_t days;
    } cases[] = {
        {"same day", EncodeDate(2026, 12, 18), EncodeDate(2026, 12, 18), 0},
        {"Friday to Monday", EncodeDate(2026, 12, 18), EncodeDate(2026, 12, 21), 1},
        {"Friday to Sunday", EncodeDate(2026, 12, 18), EncodeDate(2026, 12, 20), 0},
        {"Friday to Friday", EncodeDate(2026, 12, 11), EncodeDate(2026, 12, 18), 5},
        {"Friday to the Monday after next", EncodeDate(2026, 12, 11), EncodeDate(2026, 12, 21), 6},
        {"Saturday to Saturday", EncodeDate(2026, 12, 12), EncodeDate(2026, 12, 19), 5},
        {"times of day do not count", EncodeDate(2026, 12, 18) + 0.9, EncodeDate(2026, 12, 21) + 0.1, 1},
        {"backwards", EncodeDate(2026, 12, 21), EncodeDate(2026, 12, 18), 0},
        {"26 years", EncodeDate(2001, 1, 2), EncodeDate(2026, 12, 21), 6774},
        {"not a date", std::nan(""), EncodeDate(2026, 12, 21), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BusinessDaysAfter(c.from, c.to), c.days);
    }
    EXPECT_TRUE(IsWeekend(EncodeDate(2026, 12, 19)));
    EXPECT_TRUE(IsWeekend(EncodeDate(1899, 12, 31)));
    EXPECT_FALSE(IsWeekend(EncodeDate(2026, 12, 21)));
    EXPECT_FALSE(IsWeekend(EncodeDate(1899, 12, 29)));
}

TEST(TryStrToFileDate, ReadsTheOrdersOfDownloadedFiles) {
    struct Case {
        const char* text;
        double date;  // 0: not a date
    } cases[] = {
        {"2024-01-02", EncodeDate(2024, 1, 2)},
        {"2.1.2024", EncodeDate(2024, 1, 2)},
        {"1/2/2024", EncodeDate(2024, 1, 2)},
        {"12/31/2024", EncodeDate(2024, 12, 31)},
        {"2024-01-02 00:00:00", EncodeDate(2024, 1, 2)},
        {"01/02/2024 00:00", EncodeDate(2024, 1, 2)},
        {"31/12/2024", 0},
        {"2024/01/02", 0},
        {"1/2/24", 0},
        {"2024-01-02 16:00", 0},
        {"2024-01-02  00:00", 0},
        {"00:00", 0},
        {" 00:00:00", 0},
        {"1-2-2024", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto d = TryStrToFileDate(c.text);
        if (c.date == 0)
            EXPECT_FALSE(d.has_value());
        else
            EXPECT_EQ(d.value_or(-1), c.date);
    }
}

TEST(SystemNow, IsTodaysLocalDate) {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    const double today = EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    const double now = SystemNow();
    // A test run across midnight may see the next day.
    EXPECT_GE(now, today);
    EXPECT_LT(now, today + 2);
}

}  // namespace
}  // namespace morv
