#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>

#include "CliRun.h"
#include "market/SnP500.h"
#include "market/VolGroups.h"
#include "model/AtomicFile.h"
#include "model/Dates.h"
#include "model/Format.h"
#include "support/TempDir.h"

namespace morv::test {
namespace {

namespace fs = std::filesystem;

// 40 days: 12 quiet days, 12 wild days, a crash that wipes UPRO out, then small alternating moves.
std::vector<double> FixtureReturns() {
    std::vector<double> r;
    for (int i = 0; i < 12; ++i) r.push_back(std::log(1.0006825 + 0.001));
    for (int i = 0; i < 12; ++i) r.push_back(std::log(1.0006825 - 0.03));
    r.push_back(-0.9);
    for (int i = 0; i < 15; ++i) r.push_back(i % 2 ? 0.002 : -0.002);
    return r;
}

std::string ReturnsCsv(const std::vector<double>& r) {
    std::string text = "seq,source,log_return\n";
    for (std::size_t i = 0; i < r.size(); ++i)
        text += std::to_string(i + 1) + ",T," + Format("%.17f", {r[i]}) + "\n";
    return text;
}

// Rates that change at 60 and end at 109, so that age mistakes and the wrong mean show.
double MaleQ(int age) { return age >= 109 ? 1.0 : age >= 60 ? 0.1 : 0.02; }
double FemaleQ(int age) { return age >= 109 ? 1.0 : age >= 60 ? 0.05 : 0.01; }

std::string MortalityCsv(int lastAge = 109) {
    std::string text = "age,q_male,q_female\n";
    for (int a = 0; a <= lastAge; ++a)
        text += std::to_string(a) + "," + FormatGeneral(MaleQ(a)) + "," + FormatGeneral(FemaleQ(a)) + "\n";
    return text;
}

// Survival over the ages age .. age+k-1 in closed form.
double Survival(int age, int k, double young, double old) {
    int end = age + k;
    if (end > 109) return 0.0;
    int youngYears = std::max(0, std::min(end, 60) - age);
    int oldYears = k - youngYears;
    return std::pow(1 - young, youngYears) * std::pow(1 - old, oldYears);
}

std::vector<std::string> Lines(const fs::path& p) {
    std::string text = TempDir::Read(p);
    return SplitLines(text);
}

struct PriceRow {
    std::string date;
    double voo, upro;
};

std::vector<PriceRow> PriceRows(const fs::path& p) {
    std::vector<PriceRow> rows;
    for (const auto& line : Lines(p)) {
        std::string rest = line;
        auto t1 = rest.find('\t'), t2 = rest.find('\t', t1 + 1);
        EXPECT_NE(t2, std::string::npos) << line;
        EXPECT_EQ(rest.find('\t', t2 + 1), std::string::npos) << line;
        rows.push_back({rest.substr(0, t1), *ParseReal(rest.substr(t1 + 1, t2 - t1 - 1)), *ParseReal(rest.substr(t2 + 1))});
    }
    return rows;
}

// Figures for the fixture's days (3 November 2000 to 2 January 2001) that make a calendar day's
// share simple: a yearly 18.2625 % is 0.0005 a day, 7.305 % 0.0002, 3.6525 % 0.0001. Prices rise
// 3 % in November, stay in December and rise 3 % in January.
struct EconomicTables {
    std::string earlyDividends = "year,dividend_yield_percent\n2000,18.2625\n";
    std::string dividends = "year,month,dividend_yield_percent,excess_return_percent\n2001,1,7.305,0.5\n";
    std::string earlyBills = "year,tbill_percent\n2000,18.2625\n";
    std::string treasury = "year,month,tcm1y_percent\n1999,9,5.2\n";
    std::string quarterly = "year,quarter,tbill_percent,ffrate_percent,cpi\n2000,4,7.305,6.5,170\n2001,1,3.6525,6,171\n";
    std::string monthlyCpi = "year,month,cpi\n2000,10,100\n2000,11,103\n2000,12,103\n2001,1,106.09\n";
    std::string yearlyCpi = "year,cpi_index\n1999,50\n";
};

void WriteEconomicTables(const TempDir& dir, const EconomicTables& t) {
    const std::pair<const char*, const std::string*> files[] = {
        {"stocks-dividend-yield-yearly-1928-1930.csv", &t.earlyDividends},
        {"us-stocks-dividend-yield-monthly-1931-2002.csv", &t.dividends},
        {"us-tbill-yearly-1928-1953.csv", &t.earlyBills},
        {"us-treasury-1y-monthly-1953-1999.csv", &t.treasury},
        {"us-rates-quarterly-1957-2005.csv", &t.quarterly},
        {"us-cpi-monthly-1947-2004.csv", &t.monthlyCpi},
        {"us-cpi-yearly-1860-1988.csv", &t.yearlyCpi}};
    for (const auto& [name, text] : files) {
        const fs::path file = dir / "sources" / name;
        if (text->empty()) {
            fs::remove(file);
        } else {
            dir.Write(std::string("sources/") + name, *text);
        }
    }
}

const fs::path RealSources = MORV_DATA_SOURCES_DIR;
const std::string ClosedDays = "exchange-closed-weekdays-1928-2001.csv";
const std::string AnchorHeader = "seq,date,change_percent,event\n";
const std::string NewestAnchor = AnchorHeader + "40,2001-01-02,-0.20,newest\n";

class BuildDataTest : public ::testing::Test {
protected:
    TempDir dir;
    fs::path home = dir / "home";
    fs::path sources = dir / "sources";

    void WriteSources(const std::string& returns, const std::string& mortality) {
        dir.Write("sources/sp500-daily-log-returns-1928-2000.csv", returns);
        dir.Write("sources/us-mortality-2012.csv", mortality);
        // The real closed days; the fixture's one anchor is its newest day.
        dir.Write("sources/exchange-closed-weekdays-1928-2001.csv", TempDir::Read(RealSources / ClosedDays));
        dir.Write("sources/sp500-anchor-days.csv", NewestAnchor);
        WriteEconomicTables(dir, {});
    }
    void SetUp() override { WriteSources(ReturnsCsv(FixtureReturns()), MortalityCsv()); }

    CliResult Build(std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"build-data", "--home", home.string(), "--sources", sources.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunMorvCli(args);
    }
    void BuildOk(std::vector<std::string> extra = {}) {
        auto r = Build(extra);
        ASSERT_EQ(r.code, 0) << r.err;
    }
};

TEST_F(BuildDataTest, FilesAreCrLfAndTheAllDaysFileHoldsEveryDay) {
    BuildOk();
    for (const char* rel : {"price_i.txt", "SNP_500.txt", "Prob_Death/15).txt", "README.txt"}) {
        SCOPED_TRACE(rel);
        std::string text = TempDir::Read(home / rel);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(std::regex_search(text, std::regex("[^\r]\n")), false);
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    }
    EXPECT_EQ(PriceRows(home / "price_i.txt").size(), 40u);
}

TEST_F(BuildDataTest, DaysAreTheExchangesTradingDaysUpToTheNewestAnchor) {
    BuildOk();
    auto rows = PriceRows(home / "price_i.txt");
    // 1 January and 25 December 2000 were holidays, the weekends are skipped.
    const std::vector<std::string> newest{"02.01.2001", "29.12.2000", "28.12.2000", "27.12.2000",
                                          "26.12.2000", "22.12.2000", "21.12.2000", "20.12.2000"};
    for (std::size_t i = 0; i < newest.size(); ++i) EXPECT_EQ(rows[rows.size() - 1 - i].date, newest[i]);
    // 23 November 2000 was Thanksgiving: the 40 days reach back to 3 November.
    EXPECT_EQ(rows[0].date, "03.11.2000");
    for (const auto& row : rows) EXPECT_NE(row.date, "23.11.2000");
}

struct CalendarCase {
    const char* name;
    std::string anchors;
    std::vector<std::pair<std::size_t, std::string>> dates;  // 1-based day, its date
};

class CalendarTest : public BuildDataTest, public ::testing::WithParamInterface<CalendarCase> {};

TEST_P(CalendarTest, AnchorsKeepTheirDatesAndTheDaysBetweenFollowTheCalendar) {
    const CalendarCase& c = GetParam();
    dir.Write("sources/sp500-anchor-days.csv", AnchorHeader + c.anchors);
    // The fixture's figures cover 2000 alone: the plain model needs none.
    ASSERT_NO_FATAL_FAILURE(BuildOk({"--returns", "price", "--terms", "nominal", "--financing-rate", "0.03"}));
    auto rows = PriceRows(home / "price_i.txt");
    ASSERT_EQ(rows.size(), 40u);
    for (const auto& [day, date] : c.dates) EXPECT_EQ(rows[day - 1].date, date) << "day " << day;
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_LT(StrToDateDMY(rows[i - 1].date), StrToDateDMY(rows[i].date));
}

// The fixture's returns: days 1 to 12 are +0.17 %, 13 to 24 -2.93 %, 25 the crash, 26 -0.20 %.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalendarTest,
    ::testing::Values(
        // Counted forward from the oldest day, Saturdays in, over the 4th of July.
        CalendarCase{"ForwardFromTheFirst", "1,1928-06-28,0.17,first\n",
                     {{1, "28.06.1928"}, {2, "29.06.1928"}, {3, "30.06.1928"}, {4, "02.07.1928"}, {5, "03.07.1928"},
                      {6, "05.07.1928"}}},
        // Two anchors one calendar week apart with no Saturday to leave out in 1960.
        CalendarCase{"BetweenTwoAnchors", "1,1960-01-04,0.17,a\n6,1960-01-11,0.17,b\n",
                     {{1, "04.01.1960"}, {5, "08.01.1960"}, {6, "11.01.1960"}, {7, "12.01.1960"}}},
        // Before 1952 the fit leaves out Saturdays, never weekdays: 13 days between 2 and 20 January
        // 1934, where the calendar has 15 with the Saturdays 6 and 13 January.
        CalendarCase{"SaturdaysLeftOutFirst", "1,1934-01-02,0.17,a\n15,1934-01-20,-2.93,b\n",
                     {{1, "02.01.1934"}, {4, "05.01.1934"}, {5, "08.01.1934"}, {9, "12.01.1934"}, {10, "15.01.1934"},
                      {14, "19.01.1934"}, {15, "20.01.1934"}}},
        // One Saturday of two left out: the later one, spread from the middle.
        CalendarCase{"OneSaturdayOfTwo", "1,1934-01-02,0.17,a\n16,1934-01-20,-2.93,b\n",
                     {{5, "06.01.1934"}, {6, "08.01.1934"}, {10, "12.01.1934"}, {11, "15.01.1934"}}},
        // From July 1945 no Saturday session between Memorial Day and Labor Day: the Saturday before
        // 30 May 1947 traded, 31 May did not.
        CalendarCase{"SummerSaturdaysFrom1945", "1,1947-05-23,0.17,a\n",
                     {{2, "24.05.1947"}, {3, "26.05.1947"}, {6, "29.05.1947"}, {7, "02.06.1947"}, {11, "06.06.1947"},
                      {12, "09.06.1947"}}},
        CalendarCase{"SaturdaysAfterLaborDay", "1,1947-08-29,0.17,a\n",
                     {{2, "02.09.1947"}, {6, "06.09.1947"}, {7, "08.09.1947"}}},
        // Without Saturdays a surplus weekday goes: 3 days where the calendar has 4.
        CalendarCase{"WeekdaySurplus", "1,1960-01-04,0.17,a\n5,1960-01-11,0.17,b\n",
                     {{2, "05.01.1960"}, {3, "06.01.1960"}, {4, "08.01.1960"}, {5, "11.01.1960"}}},
        CalendarCase{"CrashDay", "25,2000-11-30,-59.34,crash\n",
                     {{24, "29.11.2000"}, {25, "30.11.2000"}, {26, "01.12.2000"}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ModelCase {
    std::vector<std::string> options;
    double leverage, cost;
};

class UproModelTest : public BuildDataTest, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(UproModelTest, RatiosFollowTheLeveragedModelWithItsFloorAndTheReadmeNamesIt) {
    const ModelCase& c = GetParam();
    BuildOk(c.options);
    auto returns = FixtureReturns();
    auto rows = PriceRows(home / "price_i.txt");
    ASSERT_EQ(rows.size(), returns.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        double voo = std::exp(returns[i]);
        EXPECT_NEAR(rows[i].voo, voo, 1e-14);
        EXPECT_NEAR(rows[i].upro, std::max(0.0, 1 + c.leverage * (voo - 1) - c.cost / 252), 1e-13);
    }
    EXPECT_EQ(rows[24].upro, 0.0);  // the crash of -0.9 leaves nothing of UPRO
    std::string readme = TempDir::Read(home / "README.txt");
    EXPECT_NE(readme.find("leverage L = " + FormatGeneral(c.leverage)), std::string::npos) << readme;
    EXPECT_NE(readme.find("so c = " + FormatGeneral(c.cost)), std::string::npos) << readme;
    EXPECT_NE(readme.find("morv-cli build-data --sources"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Options, UproModelTest,
                         ::testing::Values(ModelCase{{"--returns", "price", "--terms", "nominal", "--financing-rate",
                                                      "0.03"},
                                                     3, 0.0691},
                                           ModelCase{{"--leverage", "2", "--expense-ratio", "0.01", "--financing-rate",
                                                      "0.05", "--returns", "price", "--terms", "nominal"},
                                                     2, 0.06}));

// The real sources built three ways: plain, total returns with the bill rate and no spread, and
// real terms; each year's dividends, financing and price change read back from the ratios.
class KnownYearTest : public ::testing::TestWithParam<int> {
protected:
    static inline TempDir* dir = nullptr;
    static void SetUpTestSuite() {
        dir = new TempDir;
        const std::vector<std::vector<std::string>> builds{
            {"--returns", "price", "--terms", "nominal", "--financing-rate", "0.03"},
            {"--returns", "total", "--terms", "nominal", "--financing-rate", "historical", "--spread", "0"},
            {"--returns", "price", "--terms", "real", "--financing-rate", "0.03"}};
        for (std::size_t b = 0; b < builds.size(); ++b) {
            std::vector<std::string> args{"build-data", "--home", (*dir / std::to_string(b)).string(), "--sources",
                                          RealSources.string()};
            args.insert(args.end(), builds[b].begin(), builds[b].end());
            ASSERT_EQ(RunMorvCli(args).code, 0);
        }
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    static std::vector<PriceRow> Rows(int build) { return PriceRows(*dir / std::to_string(build) / "price_i.txt"); }

    // The mean of a source table's column over the rows of a year.
    static double YearMean(const std::string& file, std::size_t column, int year) {
        double sum = 0;
        int n = 0;
        for (const auto& line : Lines(RealSources / file)) {
            std::vector<std::string> f;
            std::size_t start = 0;
            for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
                f.push_back(line.substr(start, comma - start));
            f.push_back(line.substr(start));
            if (f[0] == std::to_string(year)) sum += *ParseReal(f.at(column)), ++n;
        }
        EXPECT_GT(n, 0) << file << " " << year;
        return sum / n;
    }
};

TEST_P(KnownYearTest, DividendsFinancingAndPricesOfTheYearAreThoseOfTheSourceTables) {
    const int year = GetParam();
    const auto plain = Rows(0), total = Rows(1), real = Rows(2);
    ASSERT_EQ(plain.size(), total.size());
    double dividends = 0, financing = 0, calendarDays = 0, deflator = 1;
    for (std::size_t i = 1; i < plain.size(); ++i) {
        if (std::stoi(plain[i].date.substr(6)) != year) continue;
        calendarDays += StrToDateDMY(plain[i].date) - StrToDateDMY(plain[i - 1].date);
        const double dividend = total[i].voo - plain[i].voo + 0.0003 / 252;
        dividends += dividend;
        // UPRO: 3 dividends more, the plain 2 x 3 % less, the day's 2 x bill rate more.
        financing += 0.06 / 252 + 3 * dividend - (total[i].upro - plain[i].upro);
        deflator *= plain[i].voo / real[i].voo;
    }
    const double years = calendarDays / 365.25;
    const double yield = year < 1931 ? YearMean("stocks-dividend-yield-yearly-1928-1930.csv", 1, year)
                                     : YearMean("us-stocks-dividend-yield-monthly-1931-2002.csv", 2, year);
    EXPECT_NEAR(dividends / years, yield / 100, 0.0003);
    const double bill = year < 1953   ? YearMean("us-tbill-yearly-1928-1953.csv", 1, year)
                        : year < 1957 ? YearMean("us-treasury-1y-monthly-1953-1999.csv", 2, year)
                                      : YearMean("us-rates-quarterly-1957-2005.csv", 2, year);
    EXPECT_NEAR(financing / years, 2 * bill / 100, 0.0006);
    if (year >= 1948) {
        // From December to December of the monthly index (line 1 is January 1947).
        const auto cpi = Lines(RealSources / "us-cpi-monthly-1947-2004.csv");
        auto december = [&](int y) {
            const std::string& line = cpi.at(static_cast<std::size_t>((y - 1947) * 12 + 12));
            return *ParseReal(line.substr(line.rfind(',') + 1));
        };
        const double decemberBefore = december(year - 1);
        EXPECT_NEAR(deflator, december(year) / decemberBefore, 0.002);
    } else {
        // Before 1947 the yearly index: the change from one mid-year to the next, a year's span.
        const double mid = YearMean("us-cpi-yearly-1860-1988.csv", 1, year);
        const double before = YearMean("us-cpi-yearly-1860-1988.csv", 1, year - 1);
        const double after = YearMean("us-cpi-yearly-1860-1988.csv", 1, year + 1);
        EXPECT_NEAR(std::log(deflator), (std::log(mid / before) + std::log(after / mid)) / 2, 0.002);
    }
}

INSTANTIATE_TEST_SUITE_P(Years, KnownYearTest, ::testing::Values(1929, 1940, 1955, 1960, 1980, 2000));

struct WrongOption {
    std::vector<std::string> options;
    std::string inMessage;
};

class WrongOptionTest : public BuildDataTest, public ::testing::WithParamInterface<WrongOption> {};

TEST_P(WrongOptionTest, IsAUsageErrorNamingTheOptionAndNothingIsWritten) {
    auto r = Build(GetParam().options);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(GetParam().inMessage), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(home / "price_i.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Options, WrongOptionTest,
    ::testing::Values(WrongOption{{"--returns", "gross"}, "--returns must be price or total, not \"gross\""},
                      WrongOption{{"--terms", "Real"}, "--terms must be nominal or real"},
                      WrongOption{{"--financing-rate", "hist"}, "--financing-rate needs a number"},
                      WrongOption{{"--financing-rate", "2"}, "--financing-rate must lie from 0 to 1"},
                      WrongOption{{"--financing-rate", "0.03", "--spread", "0.01"},
                                  "--spread applies to --financing-rate historical only"},
                      WrongOption{{"--financing-rate", "historical", "--spread", "0.5"}, "--spread must lie"},
                      WrongOption{{"--leverage", "0.5"}, "--leverage must lie from 1 to 10"}));

struct ModelOptionsCase {
    const char* name;
    std::vector<std::string> options;
    bool total, historical, real;
    double spread;
};

class ModelOptionsTest : public BuildDataTest, public ::testing::WithParamInterface<ModelOptionsCase> {};

TEST_P(ModelOptionsTest, RatiosTakeTheDaysShareOfDividendsBillRateAndConsumerPrices) {
    const ModelOptionsCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(BuildOk(c.options));
    const auto returns = FixtureReturns();
    const auto rows = PriceRows(home / "price_i.txt");
    ASSERT_EQ(rows.size(), returns.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].date);
        const double date = StrToDateDMY(rows[i].date);
        const double days = i == 0 ? 1 : date - StrToDateDMY(rows[i - 1].date);
        int y = 0, m = 0, d = 0;
        DecodeDate(date, y, m, d);
        const bool january = y == 2001;
        const double dividend = (january ? 0.0002 : 0.0005) * days;
        const double bill = (january ? 0.0001 : 0.0002) * days;
        const double monthChange = january || m == 11 ? 1.03 : 1.0;  // December stays
        const double prices = std::pow(monthChange, days / (january ? 31.0 : 30.0));
        const double price = std::exp(returns[i]);
        const double index = c.total ? price + dividend : price;
        const double cost = c.historical ? 0.0091 / 252 + 2 * (bill + c.spread * days / 365.25) : 0.0691 / 252;
        double voo = c.total ? index - 0.0003 / 252 : index;
        double upro = std::max(0.0, 1 + 3 * (index - 1) - cost);
        if (c.real) voo /= prices, upro /= prices;
        EXPECT_NEAR(rows[i].voo, voo, 1e-14);
        EXPECT_NEAR(rows[i].upro, upro, 1e-14);
    }
    // The Monday 6 November stands for three calendar days: three days' dividend.
    ASSERT_EQ(rows[1].date, "06.11.2000");
    if (c.total && !c.real) {
        EXPECT_NEAR(rows[1].voo, std::exp(returns[1]) + 3 * 0.0005 - 0.0003 / 252, 1e-14);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModelOptionsTest,
    ::testing::Values(
        ModelOptionsCase{"Total", {"--returns", "total", "--terms", "nominal", "--financing-rate", "0.03"}, true,
                         false, false, 0},
        ModelOptionsCase{"Historical", {"--returns", "price", "--terms", "nominal"}, false, true, false, 0.005},
        ModelOptionsCase{"HistoricalWithSpread", {"--returns", "price", "--terms", "nominal", "--spread", "0.0365"},
                         false, true, false, 0.0365},
        ModelOptionsCase{"Real", {"--returns", "price", "--financing-rate", "0.03"}, false, false, true, 0},
        ModelOptionsCase{"TheDefaults", {}, true, true, true, 0.005}),
    [](const auto& info) { return std::string(info.param.name); });

struct MissingFigure {
    const char* name;
    std::vector<std::string> options;
    EconomicTables tables;
    std::string inMessage;
};

class MissingFigureTest : public BuildDataTest, public ::testing::WithParamInterface<MissingFigure> {};

TEST_P(MissingFigureTest, IsRefusedNamingTheSeriesTheMonthAndTheDay) {
    WriteEconomicTables(dir, GetParam().tables);
    auto r = Build(GetParam().options);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(GetParam().inMessage), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(home / "price_i.txt"));
}

EconomicTables Without(std::string EconomicTables::*table, std::string text) {
    EconomicTables t;
    t.*table = std::move(text);
    return t;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MissingFigureTest,
    ::testing::Values(
        MissingFigure{"DividendOfJanuary",
                      {"--returns", "total"},
                      Without(&EconomicTables::dividends,
                              "year,month,dividend_yield_percent,excess_return_percent\n2002,1,7.305,0.5\n"),
                      "No dividend yield for 01.2001, which the day 02.01.2001 needs."},
        MissingFigure{"BillOfJanuary",
                      {"--financing-rate", "historical"},
                      Without(&EconomicTables::quarterly, "year,quarter,tbill_percent,ffrate_percent,cpi\n2000,4,7.305,6.5,170\n"),
                      "No bill rate for 01.2001, which the day 02.01.2001 needs."},
        MissingFigure{"PricesOfTheMonthBefore",
                      {"--terms", "real"},
                      Without(&EconomicTables::monthlyCpi, "year,month,cpi\n2000,11,103\n2000,12,103\n2001,1,106.09\n"),
                      "No consumer price index for 10.2000, which the day 03.11.2000 needs."},
        MissingFigure{"PricesFile", {"--terms", "real"}, Without(&EconomicTables::monthlyCpi, ""),
                      "Cannot read"},
        MissingFigure{"MonthsWithAGap",
                      {"--terms", "real"},
                      Without(&EconomicTables::monthlyCpi, "year,month,cpi\n2000,10,100\n2000,12,103\n2001,1,106.09\n"),
                      "us-cpi-monthly-1947-2004.csv line 3: the rows must follow each other without a gap"},
        MissingFigure{"YieldOutOfRange",
                      {"--returns", "total"},
                      Without(&EconomicTables::earlyDividends, "year,dividend_yield_percent\n2000,45\n"),
                      "stocks-dividend-yield-yearly-1928-1930.csv line 2:"}),
    [](const auto& info) { return std::string(info.param.name); });

std::map<std::string, int> GroupOfEveryDate(const fs::path& prices) {
    std::map<std::string, int> groupOf;
    for (int g = 1; g <= 23; ++g) {
        std::vector<fs::path> matches;
        for (const auto& e : fs::directory_iterator(prices))
            if (e.path().filename().string().rfind(std::to_string(g) + ")", 0) == 0) matches.push_back(e.path());
        EXPECT_EQ(matches.size(), 1u) << "group " << g;
        if (matches.size() != 1) continue;
        EXPECT_TRUE(std::regex_match(matches[0].filename().string(), std::regex(std::to_string(g) + "\\) [a-z]+")));
        for (const auto& row : PriceRows(matches[0] / "price_i.txt")) {
            EXPECT_EQ(groupOf.count(row.date), 0u) << row.date << " in two groups";
            groupOf[row.date] = g;
        }
    }
    return groupOf;
}

// A user's own days after the bundled ones: three closes of January 2001 with the bill rate,
// consumer prices and a dividend yield of the same service's layouts.
const std::string UserCloses = "Date,Open,High,Low,Close\n2001-01-02,1320.28,1320.28,1276.05,1283.27\n"
                               "2001-01-03,1283.27,1347.76,1274.62,1347.56\n2001-01-04,1347.56,1350.24,1329.14,1333.34\n"
                               "2001-01-05,1333.34,1334.77,1294.95,1298.35\n";
const std::string UserBills = "observation_date,DTB3\n2001-01-02,5.87\n2001-01-03,.\n2001-01-04,5.5\n";
const std::string UserPrices = "observation_date,CPIAUCSL\n2000-12-01,174.1\n2001-01-01,175.1\n";
const std::vector<std::string> AllOptions{"--returns", "total", "--terms", "real", "--financing-rate", "historical"};

class UserDaysTest : public BuildDataTest {
protected:
    void SetUp() override {
        BuildDataTest::SetUp();
        dir.Write("user/closes.csv", UserCloses);
        dir.Write("user/tbill.csv", UserBills);
        dir.Write("user/cpi.csv", UserPrices);
    }
    std::vector<std::string> With(std::vector<std::string> more) const {
        std::vector<std::string> o = AllOptions;
        o.insert(o.end(), more.begin(), more.end());
        return o;
    }
    std::string User(const char* name) const { return (dir / "user" / name).string(); }
};

TEST_F(UserDaysTest, TheClosesContinueTheSeriesWithTheirOwnRatesAndPrices) {
    ASSERT_NO_FATAL_FAILURE(BuildOk(AllOptions));
    const auto bundled = PriceRows(home / "price_i.txt");
    ASSERT_NO_FATAL_FAILURE(BuildOk(With({"--closes", User("closes.csv"), "--tbill", User("tbill.csv"), "--cpi",
                                          User("cpi.csv"), "--dividend-yield", "1.2"})));
    const auto rows = PriceRows(home / "price_i.txt");
    ASSERT_EQ(rows.size(), bundled.size() + 3);
    for (std::size_t i = 0; i < bundled.size(); ++i) {
        EXPECT_EQ(rows[i].date, bundled[i].date);
        EXPECT_EQ(rows[i].voo, bundled[i].voo);
        EXPECT_EQ(rows[i].upro, bundled[i].upro);
    }
    const double closes[] = {1283.27, 1347.56, 1333.34, 1298.35};
    const char* dates[] = {"03.01.2001", "04.01.2001", "05.01.2001"};
    const double prices = std::pow(175.1 / 174.1, 1.0 / 31);  // a day of January
    const double bill = (5.87 + 5.5) / 2 / 100 / 365.25;      // the month's mean, a calendar day
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(dates[k]);
        const PriceRow& row = rows[bundled.size() + static_cast<std::size_t>(k)];
        EXPECT_EQ(row.date, dates[k]);
        const double index = closes[k + 1] / closes[k] + 0.012 / 365.25;
        EXPECT_NEAR(row.voo, (index - 0.0003 / 252) / prices, 1e-13);
        EXPECT_NEAR(row.upro, (1 + 3 * (index - 1) - 0.0091 / 252 - 2 * (bill + 0.005 / 365.25)) / prices, 1e-13);
    }
    // The history ends on the newest close, and the new days are grouped.
    const auto history = Lines(home / "SNP_500.txt");
    EXPECT_EQ(ReadKeyValue("Date=", history.back()).value_or(""), "05.01.2001");
    EXPECT_EQ(ReadKeyValue("Close=", history.back()).value_or(""), "1298.35");
    EXPECT_EQ(GroupOfEveryDate(home / "Prices").count("05.01.2001"), 1u);
    const std::string readme = TempDir::Read(home / "README.txt");
    EXPECT_NE(readme.find("all 43 days"), std::string::npos) << readme;
    EXPECT_NE(readme.find("the newest 1298.35\r\n                         (05.01.2001)"), std::string::npos) << readme;
}

struct UserRefusal {
    const char* name;
    std::vector<std::string> options;  // after the model's, with the user's files by name
    int code;
    std::string inMessage;
    std::string closes = UserCloses, bills = UserBills, prices = UserPrices;
};

class UserRefusalTest : public UserDaysTest, public ::testing::WithParamInterface<UserRefusal> {};

TEST_P(UserRefusalTest, NamesWhatIsMissingAndWritesNothing) {
    const UserRefusal& c = GetParam();
    dir.Write("user/closes.csv", c.closes);
    dir.Write("user/tbill.csv", c.bills);
    dir.Write("user/cpi.csv", c.prices);
    // The row's own model options stand instead of the defaults: an option may be given once.
    std::vector<std::string> options;
    for (std::size_t i = 0; i + 1 < AllOptions.size(); i += 2)
        if (std::find(c.options.begin(), c.options.end(), AllOptions[i]) == c.options.end())
            options.insert(options.end(), {AllOptions[i], AllOptions[i + 1]});
    for (const std::string& o : c.options) options.push_back(o.find(".csv") != std::string::npos ? User(o.c_str()) : o);
    auto r = Build(options);
    EXPECT_EQ(r.code, c.code);
    EXPECT_NE(r.err.find(c.inMessage), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(home / "price_i.txt"));
}

const std::vector<std::string> Closes{"--closes", "closes.csv"};
std::vector<std::string> ClosesAnd(std::vector<std::string> more) {
    std::vector<std::string> o = Closes;
    o.insert(o.end(), more.begin(), more.end());
    return o;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserRefusalTest,
    ::testing::Values(
        UserRefusal{"NoBillRate", ClosesAnd({"--cpi", "cpi.csv", "--dividend-yield", "1.2"}), 1,
                    "No bill rate for 01.2001, which the day 03.01.2001 needs."},
        UserRefusal{"NoPrices", ClosesAnd({"--tbill", "tbill.csv", "--dividend-yield", "1.2"}), 1,
                    "No consumer price index for 01.2001, which the day 03.01.2001 needs."},
        UserRefusal{"NoDividendYield", ClosesAnd({"--tbill", "tbill.csv", "--cpi", "cpi.csv"}), 1,
                    "No dividend yield for 01.2001, which the day 03.01.2001 needs."},
        UserRefusal{"PricesWithoutTheMonthBefore",
                    ClosesAnd({"--tbill", "tbill.csv", "--cpi", "cpi.csv", "--dividend-yield", "1.2"}), 1,
                    "No consumer price index for 12.2000, which the day 03.01.2001 needs.", UserCloses, UserBills,
                    "observation_date,CPIAUCSL\n2001-01-01,175.1\n"},
        UserRefusal{"ClosesNotReachingBack",
                    ClosesAnd({"--tbill", "tbill.csv", "--cpi", "cpi.csv", "--dividend-yield", "1.2"}), 1,
                    "holds no close of 02.01.2001", "Date,Close\n2001-01-03,1347.56\n2001-01-04,1333.34\n"},
        UserRefusal{"ClosesMalformed",
                    ClosesAnd({"--tbill", "tbill.csv", "--cpi", "cpi.csv", "--dividend-yield", "1.2"}), 1,
                    "closes.csv: Line 3", "Date,Close\n2001-01-02,1283.27\n2001-01-03,abc\n"},
        UserRefusal{"BillRateNotANumber",
                    ClosesAnd({"--tbill", "tbill.csv", "--cpi", "cpi.csv", "--dividend-yield", "1.2"}), 1,
                    "tbill.csv line 3:", UserCloses, "observation_date,DTB3\n2001-01-02,5.87\n2001-01-03,5,1\n"},
        UserRefusal{"BillRatesNotRising",
                    ClosesAnd({"--tbill", "tbill.csv", "--cpi", "cpi.csv", "--dividend-yield", "1.2"}), 1,
                    "tbill.csv line 3: the dates must rise", UserCloses,
                    "observation_date,DTB3\n2001-01-04,5.87\n2001-01-03,5.1\n"},
        UserRefusal{"SeriesWithoutCloses", {"--tbill", "tbill.csv"}, 2, "--tbill goes with --closes FILE"},
        UserRefusal{"PricesInNominalTerms", {"--terms", "nominal", "--closes", "closes.csv", "--cpi", "cpi.csv"}, 2,
                    "--cpi applies to --terms real only"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BuildDataTest, EachDayGoesToTheGroupOfTheTwelveDaysBeforeIt) {
    BuildOk();
    auto all = PriceRows(home / "price_i.txt");
    auto groupOf = GroupOfEveryDate(home / "Prices");
    auto returns = FixtureReturns();
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        if (i < 12) {
            EXPECT_EQ(groupOf.count(all[i].date), 0u);
            continue;
        }
        long double sum = 0;
        for (std::size_t j = i - 12; j < i; ++j) sum += std::fabs(std::exp(static_cast<long double>(returns[j])) - 1.0006825L);
        ASSERT_EQ(groupOf.count(all[i].date), 1u);
        EXPECT_EQ(groupOf[all[i].date], FindVolGroup(static_cast<double>(sum / 12)) + 1);
    }
    // Day 12 follows the 12 quiet days only (with itself in the window it would be group 3);
    // day 18 sees 6 quiet and 6 wild days; days 24 and 25 follow wild days and the crash.
    const std::vector<std::pair<std::size_t, int>> anchors{{12, 1}, {13, 3}, {18, 22}, {24, 23}, {25, 23}};
    for (auto [day, group] : anchors) EXPECT_EQ(groupOf[all[day].date], group) << "day " << day;
}

// The real sources with the options of the plain model: the price index, one financing rate, the
// dollars of each day. Every ratio is the plain transcription of the model, to the last digit.
TEST_F(BuildDataTest, PlainModelOptionsWriteThePlainRatiosOfTheRealSources) {
    auto r = RunMorvCli({"build-data", "--home", home.string(), "--sources", RealSources.string(), "--returns", "price",
                         "--terms", "nominal", "--financing-rate", "0.03"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<double> returns;
    for (const auto& line : Lines(RealSources / "sp500-daily-log-returns-1928-2000.csv"))
        if (line.rfind("seq", 0) != 0 && !line.empty()) returns.push_back(*ParseReal(line.substr(line.rfind(',') + 1)));
    auto lines = Lines(home / "price_i.txt");
    ASSERT_EQ(lines.size(), returns.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double voo = *ParseReal(FormatGeneral(std::exp(returns[i])));
        const double upro = std::max(0.0, 1 + 3 * (voo - 1) - (0.0091 + 2 * 0.03) / 252);
        ASSERT_EQ(lines[i].substr(11), FormatGeneral(voo) + "\t" + FormatGeneral(upro)) << "day " << i + 1;
    }
}

// Whatever the ratios hold, a day's group comes from the index's price change: every model puts
// the same days into each group.
TEST_F(BuildDataTest, EveryModelPutsTheSameDaysIntoEachGroup) {
    auto build = [&](const fs::path& to, std::vector<std::string> options) {
        std::vector<std::string> args{"build-data", "--home", to.string(), "--sources", RealSources.string()};
        args.insert(args.end(), options.begin(), options.end());
        auto r = RunMorvCli(args);
        EXPECT_EQ(r.code, 0) << r.err;
        return GroupOfEveryDate(to / "Prices");
    };
    const auto plain = build(home, {"--returns", "price", "--terms", "nominal", "--financing-rate", "0.03"});
    ASSERT_EQ(plain.size(), 19413u - 12u);
    for (const auto& options : std::vector<std::vector<std::string>>{
             {"--returns", "total", "--terms", "real", "--financing-rate", "historical"},
             {"--returns", "total", "--terms", "nominal", "--financing-rate", "0.03"},
             {"--returns", "price", "--terms", "real", "--financing-rate", "historical", "--spread", "0.01"}}) {
        SCOPED_TRACE(options[1] + " " + options[3] + " " + options[5]);
        EXPECT_EQ(build(dir / "other", options), plain);
    }
}

TEST_F(BuildDataTest, StaleGroupFoldersOfAnEarlierBuildAreRemovedOthersKept) {
    dir.Write("home/Prices/5) old/price_i.txt", "x\r\n");
    dir.Write("home/Prices/30) junk/price_i.txt", "x\r\n");
    dir.Write("home/Prices/7)calm/price_i.txt", "x\r\n");
    dir.Write("home/Prices/notes/keep.txt", "mine");
    BuildOk();
    EXPECT_FALSE(fs::exists(home / "Prices/5) old"));
    EXPECT_FALSE(fs::exists(home / "Prices/30) junk"));
    EXPECT_FALSE(fs::exists(home / "Prices/7)calm"));
    EXPECT_EQ(TempDir::Read(home / "Prices/notes/keep.txt"), "mine");
    GroupOfEveryDate(home / "Prices");  // exactly one folder per group
}

TEST_F(BuildDataTest, AFileTakenForAGroupFolderIsRefused) {
    dir.Write("home/Prices/9) readme.txt", "mine");
    auto r = Build();
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("9) readme.txt"), std::string::npos) << r.err;
    EXPECT_EQ(TempDir::Read(home / "Prices/9) readme.txt"), "mine");
}

TEST_F(BuildDataTest, SurvivalIsTheMeanOfTheMaleAndFemaleProducts) {
    BuildOk();
    int files = 0;
    for (const auto& e : fs::directory_iterator(home / "Prob_Death")) files += e.is_regular_file();
    EXPECT_EQ(files, 70);
    struct Case {
        int age, k;
    };
    const std::vector<Case> cases{{15, 0}, {15, 1}, {15, 45}, {15, 46}, {55, 10}, {59, 1},
                                  {60, 1}, {84, 0}, {84, 24}, {84, 25}, {84, 26}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.age) + "/" + std::to_string(c.k));
        auto lines = Lines(home / "Prob_Death" / (std::to_string(c.age) + ").txt"));
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(111 - c.age));
        double expected = (Survival(c.age, c.k, 0.02, 0.1) + Survival(c.age, c.k, 0.01, 0.05)) / 2;
        EXPECT_NEAR(*ParseReal(lines[c.k]), expected, 1e-14);
        if (c.k == 0) {
            EXPECT_EQ(lines[0], "1");
        }
        EXPECT_EQ(lines.back(), "0");  // nobody outlives the table
    }
}

TEST_F(BuildDataTest, HistoryClosesAreAnchoredAtTheNewestClose) {
    BuildOk();
    auto lines = Lines(home / "SNP_500.txt");
    auto returns = FixtureReturns();
    ASSERT_EQ(lines.size(), returns.size());  // fewer than 300 days: all of them
    auto prices = PriceRows(home / "price_i.txt");
    long double later = 0;  // sum of the log returns after a day
    for (std::size_t i = lines.size(); i-- > 0;) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].rfind(" Date=", 0), 0u);
        EXPECT_EQ(ReadKeyValue("Date=", lines[i]).value_or(""), prices[i].date);
        double close = *ParseReal(ReadKeyValue("Close=", lines[i]).value_or(""));
        EXPECT_NEAR(close, static_cast<double>(1283.27L / std::exp(later)), 0.0051);
        later += returns[i];
    }
    EXPECT_EQ(ReadKeyValue("Close=", lines.back()).value_or(""), "1283.27");
}

TEST_F(BuildDataTest, HistoryWithAddedQuotesIsKeptUnlessReplaced) {
    BuildOk();
    const std::string built = TempDir::Read(home / "SNP_500.txt");
    BuildOk();  // an untouched history is simply written again
    EXPECT_EQ(TempDir::Read(home / "SNP_500.txt"), built);

    const std::string edited = built + " Date=03.01.2001; Close=1347.56;\r\n";
    dir.Write("home/SNP_500.txt", edited);
    auto r = Build();
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(TempDir::Read(home / "SNP_500.txt"), edited);
    EXPECT_NE(r.err.find("SNP_500.txt kept"), std::string::npos) << r.err;

    BuildOk({"--replace-history"});
    EXPECT_EQ(TempDir::Read(home / "SNP_500.txt"), built);

    auto changed = FixtureReturns();
    changed.back() = 0.01;  // new sources: the untouched history of the last build is replaced
    WriteSources(ReturnsCsv(changed), MortalityCsv());
    dir.Write("sources/sp500-anchor-days.csv", AnchorHeader + "40,2001-01-02,1.01,newest\n");
    BuildOk();
    EXPECT_NE(TempDir::Read(home / "SNP_500.txt"), built);
}

struct BadSource {
    const char* name;
    std::string returns, mortality;
    std::string fileInMessage, lineInMessage;
    std::string anchors = NewestAnchor;
    std::string closedDays = "";  // empty: the real table
};

class BadSourceTest : public BuildDataTest, public ::testing::WithParamInterface<BadSource> {};

TEST_P(BadSourceTest, IsRefusedNamingFileAndLineAndNothingIsWritten) {
    const BadSource& c = GetParam();
    fs::remove_all(sources);
    if (!c.returns.empty()) dir.Write("sources/sp500-daily-log-returns-1928-2000.csv", c.returns);
    if (!c.mortality.empty()) dir.Write("sources/us-mortality-2012.csv", c.mortality);
    if (!c.anchors.empty()) dir.Write("sources/sp500-anchor-days.csv", c.anchors);
    if (c.closedDays != "none")
        dir.Write("sources/" + ClosedDays, c.closedDays.empty() ? TempDir::Read(RealSources / ClosedDays) : c.closedDays);
    auto r = Build();
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(c.fileInMessage), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.lineInMessage), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(home / "price_i.txt"));
}

const std::string R = "sp500-daily-log-returns-1928-2000.csv";
const std::string M = "us-mortality-2012.csv";
const std::string A = "sp500-anchor-days.csv";
const std::string C = ClosedDays;
const std::string Header = "seq,source,log_return\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSourceTest,
    ::testing::Values(
        BadSource{"NotANumber", Header + "1,A,0.01\n2,A,0.02\n3,A,-0.01\n4,A,abc\n", MortalityCsv(), R, "line 5:"},
        BadSource{"SeqGap", Header + "1,A,0.01\n2,A,0.02\n4,A,-0.01\n", MortalityCsv(), R, "line 4:"},
        BadSource{"TwoFields", Header + "1,A,0.01\n2,0.02\n", MortalityCsv(), R, "line 3:"},
        BadSource{"EmptyLineInside", Header + "1,A,0.01\n\n3,A,0.02\n", MortalityCsv(), R, "line 3:"},
        BadSource{"Header", "a,b,c\n1,A,0.01\n", MortalityCsv(), R, "line 1:"},
        BadSource{"NoRows", Header, MortalityCsv(), R, "line 2:"},
        BadSource{"Implausible", Header + "1,A,5\n", MortalityCsv(), R, "line 2:"},
        BadSource{"ReturnsMissing", "", MortalityCsv(), R, "Cannot read"},
        BadSource{"QOutOfRange", Header + "1,A,0.01\n", "age,q_male,q_female\n0,0.1,0.1\n1,0.1,0.1\n2,0.1,0.1\n3,1.5,0.1\n", M,
                  "line 5:"},
        BadSource{"AgesEndEarly", Header + "1,A,0.01\n", MortalityCsv(100), M, "line 103:"},
        BadSource{"AgeSkipped", Header + "1,A,0.01\n", "age,q_male,q_female\n0,0.1,0.1\n2,0.1,0.1\n", M, "line 3:"},
        BadSource{"MortalityMissing", Header + "1,A,0.01\n", "", M, "Cannot read"},
        BadSource{"AnchorOfAnotherDay", ReturnsCsv(FixtureReturns()), MortalityCsv(), A, "line 2:",
                  AnchorHeader + "40,2001-01-02,1.50,newest\n"},
        BadSource{"AnchorOnAHoliday", ReturnsCsv(FixtureReturns()), MortalityCsv(), A + " line 2: the exchange was closed",
                  "25.12.2000", AnchorHeader + "40,2000-12-25,-0.20,newest\n"},
        BadSource{"AnchorBeyondTheDays", ReturnsCsv(FixtureReturns()), MortalityCsv(), A, "line 2:",
                  AnchorHeader + "41,2001-01-03,-0.20,newest\n"},
        BadSource{"AnchorsOutOfOrder", ReturnsCsv(FixtureReturns()), MortalityCsv(), A, "line 3:",
                  AnchorHeader + "39,2001-01-02,0.20,a\n40,2000-12-29,-0.20,b\n"},
        BadSource{"AnchorsTooFewTradingDaysApart", ReturnsCsv(FixtureReturns()), MortalityCsv(), A + " line 3:",
                  "traded on 2 days", AnchorHeader + "1,2000-12-27,0.17,a\n40,2001-01-02,-0.20,b\n"},
        BadSource{"AnchorsMissing", ReturnsCsv(FixtureReturns()), MortalityCsv(), A, "Cannot read", ""},
        BadSource{"ClosedDayOnASunday", ReturnsCsv(FixtureReturns()), MortalityCsv(), C, "line 3:", NewestAnchor,
                  "date\n2000-12-22\n2000-12-24\n"},
        BadSource{"ClosedDaysNotRising", ReturnsCsv(FixtureReturns()), MortalityCsv(), C, "line 3:", NewestAnchor,
                  "date\n2000-12-25\n2000-12-22\n"},
        BadSource{"ClosedDaysMissing", ReturnsCsv(FixtureReturns()), MortalityCsv(), C, "Cannot read", NewestAnchor,
                  "none"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morv::test
