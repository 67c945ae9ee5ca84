// The fast engine against the plain draw-then-walk transcription: every count, every day of
// BankruptByDay, every final wealth and the process-wide generator must agree bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>

#include "EngineTestData.h"
#include "engine/Simulation.h"
#include "support/EngineSetups.h"
#include "support/ReferenceBackend.h"

namespace morv::test {
namespace {

enum class Shares { Zero, Mid, One, Varied };
enum class Prices { Bundled, Tiny };

struct Case {
    const char* name;
    Prices prices;
    Shares shares;
    int32_t days;
    int32_t fixedGroup;
    bool bankruptcy;
    int32_t uproBankr;
    int32_t cpu;
    int32_t count;
    uint32_t tick;
    uint32_t randSeed;
    double capital;
    double expense;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }


GroupArray SharesOf(Shares kind) {
    GroupArray r{};
    for (int g = 0; g < GroupCount; ++g) {
        switch (kind) {
            case Shares::Zero: r[g] = 0.0; break;
            case Shares::Mid: r[g] = 0.5; break;
            case Shares::One: r[g] = 1.0; break;
            case Shares::Varied: r[g] = std::fmod(0.37 * g + 0.11, 1.0); break;
        }
    }
    return r;
}

void ApplyCase(EngineParts& s, const Case& c) {
    s.Profile.GroupRatios = SharesOf(c.shares);
    s.FixedGroup = c.fixedGroup;
    s.Profile.UserParams.IsBankruptcy = c.bankruptcy;
    s.Profile.UserParams.UPROBankr = c.uproBankr;
    s.Engine.CpuCount = c.cpu;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

const PriceSet& PricesOf(Prices p) { return p == Prices::Bundled ? BundledPrices() : TinyPrices(); }

// Each case on every walk the engine has (vector instructions or none), each with another
// number of threads than workers.
class EngineEquality : public testing::TestWithParam<std::tuple<Case, EngineSetup>> {
public:
    void SetUp() override { SkipUnlessSupported(std::get<1>(GetParam())); }
    const Case& GetCase() const { return std::get<0>(GetParam()); }
    void ApplyEngine(EngineParts& s) const { ApplyEngineSetup(s.Engine, std::get<1>(GetParam())); }
};

// The case on the walk under test (fast) and on the plain transcription (plain).
struct PartsPair {
    EngineParts fast, plain;
    ReferenceBackend ref;

    PartsPair(const Case& c, const EngineEquality& test)
        : fast(PricesOf(c.prices), c.tick, c.randSeed), plain(PricesOf(c.prices), c.tick, c.randSeed) {
        ApplyCase(fast, c);
        test.ApplyEngine(fast);
        ApplyCase(plain, c);
        plain.Engine.Backend = &ref;
    }
};

TEST_P(EngineEquality, BankruptcyBatchesMatch) {
    const Case& c = GetCase();
    PartsPair pair(c, *this);
    EngineParts &fast = pair.fast, &plain = pair.plain;
    // The ratio under test (used with a fixed group) differs from GroupRatios on purpose.
    TRatioEntry a = RatioTable[c.shares == Shares::One ? 1000 : 370];
    TRatioEntry b = a;
    for (int batch = 0; batch < 2; ++batch) {
        SCOPED_TRACE(batch);
        CalcBankruptcy(fast, c.count, c.days, c.capital, c.expense, a);
        CalcBankruptcy(plain, c.count, c.days, c.capital, c.expense, b);
        EXPECT_EQ(a.BankrCount, b.BankrCount);
        EXPECT_EQ(a.SimCount, b.SimCount);
        EXPECT_TRUE(SameBits(a.Probability, b.Probability)) << a.Probability << " vs " << b.Probability;
    }
    EXPECT_EQ(a.SimCount, 2 * c.count);
}

TEST_P(EngineEquality, BankruptByDayMatches) {
    const Case& c = GetCase();
    PartsPair pair(c, *this);
    EngineParts &fast = pair.fast, &plain = pair.plain;
    TArrayInt a, b;
    ASSERT_TRUE(SimulateBankruptByDay(fast, c.days, c.count, c.capital, c.expense, a));
    ASSERT_TRUE(SimulateBankruptByDay(plain, c.days, c.count, c.capital, c.expense, b));
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t d = 0; d < a.size(); ++d) EXPECT_EQ(a[d], b[d]) << "day " << d;
    EXPECT_EQ(fast.Engine.RandSeed, plain.Engine.RandSeed);
}

TEST_P(EngineEquality, EvPathsMatch) {
    const Case& c = GetCase();
    PartsPair pair(c, *this);
    EngineParts &fast = pair.fast, &plain = pair.plain;
    TArrayInt da, db;
    TArrayReal wa, wb;
    RunEvPaths(fast, c.days, c.count, c.capital, c.expense, da, wa);
    RunEvPaths(plain, c.days, c.count, c.capital, c.expense, db, wb);
    ASSERT_EQ(wa.size(), static_cast<std::size_t>(c.count));
    ASSERT_EQ(wb.size(), wa.size());
    for (std::size_t p = 0; p < wa.size(); ++p) EXPECT_TRUE(SameBits(wa[p], wb[p])) << "path " << p;
    EXPECT_EQ(da, db);
    EXPECT_EQ(fast.Engine.RandSeed, plain.Engine.RandSeed);  // untouched by the EV workers
}

// The year-end wealth of a sample of the paths (every third, with ends early, in the middle and
// on the day before the last) equals the plain walk's capital on those days, and recording it
// leaves every other result of the run as it was.
TEST_P(EngineEquality, EvYearWealthMatchesAndChangesNothingElse) {
    const Case& c = GetCase();
    EngineParts fast(PricesOf(c.prices), c.tick, c.randSeed), bare(PricesOf(c.prices), c.tick, c.randSeed),
        plain(PricesOf(c.prices), c.tick, c.randSeed);
    ReferenceBackend ref;
    ApplyCase(fast, c);
    ApplyEngine(fast);
    ApplyCase(bare, c);
    ApplyEngine(bare);
    ApplyCase(plain, c);
    plain.Engine.Backend = &ref;
    YearWealth ya, yb;
    for (int32_t e : {13, c.days / 2, c.days - 1})
        if (e > 12 && e < c.days && (ya.Ends.empty() || e > ya.Ends.back())) ya.Ends.push_back(e);
    ya.Stride = 3;
    yb.Ends = ya.Ends;
    yb.Stride = ya.Stride;
    TArrayInt da, db, dc;
    TArrayReal wa, wb, wc;
    RunEvPaths(fast, c.days, c.count, c.capital, c.expense, da, wa, &ya);
    RunEvPaths(plain, c.days, c.count, c.capital, c.expense, db, wb, &yb);
    RunEvPaths(bare, c.days, c.count, c.capital, c.expense, dc, wc);
    const std::size_t rows = ya.Ends.empty() ? 0 : (static_cast<std::size_t>(c.count) + 2) / 3;
    ASSERT_EQ(ya.Wealth.size(), rows * ya.Ends.size());
    ASSERT_EQ(yb.Wealth.size(), ya.Wealth.size());
    for (std::size_t i = 0; i < ya.Wealth.size(); ++i)
        EXPECT_TRUE(std::memcmp(&ya.Wealth[i], &yb.Wealth[i], sizeof(float)) == 0) << "value " << i;
    ASSERT_EQ(wa.size(), wc.size());
    for (std::size_t p = 0; p < wa.size(); ++p) EXPECT_TRUE(SameBits(wa[p], wc[p])) << "path " << p;
    EXPECT_EQ(da, dc);
}

// Enough bankruptcies on both series that a wrong day, share or draw shows: the tiny series
// goes bankrupt within days, the bundled one spreads its bankruptcies over the horizon.
const Case kCases[] = {
    {"BundledMidLong", Prices::Bundled, Shares::Mid, 2000, -1, true, 50000, 1, 120, 1, 2, 1000, 0.45},
    {"BundledVariedLongThreeCpus", Prices::Bundled, Shares::Varied, 2600, -1, true, 50000, 3, 100, 99, 5, 1000, 0.42},
    {"BundledOneEightCpus", Prices::Bundled, Shares::One, 250, -1, true, 50000, 8, 200, 4242, 3, 1000, 2.5},
    {"BundledZero", Prices::Bundled, Shares::Zero, 250, -1, true, 50000, 3, 200, 7, 0, 1000, 3.6},
    {"BundledVariedDenseWipes", Prices::Bundled, Shares::Varied, 250, -1, true, 10, 3, 150, 5, 8, 1000, 0.6},
    {"BundledVariedSparseWipes", Prices::Bundled, Shares::Varied, 600, -1, true, 300, 8, 150, 6, 9, 1000, 0.6},
    {"BundledMidNoWipes", Prices::Bundled, Shares::Mid, 1200, -1, false, 50000, 3, 100, 11, 10, 1000, 0.5},
    {"BundledFixedGroup", Prices::Bundled, Shares::Varied, 800, 17, true, 200, 3, 150, 21, 11, 1000, 0.7},
    {"BundledFixedGroupNoWipes", Prices::Bundled, Shares::Mid, 800, 4, false, 50000, 8, 120, 22, 12, 1000, 0.8},
    {"BundledEveryDayWipedOne", Prices::Bundled, Shares::Mid, 40, -1, true, 1, 3, 60, 23, 13, 1000, 1.0},
    {"BundledEveryDayWipedZero", Prices::Bundled, Shares::Varied, 40, 9, true, 0, 3, 60, 24, 14, 1000, 1.0},
    {"TinyVaried", Prices::Tiny, Shares::Varied, 400, -1, true, 50000, 1, 300, 31, 15, 100, 0.05},
    {"TinyVariedEightCpus", Prices::Tiny, Shares::Varied, 400, -1, true, 97, 8, 300, 32, 16, 100, 0.05},
    {"TinyMidFixedGroup", Prices::Tiny, Shares::Mid, 300, 22, true, 50, 3, 200, 33, 17, 100, 0.01},
    {"TinyZeroNoWipes", Prices::Tiny, Shares::Zero, 300, -1, false, 50000, 3, 200, 34, 18, 100, 0.2},
    {"TinyOne", Prices::Tiny, Shares::One, 300, -1, true, 70, 8, 200, 35, 19, 100, 0.001},
    {"HorizonZero", Prices::Bundled, Shares::Mid, 0, -1, true, 50000, 3, 50, 41, 20, 1000, 1.0},
    {"HorizonOne", Prices::Tiny, Shares::Varied, 1, -1, true, 2, 3, 200, 42, 21, 100, 60.0},
    {"HorizonEleven", Prices::Tiny, Shares::Varied, 11, -1, true, 5, 8, 200, 43, 22, 100, 8.0},
    {"HorizonTwelve", Prices::Tiny, Shares::Varied, 12, 3, true, 5, 3, 200, 44, 23, 100, 8.0},
    {"HorizonThirteen", Prices::Tiny, Shares::Varied, 13, -1, true, 5, 3, 200, 45, 24, 100, 7.0},
    {"HorizonThirteenFixed", Prices::Tiny, Shares::Varied, 13, 5, true, 5, 3, 200, 46, 25, 100, 7.0},
    {"BundledSparseZerosEightCpus", Prices::Bundled, Shares::Varied, 600, -1, true, 1000, 8, 150, 51, 27, 1000, 0.6},
    {"BundledSparseZerosFixedGroup", Prices::Bundled, Shares::Varied, 500, 12, true, 800, 3, 150, 52, 28, 1000, 0.7},
    {"TinySparseZerosThreeCpus", Prices::Tiny, Shares::Varied, 300, -1, true, 400, 3, 300, 53, 29, 100, 0.03},
    {"TinySparseZerosOneCpu", Prices::Tiny, Shares::Mid, 200, -1, true, 1000, 1, 300, 54, 30, 100, 0.02},
    {"TinyShortPathsZerosAtEnds", Prices::Tiny, Shares::One, 10, -1, true, 150, 3, 2000, 55, 31, 100, 0.01},
    // Many re-walked paths, few of which change their walked days: rounds spread over threads.
    {"BundledManyRewalksFewChanges", Prices::Bundled, Shares::Varied, 600, -1, true, 1000, 8, 1500, 56, 32, 1000, 0.35},
    // All in UPRO: every zero ends its path on its day, so a re-walk started a day late or early
    // from a kept state shows.
    {"BundledAllUproZeroEndsThePath", Prices::Bundled, Shares::One, 700, -1, true, 1500, 8, 3000, 57, 33, 1000, 0.2},
    {"BundledVeryLong", Prices::Bundled, Shares::Varied, 5000, -1, true, 3000, 8, 40, 47, 26, 1000, 0.3},
};

INSTANTIATE_TEST_SUITE_P(Cases, EngineEquality, testing::Combine(testing::ValuesIn(kCases), testing::ValuesIn(kEngineSetups)),
                         [](const testing::TestParamInfo<std::tuple<Case, EngineSetup>>& i) {
                             return std::string(std::get<0>(i.param).name) + "_" + std::get<1>(i.param).name;
                         });

// The engine keeps the vector walk's tables of a market's window batches between batches: the
// same engine then walking another market, whose series have other sizes, must walk that
// market's series, in batches, by day and on EV paths.
class EngineMarketChange : public testing::TestWithParam<EngineSetup> {
public:
    void SetUp() override { SkipUnlessSupported(GetParam()); }
};

TEST_P(EngineMarketChange, ABatchAfterAnotherMarketWalksItsOwn) {
    const Case c{"TinyAfterBundled", Prices::Tiny, Shares::Varied, 300, -1, true, 400, 3, 300, 53, 29, 100, 0.03};
    EngineParts fast(BundledPrices(), c.tick, c.randSeed), plain(TinyPrices(), c.tick, c.randSeed);
    ReferenceBackend ref;
    ApplyCase(fast, c);
    ApplyEngineSetup(fast.Engine, GetParam());
    ApplyCase(plain, c);
    plain.Engine.Backend = &ref;
    TRatioEntry a{}, b{};
    CalcBankruptcy(fast, c.count, c.days, 1000, 0.45, a);
    fast.Market.BasePrices = TinyPrices().Base;
    fast.Market.GroupPrices = TinyPrices().Groups;
    a = TRatioEntry{};
    CalcBankruptcy(fast, c.count, c.days, c.capital, c.expense, a);
    CalcBankruptcy(plain, c.count, c.days, c.capital, c.expense, b);
    EXPECT_EQ(a.BankrCount, b.BankrCount);
    EXPECT_TRUE(SameBits(a.Probability, b.Probability)) << a.Probability << " vs " << b.Probability;
    TArrayInt da, db;
    ASSERT_TRUE(SimulateBankruptByDay(fast, c.days, c.count, c.capital, c.expense, da));
    ASSERT_TRUE(SimulateBankruptByDay(plain, c.days, c.count, c.capital, c.expense, db));
    EXPECT_EQ(da, db);
    TArrayReal wa, wb;
    RunEvPaths(fast, c.days, c.count, c.capital, c.expense, da, wa);
    RunEvPaths(plain, c.days, c.count, c.capital, c.expense, db, wb);
    EXPECT_EQ(da, db);
    ASSERT_EQ(wa.size(), wb.size());
    for (std::size_t p = 0; p < wa.size(); ++p) EXPECT_TRUE(SameBits(wa[p], wb[p])) << "path " << p;
}

INSTANTIATE_TEST_SUITE_P(Walks, EngineMarketChange, testing::ValuesIn(kEngineSetups),
                         [](const testing::TestParamInfo<EngineSetup>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace morv::test
