// Checks the installation data the build wrote from the real sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "market/SnP500.h"
#include "model/Dates.h"
#include "model/Format.h"
#include "model/AtomicFile.h"
#include "support/TempDir.h"

namespace morv::test {
namespace {

namespace fs = std::filesystem;
const fs::path Install = MORV_INSTALL_DIR;

std::vector<std::string> Lines(const fs::path& p) {
    std::string text;
    EXPECT_TRUE(ReadWholeFile(p, text)) << p;
    return SplitLines(text);
}

TEST(BundledInstallation, EveryGroupHasOneFolderWithItsShareOfTheDays) {
    std::size_t grouped = 0;
    for (int g = 1; g <= 23; ++g) {
        SCOPED_TRACE(g);
        std::vector<fs::path> matches;
        for (const auto& e : fs::directory_iterator(Install / "Prices"))
            if (e.path().filename().string().rfind(std::to_string(g) + ")", 0) == 0) matches.push_back(e.path());
        ASSERT_EQ(matches.size(), 1u);
        auto days = Lines(matches[0] / "price_i.txt").size();
        // The bounds split the history into groups of about 750 to 900 days.
        EXPECT_GT(days, 700u);
        EXPECT_LT(days, 950u);
        grouped += days;
    }
    EXPECT_EQ(Lines(Install / "price_i.txt").size(), 19413u);
    EXPECT_EQ(grouped, 19413u - 12u);
}

TEST(BundledInstallation, KnownDaysCarryTheirRealDates) {
    std::vector<std::pair<double, std::string>> days;  // VOO ratio, date
    for (const std::string& line : Lines(Install / "price_i.txt")) {
        const auto tab = line.find('\t');
        days.emplace_back(*ParseReal(line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1)), line.substr(0, 10));
    }
    ASSERT_EQ(days.size(), 19413u);
    EXPECT_EQ(days.front().second, "04.01.1928");
    EXPECT_EQ(days.back().second, "02.01.2001");
    auto byRatio = days;
    std::sort(byRatio.begin(), byRatio.end());
    EXPECT_EQ(byRatio[0].second, "19.10.1987");  // the largest fall
    EXPECT_EQ(byRatio[1].second, "28.10.1929");
    EXPECT_EQ(byRatio[2].second, "29.10.1929");
    EXPECT_EQ(byRatio.back().second, "15.03.1933");  // the largest rise
    std::size_t segmentB = 0, saturdaysFrom1952 = 0;
    for (std::size_t i = 0; i < days.size(); ++i) {
        const double date = StrToDateDMY(days[i].second);
        if (i > 0) {
            EXPECT_LT(StrToDateDMY(days[i - 1].second), date) << days[i].second;
        }
        segmentB += date >= EncodeDate(1990, 1, 3);
        saturdaysFrom1952 += date >= EncodeDate(1952, 6, 1) && IsWeekend(date);
    }
    EXPECT_EQ(segmentB, 2780u);
    EXPECT_EQ(saturdaysFrom1952, 0u);
}

// The worst fall below the running peak of a walk of daily log changes, in percent.
double WorstFallPercent(const std::vector<double>& logChanges) {
    double level = 0, peak = 0, worst = 0;
    for (double c : logChanges) {
        level += c;
        peak = std::max(peak, level);
        worst = std::min(worst, level - peak);
    }
    return 100 * std::expm1(worst);
}

// The README's table of the worst falls: the bundled price index (the source returns on the
// bundled dates) and VOO as the price file holds it, each year range against its row.
TEST(BundledInstallation, WorstFallsAreThoseOfTheReadme) {
    const fs::path sources = MORV_DATA_SOURCES_DIR;
    std::vector<double> returns;
    for (const std::string& line : Lines(sources / "sp500-daily-log-returns-1928-2000.csv"))
        if (!line.empty() && line.rfind("seq", 0) != 0) returns.push_back(*ParseReal(line.substr(line.rfind(',') + 1)));
    std::vector<int> years;
    std::vector<double> voo;
    for (const std::string& line : Lines(Install / "price_i.txt")) {
        years.push_back(std::stoi(line.substr(6, 4)));
        const auto tab = line.find('\t');
        voo.push_back(std::log(*ParseReal(line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1))));
    }
    ASSERT_EQ(returns.size(), 19413u);
    ASSERT_GE(years.size(), returns.size());
    std::map<std::string, std::string> rows;  // "| years |" -> the whole line
    for (const std::string& line : Lines(sources / ".." / ".." / "README.md"))
        if (line.rfind("| 19", 0) == 0) rows[line.substr(0, line.find(" |", 2) + 2)] = line;
    for (auto [from, to] : std::vector<std::pair<int, int>>{{1929, 1932}, {1937, 1942}, {1973, 1974}, {1987, 1987}}) {
        const std::string key = "| " + std::to_string(from) + (from == to ? "" : "-" + std::to_string(to)) + " |";
        SCOPED_TRACE(key);
        std::vector<double> index, walked;
        for (std::size_t i = 0; i < returns.size(); ++i)
            if (years[i] >= from && years[i] <= to) index.push_back(returns[i]), walked.push_back(voo[i]);
        const double bundled = WorstFallPercent(index);
        ASSERT_EQ(rows.count(key), 1u);
        const std::string& row = rows[key];
        EXPECT_NE(row.find(" | " + Format("%.1f", {bundled}) + " % | " + Format("%.1f", {WorstFallPercent(walked)}) +
                           " % |"),
                  std::string::npos)
            << row;
        // The published figure, in the row's second column, within half a point of the bundled one.
        const double published = *ParseReal(row.substr(key.size() + 1, row.find(" %") - key.size() - 1));
        EXPECT_NEAR(published, bundled, 0.5) << row;
    }
}

TEST(BundledInstallation, SeventyMortalityTables) {
    for (int age = 15; age <= 84; ++age) {
        auto lines = Lines(Install / "Prob_Death" / (std::to_string(age) + ").txt"));
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(111 - age)) << age;
        EXPECT_EQ(lines[0], "1");
    }
    EXPECT_FALSE(fs::exists(Install / "Prob_Death" / "14).txt"));
    EXPECT_FALSE(fs::exists(Install / "Prob_Death" / "85).txt"));
}

TEST(BundledInstallation, HistoryEndsWithThreeHundredDaysUpToTheSecondOfJanuary2001) {
    auto lines = Lines(Install / "SNP_500.txt");
    // Quotes a user added later follow the built days.
    auto newest = std::find_if(lines.begin(), lines.end(),
                               [](const std::string& l) { return ReadKeyValue("Date=", l) == "02.01.2001"; });
    ASSERT_NE(newest, lines.end());
    EXPECT_EQ(newest - lines.begin() + 1, 300);
    EXPECT_EQ(ReadKeyValue("Close=", *newest), "1283.27");
}

}  // namespace
}  // namespace morv::test
