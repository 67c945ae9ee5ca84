#include <gtest/gtest.h>

#include "market/Advice.h"
#include "market/MarketData.h"
#include "model/Dates.h"
#include "model/ProfileState.h"

namespace morv {
namespace {

class Advice : public ::testing::Test {
protected:
    MarketData market;
    ProfileState profile{"/nonexistent"};

    void Days(std::size_t n, int32_t newestGroup) {
        market.SnP500Data.assign(n, TSnP500Day{});
        if (n > 0) market.SnP500Data.back().Group = newestGroup;
    }
};

TEST_F(Advice, NeedsTwoDays) {
    profile.GroupRatios.fill(0.5);
    for (std::size_t n : {0u, 1u}) {
        SCOPED_TRACE(n);
        Days(n, 3);
        EXPECT_FALSE(ShowTodayAdvice(market, profile));
        if (n == 1) {
            EXPECT_EQ(market.SnP500Data.back().UPROPart, 0);
        }
    }
}

TEST_F(Advice, ShareOfTheNewestDaysGroup) {
    struct Case {
        int32_t group;
        double ratio;
        const char* groupText;
        const char* uproText;
    } cases[] = {
        {0, 0.4523, "1", "45.23 %"},
        {22, 1.0, "23", "100.00 %"},
        {11, 0.0, "12", "0.00 %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        profile.GroupRatios.fill(0.77);
        profile.GroupRatios[c.group] = c.ratio;
        Days(3, c.group);
        const auto advice = ShowTodayAdvice(market, profile);
        ASSERT_TRUE(advice);
        EXPECT_EQ(advice->GroupText, c.groupText);
        EXPECT_EQ(advice->UproText, c.uproText);
        EXPECT_EQ(market.SnP500Data.back().UPROPart, c.ratio);
        EXPECT_EQ(market.SnP500Data[1].UPROPart, 0);
    }
}

TEST(AdviceAgeWarning, OnlyWhenTheNewestDayIsMoreThanFiveBusinessDaysOld) {
    const double today = EncodeDate(2026, 12, 21);  // a Monday
    struct Case {
        const char* name;
        std::vector<double> dates;
        std::string warning;  // empty: none
    } cases[] = {
        {"no history", {}, ""},
        {"today", {today - 1, today}, ""},
        {"five business days", {EncodeDate(2026, 12, 14)}, ""},
        {"a day after today", {today + 1}, ""},
        {"six business days, over a weekend", {EncodeDate(2026, 12, 11)},
         "Today's advice rests on the newest stored S&P 500 day, 11.12.2026, which is 6 business days old (today "
         "is 21.12.2026). Bring the history up to date with \"Import closes...\" in the main window or morv-cli "
         "import-closes FILE (see \"Bringing the history up to date\" in the README), then ask for the advice "
         "again."},
        {"the bundled history", {EncodeDate(2000, 12, 29), EncodeDate(2001, 1, 2)},
         "Today's advice rests on the newest stored S&P 500 day, 02.01.2001, which is 6774 business days old (today "
         "is 21.12.2026). Bring the history up to date with \"Import closes...\" in the main window or morv-cli "
         "import-closes FILE (see \"Bringing the history up to date\" in the README), then ask for the advice "
         "again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TSnP500Day> days;
        for (double d : c.dates) days.push_back(TSnP500Day{d});
        EXPECT_EQ(AdviceAgeWarning(days, today).value_or(""), c.warning);
    }
}

TEST(GroupRatioLine, GroupRightAlignedAndPercentWithTwoDecimals) {
    struct Case {
        int index;
        double ratio;
        const char* line;
    } cases[] = {
        {0, 0.4523, "  1:  45.23"}, {11, 1.0, " 12:  100.00"}, {22, 0.0, " 23:  0.00"}, {8, 0.05, "  9:  5.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(GroupRatioLine(c.index, c.ratio), c.line);
    }
}

}  // namespace
}  // namespace morv
