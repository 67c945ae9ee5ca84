// Edge cases of the three simulation runs on hand-made series whose outcome is known exactly.
#include <gtest/gtest.h>

#include <atomic>

#include "EngineTestData.h"
#include "engine/RatioSearch.h"
#include "engine/Random.h"
#include "engine/Simulation.h"
#include "support/ReferenceBackend.h"

namespace morv::test {
namespace {

// Every series holds one day of the given ratios.
PriceSet Uniform(double voo, double upro) {
    PriceSet p;
    Append(p.Base, voo, upro);
    for (auto& g : p.Groups) Append(g, voo, upro);
    return p;
}

struct Outcomes {
    TRatioEntry Entry;
    TArrayInt ByDay;       // SimulateBankruptByDay
    bool ByDayDone = false;
    TArrayInt EvByDay;
    TArrayReal Wealth;
    uint32_t RandSeedAfterByDay = 0;
};

// Runs all three functions with n paths of `days` days on parts prepared by the caller.
Outcomes RunAll(EngineParts& s, int32_t days, int32_t n, double capital, double e) {
    Outcomes o;
    o.Entry = RatioTable[0];
    CalcBankruptcy(s, n, days, capital, e, o.Entry);
    o.ByDayDone = SimulateBankruptByDay(s, days, n, capital, e, o.ByDay);
    o.RandSeedAfterByDay = s.Engine.RandSeed;
    RunEvPaths(s, days, n, capital, e, o.EvByDay, o.Wealth);
    return o;
}

// The engine and the plain transcription on the same prices and settings.
template <class Prepare>
std::pair<Outcomes, Outcomes> RunBoth(const PriceSet& prices, Prepare prepare, int32_t days, int32_t n,
                                      double capital, double e) {
    EngineParts fast(prices), plain(prices);
    ReferenceBackend ref;
    prepare(fast);
    prepare(plain);
    plain.Engine.Backend = &ref;
    return {RunAll(fast, days, n, capital, e), RunAll(plain, days, n, capital, e)};
}

TEST(EngineEdges, TwelveDaysNeedNoGroupSeries) {
    PriceSet p = Uniform(1.01, 1.03);
    for (auto& g : p.Groups) g = TArrPriceData{};
    EngineParts s(p);
    EXPECT_EQ(FindEmptySeries(s.Market, s.FixedGroup, 12), std::nullopt);
    EXPECT_EQ(FindEmptySeries(s.Market, s.FixedGroup, 13), "Price series of group 1 is empty: nothing can be simulated.");
    Outcomes o = RunAll(s, 12, 20, 100, 0.1);
    EXPECT_EQ(o.Entry.SimCount, 20);
    EXPECT_TRUE(o.ByDayDone);
    EXPECT_EQ(o.Wealth.size(), 20u);
    EXPECT_GT(o.Wealth[0], 100.0);  // 12 days of growth
}

TEST(EngineEdges, EmptySeriesAreNamedAndNothingIsSimulated) {
    struct Case { int emptyGroup; bool emptyBase; int32_t fixedGroup; const char* message; bool runRefused; };
    const Case cases[] = {
        {-1, true, -1, "Price series of all days is empty: nothing can be simulated.", true},
        {4, true, -1, "Price series of all days is empty: nothing can be simulated.", true},
        {4, false, -1, "Price series of group 5 is empty: nothing can be simulated.", true},
        {4, false, 4, "Price series of group 5 is empty: nothing can be simulated.", true},
        // A case runs with other groups later, but this run draws from group 8 only.
        {4, false, 7, "Price series of group 5 is empty: nothing can be simulated.", false},
        {22, false, -1, "Price series of group 23 is empty: nothing can be simulated.", true},
        {22, false, 22, "Price series of group 23 is empty: nothing can be simulated.", true},
    };
    // The searches on the same series: refused at once (a probe of an empty series would never
    // settle its point), or run to a share where nothing they draw from is empty.
    auto search = [](EngineParts& s) {
        const SearchRequest req{s.Plan(100, 100, 1), 10, 0.05};
        if (s.FixedGroup >= 0) return FindRatioForGroup(s.Ctx(), req, s.FixedGroup);
        GroupArray shares{};
        shares.fill(0.5);
        return FindRatioKoef(s.Ctx(), req, shares, shares).Grid;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.emptyGroup);
        PriceSet p = Uniform(1.01, 1.03);
        if (c.emptyGroup >= 0) p.Groups[c.emptyGroup] = TArrPriceData{};
        if (c.emptyBase) p.Base = TArrPriceData{};
        EngineParts s(p);
        s.FixedGroup = c.fixedGroup;
        EXPECT_EQ(FindEmptySeries(s.Market), c.message);
        const GridResult searched = search(s);
        if (!c.runRefused) {
            EXPECT_EQ(FindEmptySeries(s.Market, s.FixedGroup, 100), std::nullopt);
            EXPECT_EQ(searched.Index, 1000);  // nothing goes bankrupt
            EXPECT_EQ(searched.Refused, std::nullopt);
            continue;
        }
        EXPECT_EQ(FindEmptySeries(s.Market, s.FixedGroup, 100), c.message);
        EXPECT_EQ(searched.Index, SearchStopped);
        EXPECT_EQ(searched.Refused, c.message);
        Outcomes o = RunAll(s, 100, 10, 100, 1);
        EXPECT_EQ(o.Entry.SimCount, 0);
        EXPECT_FALSE(o.ByDayDone);
        EXPECT_EQ(o.Wealth, TArrayReal(10, 0.0));
        EXPECT_EQ(o.EvByDay, TArrayInt(101, 0));
    }
}

// Calm days everywhere except the given group, whose one day wipes the capital out.
PriceSet DeadlyGroup(int g) {
    PriceSet p = Uniform(1.0, 1.0);
    p.Groups[g] = TArrPriceData{};
    Append(p.Groups[g], 0.0, 0.0);
    return p;
}

TEST(EngineEdges, DayThirteenComesFromTheFixedGroup) {
    for (int32_t fixed : {5, -1}) {
        SCOPED_TRACE(fixed);
        auto [fast, plain] = RunBoth(DeadlyGroup(5), [&](EngineParts& s) { s.FixedGroup = fixed; }, 13, 30, 100, 1);
        // Calm days put the window in group 0, so only the fixed group reaches the deadly day.
        const int32_t expected = fixed == 5 ? 30 : 0;
        for (const Outcomes* o : {&fast, &plain}) {
            EXPECT_EQ(o->Entry.BankrCount, expected);
            EXPECT_EQ(o->ByDay[13], expected);
            EXPECT_EQ(o->EvByDay[13], expected);
        }
    }
}

TEST(EngineEdges, WindowOfDayFourteenHoldsDayThirteenButNotDayOne) {
    // Days 1..12 are calm (group 0). Day 13, drawn from group 0, is wild; the window of days
    // 2..13 then has mean (11 x 0.0006825 + 0.1993175) / 12 = 0.01723, group 21, whose day is deadly.
    PriceSet p = Uniform(1.0, 1.0);
    p.Groups[0] = TArrPriceData{};
    Append(p.Groups[0], 1.2, 1.2);
    p.Groups[21] = TArrPriceData{};
    Append(p.Groups[21], 0.0, 0.0);
    auto [fast, plain] = RunBoth(p, [](EngineParts&) {}, 20, 25, 100, 1);
    for (const Outcomes* o : {&fast, &plain}) {
        EXPECT_EQ(o->ByDay[14], 25);
        EXPECT_EQ(o->EvByDay[14], 25);
        EXPECT_EQ(o->Entry.BankrCount, 25);
    }
}

TEST(EngineEdges, WindowSumKeepsItsOrderOfOperations) {
    // One day of Volat a in all days, one day of Volat b in every group, each group with its own
    // growth. The window sum moves by (sum - a) + b; computed as sum + (b - a) it would cross the
    // first bound on day 20 and put that day in group 1 instead of 0.
    const double a = 0.0026844817522183799, b = 0.0026844173255583001;
    PriceSet p;
    Append(p.Base, 1.0, 1.0);
    p.Base.Volat[0] = a;
    for (int g = 0; g < GroupCount; ++g) {
        Append(p.Groups[g], 1.0 + 0.001 * (g + 1), 1.0);
        p.Groups[g].Volat[0] = b;
    }
    EngineParts plain(p);
    uint32_t seed = 1;
    const auto path = SimulatePath(plain.Market, plain.FixedGroup, 30, seed);
    EXPECT_EQ(path[20].Group, 0);
    double reordered = 0;
    for (int d = 1; d <= 12; ++d) reordered = reordered + a;
    for (int d = 13; d < 20; ++d) reordered = reordered + (b - a);  // days 1..7 (a) leave, b comes
    EXPECT_EQ(FindVolGroup(reordered / 12), 1);

    auto [fast, ref] = RunBoth(p, [](EngineParts& s) { s.Profile.UserParams.IsBankruptcy = false; }, 30, 2, 100, 0);
    EXPECT_EQ(fast.Wealth, ref.Wealth);
}

TEST(EngineEdges, CapitalLandingExactlyOnZeroIsBankrupt) {
    // Share 0 and ratio 1 give a factor of exactly 1: 2 -> 1 -> 0 on day 2.
    auto [fast, plain] = RunBoth(Uniform(1.0, 1.0), [](EngineParts& s) { s.Profile.UserParams.IsBankruptcy = false; }, 5, 10, 2, 1);
    for (const Outcomes* o : {&fast, &plain}) {
        EXPECT_EQ(o->ByDay[2], 10);
        EXPECT_EQ(o->EvByDay[2], 10);
        EXPECT_EQ(o->Wealth, TArrayReal(10, 0.0));
        EXPECT_DOUBLE_EQ(o->Entry.Probability, 1.0);
    }
}

TEST(EngineEdges, UPROBankrZeroOrOneWipesEveryDay) {
    // All in UPRO: a wiped day leaves (0 x VOO + 0) x C - E < 0; an unwiped day grows the capital.
    for (int32_t bankr : {0, 1, 2}) {
        SCOPED_TRACE(bankr);
        auto prepare = [&](EngineParts& s) {
            s.Profile.UserParams.UPROBankr = bankr;
            s.Profile.GroupRatios.fill(1.0);
        };
        auto [fast, plain] = RunBoth(Uniform(1.01, 1.03), prepare, 50, 40, 100, 1);
        for (const Outcomes* o : {&fast, &plain}) {
            if (bankr < 2) {
                EXPECT_EQ(o->ByDay[1], 40);
                EXPECT_EQ(o->EvByDay[1], 40);
                EXPECT_EQ(o->Entry.BankrCount, 40);
                EXPECT_EQ(o->RandSeedAfterByDay, AdvanceSeed(777, 40));  // one draw per walked day
            } else {
                EXPECT_LT(o->ByDay[1], 40);
                EXPECT_GT(o->ByDay[1], 0);
            }
        }
        EXPECT_EQ(fast.ByDay, plain.ByDay);
        EXPECT_EQ(fast.RandSeedAfterByDay, plain.RandSeedAfterByDay);
    }
}

TEST(EngineEdges, WipeOutDrawIsMadeEvenAtShareZeroAndNeverWhenSwitchedOff) {
    // Every path survives, so the process-wide generator moves by exactly paths x days draws.
    struct Case { bool bankruptcy; int32_t uproBankr; uint64_t draws; };
    const Case cases[] = {{true, 50000, 40 * 300}, {true, 10, 40 * 300}, {false, 50000, 0}, {false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bankruptcy << " " << c.uproBankr);
        auto prepare = [&](EngineParts& s) {
            s.Profile.UserParams.IsBankruptcy = c.bankruptcy;
            s.Profile.UserParams.UPROBankr = c.uproBankr;
            s.Engine.CpuCount = 3;
        };
        auto [fast, plain] = RunBoth(TinyPrices(), prepare, 300, 40, 1000, 0.0);
        for (const Outcomes* o : {&fast, &plain}) {
            EXPECT_EQ(o->RandSeedAfterByDay, AdvanceSeed(777, c.draws));
            EXPECT_EQ(o->Entry.BankrCount, 0);
        }
    }
}

// A bankruptcy batch over CpuCount workers equals the single-worker batches of its parts.
TEST(EngineEdges, BatchSplitsIntoWorkersWithConsecutiveSeeds) {
    struct Case { int32_t cpu; int32_t total; std::vector<int32_t> parts; };
    const Case cases[] = {{3, 5000, {1666, 1666, 1668}}, {8, 5000, {625, 625, 625, 625, 625, 625, 625, 625}},
                          {4, 2, {1, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        EngineParts whole(TinyPrices(), 920);
        whole.Engine.CpuCount = c.cpu;
        whole.Profile.GroupRatios.fill(0.6);
        TRatioEntry all = RatioTable[0];
        CalcBankruptcy(whole, c.total, 40, 100, 3.0, all);
        EXPECT_EQ(all.SimCount, c.total);

        int32_t sum = 0;
        for (std::size_t k = 0; k < c.parts.size(); ++k) {
            EngineParts one(TinyPrices(), 920 + static_cast<uint32_t>(k));
            one.Profile.GroupRatios.fill(0.6);
            TRatioEntry part = RatioTable[0];
            CalcBankruptcy(one, c.parts[k], 40, 100, 3.0, part);
            sum += part.BankrCount;
        }
        EXPECT_EQ(all.BankrCount, sum);
        EXPECT_GT(sum, 0);
        EXPECT_LT(sum, c.total);
    }
}

TEST(EngineEdges, EvRunSplitsIntoConsecutiveRanges) {
    // 10 paths on 3 workers: paths 0..2, 3..5 and 6..9 from seeds t, t + 1 and t + 2.
    EngineParts whole(TinyPrices(), 500);
    whole.Engine.CpuCount = 3;
    whole.Profile.GroupRatios.fill(0.4);
    TArrayInt byDay;
    TArrayReal wealth;
    RunEvPaths(whole, 60, 10, 100, 0.2, byDay, wealth);
    TArrayReal joined;
    const int32_t parts[] = {3, 3, 4};
    for (int k = 0; k < 3; ++k) {
        EngineParts one(TinyPrices(), 500 + k);
        one.Profile.GroupRatios.fill(0.4);
        TArrayInt d;
        TArrayReal w;
        RunEvPaths(one, 60, parts[k], 100, 0.2, d, w);
        joined.insert(joined.end(), w.begin(), w.end());
    }
    EXPECT_EQ(wealth, joined);
}

TEST(EngineEdges, TickCountIsReadOncePerRun) {
    EngineParts s(TinyPrices());
    int ticks = 0;
    s.Run.TickSource = [&] { return static_cast<uint32_t>(++ticks); };
    s.Engine.CpuCount = 8;
    TRatioEntry e = RatioTable[300];
    CalcBankruptcy(s, 100, 50, 100, 1, e);
    EXPECT_EQ(ticks, 1);
    TArrayInt byDay;
    TArrayReal wealth;
    EXPECT_TRUE(SimulateBankruptByDay(s, 50, 100, 100, 1, byDay));
    EXPECT_EQ(ticks, 2);
    RunEvPaths(s, 50, 100, 100, 1, byDay, wealth);
    EXPECT_EQ(ticks, 3);
}

TEST(EngineEdges, ClosingBeforeTheCallRunsNothing) {
    EngineParts s(TinyPrices());
    int ticks = 0;
    s.Run.TickSource = [&] { return static_cast<uint32_t>(++ticks); };
    s.Run.AppClosing = true;
    TRatioEntry e = RatioTable[300];
    e.SimCount = 50;
    e.BankrCount = 7;
    e.Probability = 0.14;
    CalcBankruptcy(s, 5000, 100, 100, 1, e);
    EXPECT_EQ(e.SimCount, 50);
    EXPECT_EQ(e.BankrCount, 7);
    EXPECT_EQ(e.Probability, 0.14);
    EXPECT_EQ(ticks, 0);
    TArrayInt byDay;
    EXPECT_FALSE(SimulateBankruptByDay(s, 100, 50, 100, 1, byDay));
    EXPECT_EQ(s.Engine.RandSeed, 777u);
    TArrayReal wealth;
    RunEvPaths(s, 100, 50, 100, 1, byDay, wealth);
    EXPECT_EQ(wealth, TArrayReal(50, 0.0));
    EXPECT_EQ(byDay, TArrayInt(101, 0));
}

TEST(EngineEdges, ZeroDaysSurviveWithTheStartingCapital) {
    auto [fast, plain] = RunBoth(TinyPrices(), [](EngineParts& s) { s.Engine.CpuCount = 3; }, 0, 20, 123.5, 5);
    for (const Outcomes* o : {&fast, &plain}) {
        EXPECT_EQ(o->Entry.BankrCount, 0);
        EXPECT_EQ(o->Entry.SimCount, 20);
        EXPECT_EQ(o->Entry.Probability, 0.0);
        EXPECT_EQ(o->ByDay, TArrayInt(1, 0));
        EXPECT_EQ(o->Wealth, TArrayReal(20, 123.5));
        EXPECT_EQ(o->RandSeedAfterByDay, 777u);
    }
}

TEST(EngineEdges, NoSimulationsLeaveTheTallyAndGiveEmptyResults) {
    EngineParts s(TinyPrices());
    TRatioEntry e = RatioTable[10];
    CalcBankruptcy(s, 0, 100, 100, 1, e);
    EXPECT_EQ(e.SimCount, 0);
    EXPECT_EQ(e.Probability, 0.0);
    TArrayInt byDay;
    TArrayReal wealth;
    EXPECT_TRUE(SimulateBankruptByDay(s, 100, 0, 100, 1, byDay));
    EXPECT_EQ(byDay, TArrayInt(101, 0));
    RunEvPaths(s, 100, 0, 100, 1, byDay, wealth);
    EXPECT_TRUE(wealth.empty());
    EXPECT_EQ(byDay, TArrayInt(101, 0));
}

// A backend that only counts its calls.
struct CountingBackend : SimulationBackend {
    int calls = 0;
    TRatioEntry CalcBankruptcy(const EngineContext&, const PathPlan&, const SharesUnderTest&, int32_t,
                               TRatioEntry tally) override {
        ++calls;
        return tally;
    }
    std::optional<TArrayInt> SimulateBankruptByDay(const EngineContext&, const PathPlan&, const SharesUnderTest&,
                                                   int32_t) override {
        ++calls;
        return std::nullopt;
    }
    EvTallies RunEvPaths(const EngineContext&, const PathPlan&, const SharesUnderTest&, int32_t, YearWealth*) override {
        ++calls;
        return {};
    }
};

TEST(EngineEdges, ASetBackendTakesEveryRun) {
    EngineParts s(TinyPrices());
    CountingBackend counting;
    s.Engine.Backend = &counting;
    Outcomes o = RunAll(s, 50, 10, 100, 1);
    EXPECT_EQ(counting.calls, 3);
    EXPECT_EQ(o.Entry.SimCount, 0);
    EXPECT_FALSE(o.ByDayDone);
    EXPECT_TRUE(o.Wealth.empty());
}

}  // namespace
}  // namespace morv::test
