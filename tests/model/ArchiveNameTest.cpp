#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/ArchiveName.h"
#include "model/Dates.h"
#include "model/Params.h"
#include "model/ProfileState.h"
#include "model/RunControl.h"

namespace morv {
namespace {

double At(int y, int mo, int d, int h, int mi, int s) { return EncodeDate(y, mo, d) + (h * 3600 + mi * 60 + s) / 86400.0; }

TParameter Example() {
    TParameter p;
    p.BusinessDaysLeft = 5000;
    p.TodayDayLeft = 2907;
    p.TodayRisk = 0.05;
    p.StocksCapital = 20000;
    p.GoldCapital = 2000;
    p.MonthlyExpences = 20;
    return p;
}

TEST(ArchiveFileName, NamesTheParametersAndTheSecondOfWriting) {
    EXPECT_EQ(ArchiveFileName(Example(), At(2013, 5, 7, 14, 3, 9)),
              "BDL5000_BDBG2907_RISK5.00_S20000_G2000_R20_2013-05-07-14-03-09.txt");
}

TEST(ArchiveFileName, RoundsDollarsHalfToEvenAndRiskToTwoDecimals) {
    struct Case {
        const char* name;
        void (*change)(TParameter&);
        const char* expected;
    } cases[] = {
        {"risk", [](TParameter& p) { p.TodayRisk = 0.0512345; }, "BDL5000_BDBG2907_RISK5.12_S20000_G2000_R20_"},
        {"no gold", [](TParameter& p) { p.GoldCapital = 0; }, "BDL5000_BDBG2907_RISK5.00_S20000_G0_R20_"},
        {"halves", [](TParameter& p) { p.StocksCapital = 2.5; p.GoldCapital = 3.5; p.MonthlyExpences = 20.5; },
         "BDL5000_BDBG2907_RISK5.00_S2_G4_R20_"},
        {"above halves", [](TParameter& p) { p.StocksCapital = 19999.51; p.MonthlyExpences = 21.5; },
         "BDL5000_BDBG2907_RISK5.00_S20000_G2000_R22_"},
        {"negative days", [](TParameter& p) { p.BusinessDaysLeft = -3; p.TodayDayLeft = -15; },
         "BDL-3_BDBG-15_RISK5.00_S20000_G2000_R20_"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TParameter p = Example();
        c.change(p);
        EXPECT_EQ(ArchiveFileName(p, At(2013, 5, 7, 14, 3, 9)), std::string(c.expected) + "2013-05-07-14-03-09.txt");
    }
}

TEST(ArchiveFileName, WritesTheClockWithLeadingZeros) {
    const std::string prefix = "BDL5000_BDBG2907_RISK5.00_S20000_G2000_R20_";
    EXPECT_EQ(ArchiveFileName(Example(), At(2000, 1, 1, 0, 0, 0)), prefix + "2000-01-01-00-00-00.txt");
    EXPECT_EQ(ArchiveFileName(Example(), At(1999, 12, 31, 23, 59, 59)), prefix + "1999-12-31-23-59-59.txt");
}

TEST(ArchiveFileName, ReadsTheProfilesParametersAndTheRunsClock) {
    NullFrontEnd ui;
    RunControl run(ui);
    ProfileState profile("/nonexistent");
    profile.UserParams = Example();
    run.NowSource = [] { return At(2013, 5, 7, 14, 3, 9); };
    EXPECT_EQ(ArchiveFileName(run, profile), "BDL5000_BDBG2907_RISK5.00_S20000_G2000_R20_2013-05-07-14-03-09.txt");
}

// The name read back gives the second it was made for, and which file of that second it is.
TEST(ArchiveNameStamp, TheSecondOfWritingAndTheCopyOrNothing) {
    const std::string p = "BDL5000_BDBG2907_RISK5.00_S20000_G2000_R20_";
    struct Case {
        std::string name;
        std::optional<double> written;
        int copy;
    } cases[] = {
        {ArchiveFileName(Example(), At(2013, 5, 7, 14, 3, 9)), At(2013, 5, 7, 14, 3, 9), 1},
        {ArchiveFileName(Example(), At(1999, 12, 31, 23, 59, 59)), At(1999, 12, 31, 23, 59, 59), 1},
        {p + "2024-02-29-00-00-00_2.txt", At(2024, 2, 29, 0, 0, 0), 2},
        {p + "2024-02-29-00-00-00_1000.txt", At(2024, 2, 29, 0, 0, 0), 1000},
        {p + "2023-02-29-00-00-00.txt", std::nullopt, 0},
        {p + "2024-13-01-00-00-00.txt", std::nullopt, 0},
        {p + "2024-01-01-24-00-00.txt", std::nullopt, 0},
        {p + "2024-01-01-10-60-00.txt", std::nullopt, 0},
        {p + "2024-01-01-10-00-00_1.txt", std::nullopt, 0},
        {p + "2024-01-01-10-00-00_02.txt", std::nullopt, 0},
        {p + "2024-01-01-10-00-00_x.txt", std::nullopt, 0},
        {p + "2024-01-01-10-00-00.ini", std::nullopt, 0},
        {p + "2024+01-01-10-00-00.txt", std::nullopt, 0},
        {"2024-01-01-10-00-00.txt", std::nullopt, 0},
        {"a.txt", std::nullopt, 0},
        {"_2.txt", std::nullopt, 0},
        {".txt", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto stamp = ArchiveNameStamp(c.name);
        ASSERT_EQ(stamp.has_value(), c.written.has_value());
        if (!stamp) continue;
        EXPECT_DOUBLE_EQ(stamp->written, *c.written);
        EXPECT_EQ(stamp->copy, c.copy);
    }
}

TEST(AddNamePart, AppendsTagValueAndSeparator) {
    std::string name = "X_";
    AddNamePart(name, "BDL", "12");
    AddNamePart(name, "", "");
    EXPECT_EQ(name, "X_BDL12__");
}

}  // namespace
}  // namespace morv
