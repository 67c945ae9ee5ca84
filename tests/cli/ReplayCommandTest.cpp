// morv-cli replay on a copy of the bundled installation and its Demo profile.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliRun.h"
#include "model/AtomicFile.h"
#include "model/TextFile.h"
#include "support/TempDir.h"

namespace morv::test {
namespace {

namespace fs = std::filesystem;

// Each test gets its own copy of the files, because several tests rewrite price_i.txt or delete
// the ratio archive and must not disturb one another. A test changes the copy first, through
// WritePriceLines or directly, and then calls Replay, which runs the command on what it finds
// there.
class ReplayCommandTest : public ::testing::Test {
protected:
    TempDir home;

    void SetUp() override {
        const fs::path install = MORV_INSTALL_DIR;
        for (const char* item : {"SNP_500.txt", "price_i.txt", "Profiles"})
            fs::copy(install / item, home / item, fs::copy_options::recursive);
    }

    CliResult Replay(const std::string& profile = "Demo", bool crises = false) {
        std::vector<std::string> args{"--home", home.path().string(), "--today", "20.12.2026", "replay", "--profile", profile};
        if (crises) args.push_back("--crises");
        return RunMorvCli(args);
    }

    std::vector<std::string> PriceLines() {
        std::string text;
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(ReadWholeFile(home / "price_i.txt", text));
        return SplitLines(text);
    }
    void WritePriceLines(const std::vector<std::string>& lines) {
        std::string text;
        for (const auto& l : lines) text += l + "\r\n";
        home.Write("price_i.txt", text);
    }
};

// The table rows: the lines that begin with a date.
std::vector<std::string> Rows(const std::string& out) {
    // The length is tested first so that the indexes 2 and 5 are valid. A row such as "05.01.1928
    // ..." has its dots there; a line holding nothing but a ten-character date is not taken as a
    // row.
    std::vector<std::string> rows;
    for (const std::string& l : SplitLines(out))
        if (l.size() > 10 && l[2] == '.' && l[5] == '.') rows.push_back(l);
    return rows;
}

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(ReplayCommandTest, DemoPrintsOneRowPerStartYearTheSummaryAndBothNotes) {
    const CliResult r = Replay();
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<std::string> price = PriceLines();
    // The length of a walk is read from the output instead of being fixed here. The space before
    // the number is searched backwards from the one after it, so "of 480 business days each" would
    // give 480.
    const std::size_t at = r.out.find(" business days each");
    ASSERT_NE(at, std::string::npos) << r.out;
    const std::size_t from = r.out.rfind(' ', at - 1) + 1;
    const std::size_t days = std::stoul(r.out.substr(from, at - from));
    const std::vector<std::string> rows = Rows(r.out);
    // Starts are at the indexes 12, 263, 514 and so on, as long as a full walk still fits. With
    // 1000 lines and 480 days, (1000 - 12 - 480) / 251 + 1 is 3: the start at 514 ends at 994,
    // while one at 765 would need 1245. The subtraction is unsigned, so the file must hold at
    // least 12 + days lines.
    ASSERT_EQ(rows.size(), (price.size() - 12 - days) / 251 + 1);
    // The first start is the 13th day of the file, the next one 251 days later.
    EXPECT_EQ(rows[0].substr(0, 10), price[12].substr(0, 10));
    EXPECT_EQ(rows[1].substr(0, 10), price[12 + 251].substr(0, 10));
    EXPECT_TRUE(Holds(r.out, "\nRan out:  ")) << r.out;
    EXPECT_TRUE(Holds(r.out, "\nMedian final wealth:  Advice ")) << r.out;
    EXPECT_TRUE(Holds(r.out, "\nIn-sample: ")) << r.out;
    EXPECT_TRUE(Holds(r.out, "before 02.06.1952 have estimated dates")) << r.out;
}

TEST_F(ReplayCommandTest, ASeriesWithOtherDatesIsNotCalledApproximate) {
    std::vector<std::string> lines = PriceLines();
    lines.erase(lines.begin());  // now begins on 05.01.1928, not with the bundled days
    WritePriceLines(lines);
    const CliResult r = Replay();
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Holds(r.out, "In-sample: "));
    EXPECT_FALSE(Holds(r.out, "approximate")) << r.out;
}

// The falls of more than 30 % that the bundled history holds (total returns in real terms), by
// their peaks; each walk starts on the peak and prints a row for each plan.
TEST_F(ReplayCommandTest, CrisesStartOnThePeakOfEveryGreatFallOfTheBundledHistory) {
    const CliResult r = Replay("Demo", true);
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::string> peaks;
    std::size_t plans = 0;
    // rfind(text, 0) == 0 asks whether the line begins with the text. A plain find would count
    // each "100 % UPRO " row twice, because it also contains "0 % UPRO ". From a line "Fall 6:
    // peak 25.08.1987, trough ..." the ten characters after "peak " are taken as the date.
    for (const std::string& l : SplitLines(r.out)) {
        if (l.rfind("Fall ", 0) == 0) peaks.push_back(l.substr(l.find("peak ") + 5, 10));
        for (const char* plan : {"Advice ", "0 % UPRO ", "100 % UPRO "}) plans += l.rfind(plan, 0) == 0;
    }
    EXPECT_EQ(peaks, (std::vector<std::string>{"06.09.1929", "06.03.1937", "29.05.1946", "29.11.1968", "11.01.1973",
                                               "25.08.1987"}))
        << r.out;
    // Three plans for each fall: the six peaks above need 18 rows.
    EXPECT_EQ(plans, 3 * peaks.size());
    EXPECT_TRUE(Holds(r.out, "Fall 6: peak 25.08.1987, trough 04.12.1987, -33.5 %, back at the peak ")) << r.out;
    EXPECT_TRUE(Holds(r.out, "\nIn-sample: ")) << r.out;
    // The replay's table of starts is not printed.
    EXPECT_FALSE(Holds(r.out, "Median final wealth")) << r.out;
}

// With more days appended the walks that reached the old end go on: the series ends later.
TEST_F(ReplayCommandTest, CrisesNearTheEndOfTheSeriesSayThatItEnds) {
    // Cutting 3000 days, about twelve years of 251 days, moves the end of the series close enough
    // to a peak that its walk cannot finish. After the cut, lines.back() is the new last day, and
    // the message must name that date.
    std::vector<std::string> lines = PriceLines();
    lines.resize(lines.size() - 3000);
    WritePriceLines(lines);
    const CliResult r = Replay("Demo", true);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Holds(r.out, " days before the plan does: the final wealth is that of " + lines.back().substr(0, 10) + "."))
        << r.out;
}

// One damaged input and the texts its refusal must contain, in any order. The crises flag comes
// last with a default, so the rows for the plain replay can leave it out.
struct RefusalCase {
    const char* name;
    std::string profile;
    int damagedLine;  // 1-based line of price_i.txt replaced; 0: none
    std::string line;
    bool dropRatios;
    std::vector<std::string> message;
    bool crises = false;
};

// Joins the fixture's home and helpers with the parameter that TEST_P needs; TestWithParam would
// bring in a second ::testing::Test base.
class ReplayCommandRefusal : public ReplayCommandTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ReplayCommandRefusal, IsRefusedNamingWhyAndPrintsNoTable) {
    const RefusalCase& c = GetParam();
    if (c.damagedLine > 0) {
        std::vector<std::string> lines = PriceLines();
        lines[c.damagedLine - 1] = c.line;
        WritePriceLines(lines);
    }
    if (c.dropRatios) fs::remove_all(home / "Profiles" / "Demo" / "Archive Ratio");
    const CliResult r = Replay(c.profile, c.crises);
    EXPECT_EQ(r.code, 1);
    for (const std::string& part : c.message) EXPECT_TRUE(Holds(r.err, part)) << r.err;
    EXPECT_TRUE(Rows(r.out).empty()) << r.out;
}

// The lambda names each test after its row. GoogleTest accepts only letters, digits and
// underscores there and wants each name once, hence "crises_no_ratios" beside "no_ratios".
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayCommandRefusal,
    testing::Values(RefusalCase{"unknown_profile", "Nobody", 0, "", false, {"Profile Nobody not found"}},
                    RefusalCase{"no_ratios", "Demo", 0, "", true, {"no ratio file in Archive Ratio"}},
                    RefusalCase{"unreadable_day", "Demo", 5, "05.01.1926\tx\t1.0", false, {"price_i.txt cannot be read: line 5: the VOO ratio \"x\" is not a number."}},
                    RefusalCase{"day_out_of_order", "Demo", 100, "01.01.1900\t1.0\t1.0", false,
                                {"not in date order", "(line 100)", "price_i.txt"}},
                    RefusalCase{"crises_no_ratios", "Demo", 0, "", true, {"no ratio file in Archive Ratio"}, true},
                    RefusalCase{"crises_day_out_of_order", "Demo", 100, "01.01.1900\t1.0\t1.0", false,
                                {"not in date order", "(line 100)", "price_i.txt"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morv::test
