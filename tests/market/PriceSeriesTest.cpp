#include <gtest/gtest.h>

#include "market/MarketData.h"
#include "market/PriceSeries.h"
#include "model/Dates.h"
#include "model/Installation.h"
#include "support/RecordingFrontEnd.h"
#include "support/TempDir.h"

namespace morv {
namespace {

namespace fs = std::filesystem;

TEST(NextTabField, CutsTheFirstField) {
    struct Case {
        const char* line;
        const char* field;
        const char* rest;
    } cases[] = {
        {"a\tb\tc", "a", "b\tc"}, {"abc", "abc", "abc"}, {"\tb", "", "b"}, {"a\t", "a", ""}, {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string line = c.line;
        EXPECT_EQ(NextTabField(line), c.field);
        EXPECT_EQ(line, c.rest);
    }
}

// A price file of n days from 01.01.2012, each with the same ratios.
std::string Days(int n, const std::string& ratios = "\t1.001\t1.003") {
    std::string text;
    for (int i = 0; i < n; ++i) text += FormatDateDMY(EncodeDate(2012, 1, 1) + i) + ratios + "\r\n";
    return text;
}

class PriceFiles : public ::testing::Test {
protected:
    test::TempDir home;
    test::TempDir work;
    test::RecordingFrontEnd ui;
    Installation install{DataFolders{home.path(), home.path()}, work.path()};
    MarketData market;
};

TEST_F(PriceFiles, LastLineBecomesTheFirstDay) {
    const fs::path file = home.Write("p/price_i.txt",
                                     "01.01.2012\t1.01\t1.03\r\n"
                                     "02.01.2012\t1.02\t1.06\r\n"
                                     "03.01.2012\t1.0123\t1.0365\tignored\r\n");
    TArrPriceData series;
    ASSERT_TRUE(LoadPriceFile(ui, series, file));
    ASSERT_EQ(series.size(), 3u);
    const double dates[] = {EncodeDate(2012, 1, 3), EncodeDate(2012, 1, 2), EncodeDate(2012, 1, 1)};
    const double voo[] = {1.0123, 1.02, 1.01};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(series.Date[i], dates[i]);
        EXPECT_EQ(series.VOORatio[i], voo[i]);
    }
    EXPECT_EQ(series.UPRORatio[0], 1.0365);
    EXPECT_NEAR(series.Volat[0], 0.0116175, 1e-15);
    EXPECT_EQ(ui.status, std::vector<std::string>{"Downloaded Price File: " + file.string()});
    EXPECT_TRUE(ui.mainLog.empty());
}

// No day of a damaged file is drawn: the series is left empty (the calculations then refuse to
// run) and the log names the file and the line.
TEST_F(PriceFiles, DamagedFileLeavesNoDaysAndNamesItsLine) {
    const std::string good = "02.01.2012\t1.01\t1.02\r\n";
    struct Case {
        std::string text;
        std::string problem;
        std::size_t minDays = 0;
    } cases[] = {
        {"2012-01-03\t1.01\t1.02\r\n", "line 1: the date \"2012-01-03\" is not a date dd.mm.yyyy"},
        {good + "03.01.2012\t1,02\t1.04\r\n" + good, "line 2: the VOO ratio \"1,02\" is not a number"},
        {good + "\r\n" + good, "line 2: an empty line where a day belongs"},
        {good + "#junk line\r\n", "line 2: fewer than three fields (date, VOO ratio, UPRO ratio) separated by tabs"},
        // Two fields would give the VOO ratio to UPRO too.
        {"03.01.2012\t1.0123\r\n", "line 1: fewer than three fields (date, VOO ratio, UPRO ratio) separated by tabs"},
        {"02.01.2012\t1.01\t\r\n", "line 1: the UPRO ratio \"\" is not a number"},
        {"02.01.2012\tnan\t1.02\r\n", "line 1: the VOO ratio \"nan\" is not a number"},
        {"02.01.2012\t1.01\t0\r\n", "line 1: the UPRO ratio 0 is not above 0"},
        {"02.01.2012\t-1.01\t1.02\r\n", "line 1: the VOO ratio -1.01 is not above 0"},
        // A few days drawn over and over would stand for a whole group.
        {good, "holds 1 day; a volatility group's series needs at least 100", 100},
        {"", "holds 0 days; a volatility group's series needs at least 100", 100},
        {Days(99), "holds 99 days; a volatility group's series needs at least 100", 100},
        // A bad line is named before the count.
        {Days(5) + "junk\r\n", "line 6: fewer than three fields (date, VOO ratio, UPRO ratio) separated by tabs", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        ui.mainLog.clear();
        ui.status.clear();
        const fs::path file = home.Write("bad/price_i.txt", c.text);
        TArrPriceData series;
        series.resize(2);
        const Checked loaded = LoadPriceFile(ui, series, file, c.minDays);
        ASSERT_FALSE(loaded);
        EXPECT_TRUE(series.empty());
        EXPECT_EQ(ui.mainLog, std::vector<std::string>{file.string() + " " + c.problem + "."});
        EXPECT_EQ(loaded.Refused().Message() + ".", ui.mainLog.front());
        EXPECT_TRUE(ui.status.empty());
    }
}

TEST_F(PriceFiles, MissingFileKeepsTheSeries) {
    TArrPriceData series;
    series.resize(2);
    series.VOORatio[1] = 1.5;
    const fs::path file = home / "none/price_i.txt";
    EXPECT_FALSE(LoadPriceFile(ui, series, file));
    EXPECT_EQ(series.VOORatio, (std::vector<double>{0, 1.5}));
    EXPECT_EQ(ui.mainLog, std::vector<std::string>{"File " + file.string() + " not found."});
}

TEST_F(PriceFiles, GroupFolderNeedsTheNumberDirectlyBeforeTheParenthesis) {
    for (const char* dir : {"1) low", "12) high", "3) a", "3) b", "7)", "x5) odd"}) fs::create_directories(home / "Prices" / dir);
    struct Case {
        int group;
        const char* folder;  // empty: none or several match
    } cases[] = {{1, "1) low"}, {12, "12) high"}, {7, "7)"}, {3, ""}, {5, ""}, {2, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        ui.messages.clear();
        const fs::path found = FindGroupFolder(install, ui, c.group);
        if (*c.folder) {
            EXPECT_EQ(found, install.PricesDir() / c.folder);
            EXPECT_TRUE(ui.messages.empty());
        } else {
            EXPECT_TRUE(found.empty());
            EXPECT_EQ(ui.messages,
                      std::vector<std::string>{"Directory for group " + std::to_string(c.group) + "not finded."});
        }
    }
}

TEST_F(PriceFiles, AllSeriesOfAnInstallation) {
    // Only the data folder's file is read: a stray one in the working folder changes nothing.
    work.Write("price_i.txt", "03.01.2012\t1.01\t1.03\r\n");
    home.Write("price_i.txt", "03.01.2012\t1.09\t1.27\r\n");
    home.Write("Prices/1) low/price_i.txt", Days(99, "\t1.001\t1.003") + "09.04.2012\t1.002\t1.006\r\n");
    const fs::path shortFile = home.Write("Prices/2) short/price_i.txt", Days(99));
    home.Write("Prices/3) a/price_i.txt", Days(100));
    home.Write("Prices/3) b/price_i.txt", Days(100));
    market.GroupPrices[4].resize(5);  // stale days of an earlier read must not survive
    market.GroupPrices[1].resize(200);
    market.GroupPricesRefusal[0] = RefusalOf("an earlier read's refusal");  // nor its refusal
    LoadAllPrices(install, ui, market);

    EXPECT_EQ(market.BasePrices.VOORatio, std::vector<double>{1.09});
    ASSERT_EQ(market.GroupPrices[0].size(), 100u);
    EXPECT_EQ(market.GroupPrices[0].VOORatio.front(), 1.002);
    for (int g = 1; g < GroupCount; ++g) {
        SCOPED_TRACE(g);
        EXPECT_TRUE(market.GroupPrices[g].empty());
    }
    EXPECT_EQ(ui.messages.size(), 21u);
    EXPECT_EQ(ui.messages[0], "Directory for group 3not finded.");
    const std::string missing = "File " + (install.PricesDir() / "price_i.txt").string() + " not found.";
    std::vector<std::string> log(21, missing);
    log.insert(log.begin(), shortFile.string() + " holds 99 days; a volatility group's series needs at least 100.");
    EXPECT_EQ(ui.mainLog, log);
    // The refused series is kept as its refusal, for the calculation that needs it.
    EXPECT_FALSE(market.GroupPricesRefusal[0].has_value());
    ASSERT_TRUE(market.GroupPricesRefusal[1].has_value());
    EXPECT_EQ(market.GroupPricesRefusal[1]->Message() + ".", log.front());
    EXPECT_FALSE(market.BasePricesRefusal.has_value());
    EXPECT_EQ(ui.status.back(), "Downloaded Price File: " + (install.PricesDir() / "1) low" / "price_i.txt").string());
}

TEST_F(PriceFiles, BaseSeriesFallsBackToTheInstallation) {
    home.Write("price_i.txt", "03.01.2012\t1.09\t1.27\r\n");
    LoadAllPrices(install, ui, market);
    EXPECT_EQ(market.BasePrices.VOORatio, std::vector<double>{1.09});
}

TEST_F(PriceFiles, BaseSeriesIsNeverTakenFromTheWorkingFolder) {
    work.Write("price_i.txt", "03.01.2012\t1.01\t1.03\r\n");
    LoadAllPrices(install, ui, market);
    EXPECT_TRUE(market.BasePrices.empty());
    ASSERT_FALSE(ui.mainLog.empty());
    EXPECT_EQ(ui.mainLog.front(), "File " + (home.path() / "price_i.txt").string() + " not found.");
    ASSERT_TRUE(market.BasePricesRefusal.has_value());
    EXPECT_EQ(market.BasePricesRefusal->Message() + ".", ui.mainLog.front());
}

}  // namespace
}  // namespace morv
