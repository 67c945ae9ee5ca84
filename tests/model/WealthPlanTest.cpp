// The plan files of a profile and its recorded capitals: what is written reads back the same.
#include "model/WealthPlan.h"

#include <gtest/gtest.h>

#include "model/CapitalRecords.h"
#include "model/Dates.h"
#include "support/TempDir.h"

namespace morv {
namespace {

using test::TempDir;

// Gives the same plan for the same date, so a test can write one and compare what it reads with a
// second.
WealthPlan SmallPlan(double date) {
    WealthPlan p;
    p.Date = date;
    p.Capital = 6000.5;
    p.Paths = 40;
    p.Sims = 400;
    for (int year = 1; year <= 3; ++year) {
        WealthPlanYear y;
        y.Day = 251 * year;
        y.RunOutPercent = year * 1.25;
        // Rises with k inside a year, so percentiles read back in the wrong order would show: year
        // 2 starts 200.5, 204, 207.5. These steps are exact in binary and short in decimal, which
        // lets the test compare with plain equality.
        for (int k = 0; k < PlanPercentiles; ++k) y.Wealth[static_cast<std::size_t>(k)] = year * 100.25 + k * 3.5;
        p.Years.push_back(y);
    }
    return p;
}

TEST(WealthPlanFile, ReadsBackWhatIsWritten) {
    TempDir dir;
    const double day = EncodeDate(2026, 12, 1);
    const auto file = dir.Write(PlanFileName(day), WealthPlanText(SmallPlan(day)));
    EXPECT_EQ(file.filename().string(), "Plan 01.12.2026.txt");
    // The day is handed in beside the file, and the plan read must carry it as its Date.
    const Outcome<WealthPlan> read = ReadWealthPlan(file, day);
    ASSERT_TRUE(read) << read.Refused().Message();
    const WealthPlan& p = read.Value();
    const WealthPlan want = SmallPlan(day);
    EXPECT_EQ(p.Date, want.Date);
    EXPECT_EQ(p.Capital, want.Capital);
    EXPECT_EQ(p.Paths, want.Paths);
    EXPECT_EQ(p.Sims, want.Sims);
    // Must hold before the loop, which indexes both lists by the same y.
    ASSERT_EQ(p.Years.size(), want.Years.size());
    for (std::size_t y = 0; y < p.Years.size(); ++y) {
        EXPECT_EQ(p.Years[y].Day, want.Years[y].Day);
        EXPECT_EQ(p.Years[y].RunOutPercent, want.Years[y].RunOutPercent);
        EXPECT_EQ(p.Years[y].Wealth, want.Years[y].Wealth);
    }
}

// By the day its name gives, not by the order of the names (dd.mm.yyyy sorts by day first).
TEST(WealthPlanFile, TheNewestIsOfTheLatestDayOtherNamesPassedOver) {
    TempDir dir;
    // As text "Plan 30.12.2026.txt" sorts last of the three, yet 02.01.2027 is the latest day and
    // must win.
    for (const double day : {EncodeDate(2026, 12, 30), EncodeDate(2027, 1, 2), EncodeDate(2026, 11, 5)})
        dir.Write(std::string("Plans/") + PlanFileName(day), WealthPlanText(SmallPlan(day)));
    // Its name holds the latest date of all, so taking it for a plan would change the result.
    dir.Write("Plans/Plan 31.12.2099.txt.bak", "not a plan");
    dir.Write("Plans/notes.txt", "not a plan");
    const Outcome<std::optional<WealthPlan>> newest = NewestWealthPlan(dir.path());
    ASSERT_TRUE(newest) << newest.Refused().Message();
    ASSERT_TRUE(newest.Value());
    EXPECT_EQ(newest.Value()->Date, EncodeDate(2027, 1, 2));
    // A folder without plans is no failure: the outcome is good and the optional inside it is
    // empty.
    TempDir none;
    const Outcome<std::optional<WealthPlan>> nothing = NewestWealthPlan(none.path());
    ASSERT_TRUE(nothing);
    EXPECT_FALSE(nothing.Value());
}

TEST(CapitalRecordsFile, ADayRecordedAgainIsReplacedOthersKeptInOrder) {
    TempDir dir;
    // Each call returns the new list, which is passed on to the next; the March record goes in
    // first but must end up last.
    std::vector<CapitalRecord> r;
    r = WithRecord(r, {EncodeDate(2027, 3, 1), 100});
    r = WithRecord(r, {EncodeDate(2027, 1, 4) + 0.6, 90});  // a time of day is not part of the day
    r = WithRecord(r, {EncodeDate(2027, 2, 1), 95.126});
    // Replaces the 90 recorded for the same day at 0.6, so three records remain of four calls.
    r = WithRecord(r, {EncodeDate(2027, 1, 4), 91});
    const auto file = dir.Write(CapitalRecordsFileName, CapitalRecordsText(r));
    EXPECT_EQ(TempDir::Read(file), "04.01.2027 91.00\r\n01.02.2027 95.13\r\n01.03.2027 100.00\r\n");
    const Outcome<std::vector<CapitalRecord>> read = ReadCapitalRecords(file);
    ASSERT_TRUE(read) << read.Refused().Message();
    ASSERT_EQ(read.Value().size(), 3u);
    EXPECT_EQ(read.Value()[1].Date, EncodeDate(2027, 2, 1));
    // The file keeps two decimals, so 95.126 comes back as 95.13 and the third decimal is lost.
    EXPECT_EQ(read.Value()[1].Stocks, 95.13);
    // A file that does not exist reads as an empty list, not as a refusal.
    const Outcome<std::vector<CapitalRecord>> missing = ReadCapitalRecords(dir / "none.txt");
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing.Value().empty());
}

}  // namespace
}  // namespace morv
