/*
 * Pins down CalcDerivedParams, which fills in three values in a fixed order: daily expenses,
 * business days left to the 85th birthday, and the days left once the gold has paid its share. A
 * step that fails leaves the later values as they were, so the failure tests plant 1 and 123 and
 * look at which survive. DerivedParamsProblem is asked the same questions without a parameter set
 * and has to agree on the key at fault.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/Dates.h"
#include "model/Format.h"
#include "model/Params.h"

namespace morv {
namespace {

TParameter WorkedExample() {
    TParameter p;
    p.DateOfBirth = EncodeDate(1970, 1, 1);
    p.MonthlyExpences = 20;
    p.GoldCapital = 2000;
    return p;
}

const double NewYear2024 = EncodeDate(2024, 1, 1);

TEST(CalcDerivedParams, WorkedExampleComesOutToTheDigit) {
    TParameter p = WorkedExample();
    // Daily expenses are 20 / 20.933 = 0.9554, so 2000 of gold pays 2093.3 days, rounded to 2093,
    // and 7787 - 2093 leaves 5694.
    ASSERT_TRUE(CalcDerivedParams(p, NewYear2024));
    EXPECT_DOUBLE_EQ(p.DailyExpences, 20 / 20.933);
    EXPECT_EQ(p.BusinessDaysLeft, 7787);
    EXPECT_EQ(p.TodayDayLeft, 5694);
}

TEST(CalcDerivedParams, CountsWholeDaysToThe85thBirthday) {
    // 85 years of 365.25 days make 31046.25 days, whose whole part gives the end day. A birth time
    // of 0.75 lifts the sum to 31047, one day later. The reference loses its fraction first, so
    // adding 0.99 to it changes nothing.
    const double endDay = EncodeDate(1970, 1, 1) + 31046;
    struct Case {
        const char* name;
        double dateOfBirthTime;
        double reference;
        int32_t expected;
    } cases[] = {
        {"on the end day", 0, endDay, 0},
        {"time of day on the reference is ignored", 0, NewYear2024 + 0.99, 7787},
        {"time of day of birth shifts the end day", 0.75, endDay, 1},  // 31046.25 + 0.75 reaches the next day
        {"one day before the end", 0, endDay - 1, 1},                  // 0.688 business days
        {"after the end day", 0, endDay + 365, -251},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TParameter p = WorkedExample();
        p.DateOfBirth += c.dateOfBirthTime;
        p.GoldCapital = 0;
        ASSERT_TRUE(CalcDerivedParams(p, c.reference));
        EXPECT_EQ(p.BusinessDaysLeft, c.expected);
        EXPECT_EQ(p.TodayDayLeft, c.expected);  // no gold: the stocks pay every day
    }
}

// A monthly figure whose daily expenses times 0.5, 1.5 and 2.5 are exact doubles,
// so that the gold days fall exactly on a half.
double ExactHalvesDaily(TParameter& p) {
    // Multiplying by 0.5 is exact for such a figure, so just 1.5 and 2.5 are compared with their
    // long double products. The figure found stays in p.MonthlyExpences, and the caller relies on
    // that when it puts gold into the same p.
    for (double monthly = 20;; monthly += 1) {
        p.MonthlyExpences = monthly;
        p.GoldCapital = 0;
        EXPECT_TRUE(CalcDerivedParams(p, NewYear2024));
        const long double d = p.DailyExpences;
        if (static_cast<long double>(p.DailyExpences * 1.5) == 1.5L * d &&
            static_cast<long double>(p.DailyExpences * 2.5) == 2.5L * d)
            return p.DailyExpences;
    }
}

TEST(CalcDerivedParams, GoldDaysRoundHalvesToEven) {
    TParameter p = WorkedExample();
    const double daily = ExactHalvesDaily(p);
    struct Case {
        double goldInDays;
        int32_t goldDays;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {0.49, 0}, {2.51, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.goldInDays);
        // Dividing by the daily expenses gives back the exact half, so the tie rule decides: 0.5
        // goes to 0 and 2.5 to 2, where rounding away from zero would give 1 and 3.
        p.GoldCapital = daily * c.goldInDays;
        ASSERT_TRUE(CalcDerivedParams(p, NewYear2024));
        EXPECT_EQ(p.BusinessDaysLeft - p.TodayDayLeft, c.goldDays);
    }
}

TEST(CalcDerivedParams, MoreGoldThanDaysLeftGivesANegativeCount) {
    TParameter p = WorkedExample();
    p.GoldCapital = 1e6;
    ASSERT_TRUE(CalcDerivedParams(p, NewYear2024));
    EXPECT_EQ(p.TodayDayLeft, 7787 - 1046650);
}

TEST(CalcDerivedParams, ExpensesThatGiveNoDailyFigureFailAfterTheFirstTwoValues) {
    const std::string message = "Field Monthly Expences should be greater then 0!";
    struct Case {
        // 4.9e-324 is above 0 but the smallest double there is, so dividing it by 20.933 gives 0:
        // the check has to look at the daily figure, not at the monthly one alone. Rows without
        // gold are refused as well, so having nothing to divide is no way round it.
        double monthly, gold;
    } cases[] = {{0, 2000}, {0, 0}, {-20, 2000}, {4.9e-324, 0}, {std::nan(""), 2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.monthly) + " " + std::to_string(c.gold));
        TParameter p = WorkedExample();
        p.MonthlyExpences = c.monthly;
        p.GoldCapital = c.gold;
        p.BusinessDaysLeft = 1;
        p.TodayDayLeft = 123;
        const Checked derived = CalcDerivedParams(p, NewYear2024);
        ASSERT_FALSE(derived);
        EXPECT_EQ(derived.Refused().Message(), message);
        EXPECT_EQ(derived.Refused().Key, "MonthlyExpences");
        EXPECT_EQ(p.BusinessDaysLeft, 7787);
        EXPECT_EQ(p.TodayDayLeft, 123);
        ASSERT_TRUE(DerivedParamsProblem(c.monthly, c.gold));
        EXPECT_EQ(DerivedParamsProblem(c.monthly, c.gold)->key, "MonthlyExpences");
    }
}

// A reference date so far from the birth date that no day count holds it: only the daily
// expenses are new, and the refusal says why.
TEST(CalcDerivedParams, DatesBeyondAnyDayCountAreRefused) {
    TParameter p = WorkedExample();
    p.BusinessDaysLeft = 1;
    p.TodayDayLeft = 123;
    const Checked derived = CalcDerivedParams(p, 1e12);
    ASSERT_FALSE(derived);
    EXPECT_EQ(derived.Refused().Message(), "Invalid floating point operation");
    EXPECT_DOUBLE_EQ(p.DailyExpences, 20 / 20.933);
    EXPECT_EQ(p.BusinessDaysLeft, 1);
    EXPECT_EQ(p.TodayDayLeft, 123);
    // Called directly, the day count throws; CalcDerivedParams turns the same failure into a
    // refusal.
    EXPECT_THROW(BusinessDaysTo85th(p.DateOfBirth, 1e12), CalcError);
}

// The gold's business days must fit a day count: the refusal names the gold's bound for these
// expenses, and that bound is exactly what is still taken.
TEST(CalcDerivedParams, GoldBeyondAnyDayCountFailsWithItsBound) {
    for (double monthly : {2000.0, 3.5}) {
        SCOPED_TRACE(monthly);
        const auto problem = DerivedParamsProblem(monthly, 1e12);
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->key, "GoldCapital");
        const std::string head = "Field Gold should not be greater then ";
        const std::string tail = " with Monthly Expences of " + FormatGeneral(monthly) + "!";
        ASSERT_EQ(problem->message.rfind(head, 0), 0u) << problem->message;
        ASSERT_GT(problem->message.size(), head.size() + tail.size());
        EXPECT_EQ(problem->message.substr(problem->message.size() - tail.size()), tail);
        // Reads the bound back out of the message, between its fixed head and tail. The bound
        // depends on the expenses and not on the gold asked for, which is why the text made for
        // 1e12 is expected again below for twice the bound.
        const double bound = *ParseReal(problem->message.substr(head.size(), problem->message.size() - head.size() - tail.size()));
        EXPECT_FALSE(DerivedParamsProblem(monthly, bound));
        EXPECT_TRUE(DerivedParamsProblem(monthly, bound * 1.001));
        TParameter p = WorkedExample();
        p.MonthlyExpences = monthly;
        p.GoldCapital = bound * 2;
        p.TodayDayLeft = 123;
        const Checked derived = CalcDerivedParams(p, NewYear2024);
        ASSERT_FALSE(derived);
        EXPECT_EQ(derived.Refused().Message(), problem->message);
        EXPECT_EQ(derived.Refused().Key, "GoldCapital");
        EXPECT_EQ(p.TodayDayLeft, 123);
    }
}

}  // namespace
}  // namespace morv
