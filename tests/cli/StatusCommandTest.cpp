// morv-cli ev keeps the plan of its day; record and status hold the capital against it, on a copy
// of the bundled installation and its Demo profile.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CliRun.h"
#include "jobs/PlanStatus.h"
#include "model/Dates.h"
#include "model/Format.h"
#include "model/WealthPlan.h"
#include "support/TempDir.h"

namespace morv::test {
namespace {

namespace fs = std::filesystem;

// PlanBusinessDay takes the birth date along with the plan, so this must agree with the Demo
// profile or the day counts worked out here would not be comparable with the command's.
const double Born = EncodeDate(1960, 6, 15);  // the Demo's

// Each test works on its own copy of the installation, so a plan or record exists just when the
// test has made it. The tests run the commands through Cli and then read the resulting files with
// Plan and TempDir::Read, or parse the output.
class StatusCommandTest : public ::testing::Test {
protected:
    TempDir home;

    void SetUp() override { fs::copy(MORV_INSTALL_DIR, home.path(), fs::copy_options::recursive); }

    // The common options are put in front of the command. The fixed seed makes runs comparable; a
    // test passes another one when it needs a run with different results.
    CliResult Cli(const std::string& today, std::vector<std::string> args, const std::string& seed = "5") {
        args.insert(args.begin(), {"--home", home.path().string(), "--today", today, "--seed", seed, "--threads", "2"});
        return RunMorvCli(args);
    }
    fs::path Demo() const { return home / "Profiles/Demo"; }
    // A plan that cannot be read is reported and comes back empty, and the test goes on. Callers
    // therefore assert the size of Years before they index it.
    WealthPlan Plan(const std::string& day) {
        const Outcome<WealthPlan> p = ReadWealthPlan(Demo() / PlansFolderName / ("Plan " + day + ".txt"));
        EXPECT_TRUE(p) << (p ? "" : p.Refused().Message());
        return p ? p.Value() : WealthPlan{};
    }
    // The first date on which the plan has come `day` business days.
    static double DateOf(const WealthPlan& plan, int32_t day) {
        // Tries one calendar date after another from the day after the plan, so days that do not
        // raise the count are passed over. It ends only if the count reaches the day asked for.
        double d = plan.Date + 1;
        while (PlanBusinessDay(plan, Born, d) < day) ++d;
        return d;
    }
};

// The value of the EV log's line "<p>th Percentile: <value> ...".
std::string LoggedPercentile(const std::string& out, int p) {
    // The value runs up to the next space. An absent line gives "", which then fails the
    // comparison. A one-digit p could match inside a longer number, as "5th" does in "95th"; the
    // test asks for 10, 50 and 90.
    const std::string key = std::to_string(p) + "th Percentile: ";
    const std::size_t at = out.find(key);
    if (at == std::string::npos) return "";
    const std::size_t from = at + key.size();
    return out.substr(from, out.find(' ', from) - from);
}

TEST_F(StatusCommandTest, EvKeepsItsBandsAsThePlanOfItsDayTheNewestRunOfTheDayKept) {
    CliResult ev = Cli("01.12.2026", {"ev", "--profile", "Demo"});
    ASSERT_EQ(ev.code, 0) << ev.err;
    // The second run has another seed, so its percentiles can tell which run the file holds. From
    // here on ev is that second run, and the plan is compared with its log.
    ev = Cli("01.12.2026", {"ev", "--profile", "Demo"}, "6");
    ASSERT_EQ(ev.code, 0) << ev.err;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Demo() / PlansFolderName)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Plan 01.12.2026.txt"});
    const WealthPlan plan = Plan("01.12.2026");
    ASSERT_FALSE(plan.Years.empty());
    EXPECT_EQ(plan.Capital, 1000000);
    // The last year ends on the run's last day with the run's own percentiles: the second run's.
    for (int p : {10, 50, 90})
        EXPECT_EQ(FormatFixed(plan.Years.back().Wealth[static_cast<std::size_t>(p - 1)], 2), LoggedPercentile(ev.out, p))
            << p << "\n" << ev.out;
    const std::string day = std::to_string(plan.Years.back().Day);
    EXPECT_NE(ev.out.find("Day: " + day + ", Bankruptcy: " + FormatFixed(plan.Years.back().RunOutPercent, 3)),
              std::string::npos)
        << ev.out;
}

TEST_F(StatusCommandTest, ACapitalBelowEveryBandAndOneInTheMiddle) {
    ASSERT_EQ(Cli("01.12.2026", {"ev", "--profile", "Demo"}).code, 0);
    const WealthPlan plan = Plan("01.12.2026");
    ASSERT_GE(plan.Years.size(), 2u);
    const WealthPlanYear& year = plan.Years[0];
    // One date lies halfway through the first plan year, between the stored year-ends; the other
    // is the first date that reaches the year-end itself. The assertion below makes sure the count
    // lands on that day and does not jump past it, as the later checks use the year's own figures.
    const double low = DateOf(plan, year.Day / 2), yearEnd = DateOf(plan, year.Day);
    ASSERT_EQ(PlanBusinessDay(plan, Born, yearEnd), year.Day);
    // Between the 50th and 51st percentile of the first year-end.
    const double middle = (year.Wealth[49] + year.Wealth[50]) / 2;
    ASSERT_LT(year.Wealth[49], year.Wealth[50]);
    // Later than every date recorded below, because record refuses a date after today.
    const std::string today = FormatDateDMY(yearEnd + 10);
    // The dates are entered out of order and yearEnd twice, first with 999. The file must still
    // come out sorted by date, with the middle value in place of 999.
    for (const auto& [date, stocks] : std::vector<std::pair<double, std::string>>{
             {low, "1"}, {yearEnd, "999"}, {yearEnd, FormatFixed(middle, 2)}, {plan.Date - 30, "5"}}) {
        const CliResult r = Cli(today, {"record", "--profile", "Demo", "--stocks", stocks, "--date", FormatDateDMY(date)});
        ASSERT_EQ(r.code, 0) << r.err;
    }
    // The day recorded again holds its second capital only.
    EXPECT_EQ(TempDir::Read(Demo() / CapitalRecordsFileName),
              FormatDateDMY(plan.Date - 30) + " 5.00\r\n" + FormatDateDMY(low) + " 1.00\r\n" + FormatDateDMY(yearEnd) +
                  " " + FormatFixed(middle, 2) + "\r\n");

    // With --json the document goes to stdout and the sentence to stderr, so stdout can be parsed
    // as it is.
    const CliResult r = Cli(today, {"status", "--profile", "Demo", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const nlohmann::json doc = nlohmann::json::parse(r.out);
    EXPECT_EQ(doc["plan_date"], "2026-12-01");
    ASSERT_EQ(doc["records"].size(), 2u);  // the one before the plan is not held against it
    EXPECT_EQ(doc["records"][0]["percentile"], 0);
    EXPECT_EQ(doc["records"][1]["business_day"], year.Day);
    EXPECT_EQ(doc["records"][1]["percentile"], 50);
    // The record falls exactly on a year-end, so its risk and bands must equal the stored year
    // without any interpolation.
    EXPECT_DOUBLE_EQ(doc["records"][1]["run_out_percent"].get<double>(), year.RunOutPercent);
    EXPECT_DOUBLE_EQ(doc["records"][1]["bands"]["p50"].get<double>(), year.Wealth[49]);
    EXPECT_EQ(doc["percentile"], 50);
    const std::string sentence = "The capital of " + FormatDateDMY(yearEnd) +
                                 " is at the 50th percentile of the plan of 01.12.2026; ";
    EXPECT_NE(r.err.find(sentence), std::string::npos) << r.err;
}

// No ev has run in this fresh home, so status has no plan to hold the capital against. A date
// after today ends with code 1 and a negative amount with code 2; neither may leave a records file
// behind.
TEST_F(StatusCommandTest, RefusedWithoutAPlanAndARecordAfterTodayIsRefused) {
    CliResult r = Cli("01.12.2026", {"status", "--profile", "Demo"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("keeps no plan yet"), std::string::npos) << r.err;
    r = Cli("01.12.2026", {"record", "--profile", "Demo", "--stocks", "100", "--date", "02.12.2026"});
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(fs::exists(Demo() / CapitalRecordsFileName));
    r = Cli("01.12.2026", {"record", "--profile", "Demo", "--stocks", "-1"});
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_FALSE(fs::exists(Demo() / CapitalRecordsFileName));
}

}  // namespace
}  // namespace morv::test
