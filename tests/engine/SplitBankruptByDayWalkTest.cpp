// The walk that stops on a day and goes on later, with wipe-outs or without, alone or side by
// side, against WalkPath: a re-walk started from the state kept on its first zero's day must give
// the walk from day 0 bit for bit, on the first, the twelfth and thirteenth, the bankruptcy and
// the last day.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "EngineTestData.h"
#include "engine/BatchData.h"
#include "engine/PathWalker.h"
#include "engine/SplitBankruptByDayWalk.h"
#include "engine/WipeZeros.h"

namespace morv::test {
namespace {

// Where the first zero of a path's wipe-out draws falls: on draw `draw`, or on the path's last
// walked day without wipe-outs (its bankruptcy day, or the horizon's last day).
enum class ZeroOn { Draw, BankruptcyDay, LastDay };

struct WalkCase {
    const char* name;
    bool tinyPrices;
    int32_t days;
    int32_t fixedGroup;
    double capital;
    double expense;
    ZeroOn on;
    int32_t draw;
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

constexpr uint32_t RareZeros = 1u << 30;  // practically no zero but the one placed

// A wipe-out seed whose draws give 0 first on draw z: the state after draw z is 0, and the
// generator's steps invert over its full period of 2^32.
uint32_t WipeSeedWithFirstZeroAt(int32_t z) {
    for (uint32_t target = 0;; ++target) {
        const uint32_t seed = AdvanceSeed(target, (uint64_t{1} << 32) - static_cast<uint64_t>(z) - 1);
        std::vector<int64_t> zeros;
        FindWipeZeros(seed, RareZeros, 0, z + 1, zeros, SimdLevel::Plain);
        if (zeros.size() == 1 && zeros[0] == z) return seed;
    }
}

bool Same(const PathOutcome& a, const PathOutcome& b) {
    return a.BankruptDay == b.BankruptDay && std::memcmp(&a.Capital, &b.Capital, sizeof a.Capital) == 0;
}

PathOutcome OutcomeOf(const PathCursor& c, bool alive) {
    PathOutcome o;
    if (alive) o.Capital = c.State.Capital;
    else o.BankruptDay = c.Day;
    return o;
}

class ResumedWalk : public testing::TestWithParam<WalkCase> {
protected:
    template <bool Window>
    void Check(const BatchData& b, int32_t paths);
};

template <bool Window>
void ResumedWalk::Check(const BatchData& b, int32_t paths) {
    const WalkCase& c = GetParam();
    int32_t checked = 0;
    uint32_t pathSeed = 4321;
    for (int32_t k = 0; k < paths; ++k, pathSeed = b.DaysJump.Apply(pathSeed)) {
        uint32_t none = 0;
        const PathOutcome plain = WalkPath<Window, false, false>(b, pathSeed, none);
        if (c.on == ZeroOn::BankruptcyDay && plain.BankruptDay == 0) continue;
        const int32_t z = c.on == ZeroOn::Draw ? c.draw : plain.Walked(b.Days) - 1;
        if (z >= plain.Walked(b.Days)) continue;
        SCOPED_TRACE(testing::Message() << "path " << k << ", zero on draw " << z);
        const uint32_t wipeSeed = WipeSeedWithFirstZeroAt(z);
        uint32_t ws = wipeSeed;
        const PathOutcome wiped = WalkPath<Window, false, true>(b, pathSeed, ws);

        // Up to the zero's day without wipe-outs, in two stops, then on with them.
        PathCursor cur{PathState{pathSeed, 0, b.Capital}, 0};
        ASSERT_TRUE((WalkCursorTo<Window, false>(b, cur, z / 2)));
        ASSERT_TRUE((WalkCursorTo<Window, false>(b, cur, z)));
        ASSERT_EQ(cur.Day, z);
        const PathCursor stopped = cur;
        cur.State.WipeSeed = AdvanceSeed(wipeSeed, static_cast<uint64_t>(z));
        const bool alive = WalkCursorTo<Window, true>(b, cur, b.Days);
        EXPECT_TRUE(Same(OutcomeOf(cur, alive), wiped)) << cur.Day << " vs " << wiped.BankruptDay;

        // Four paths side by side with wipe-outs from day 0, in the same stops: each as its walk
        // alone, and the first one's state on the zero's day that of its walk without them.
        constexpr int K = 4;
        PathCursor lanes[K];
        PathOutcome alone[K];
        for (int j = 0; j < K; ++j) {
            uint32_t ps = pathSeed;
            for (int i = 0; i < j; ++i) ps = b.DaysJump.Apply(ps);
            lanes[j] = PathCursor{PathState{ps, wipeSeed, b.Capital}, 0};
            uint32_t w = wipeSeed;
            alone[j] = WalkPath<Window, false, true>(b, ps, w);
        }
        uint32_t living = (1u << K) - 1u, died = 0;
        int32_t at = 0;
        for (const int32_t to : {z / 2, z, b.Days}) {
            const uint32_t before = living;
            WalkCursorsTo<K, Window, true>(b, lanes, living, at, to);
            died |= before & ~living;
            at = to;
            if (to == z) {
                ASSERT_TRUE(living & 1u);
                EXPECT_EQ(lanes[0].Day, z);
                EXPECT_EQ(std::memcmp(&lanes[0].State.Capital, &stopped.State.Capital, sizeof(double)), 0);
                EXPECT_EQ(std::memcmp(&lanes[0].State.Sum, &stopped.State.Sum, sizeof(double)), 0);
            }
        }
        for (int j = 0; j < K; ++j)
            EXPECT_TRUE(Same(OutcomeOf(lanes[j], !(died >> j & 1u)), alone[j])) << "lane " << j;

        ++checked;
    }
    EXPECT_GT(checked, 0) << "no path had the zero where the case puts it";
}

TEST_P(ResumedWalk, GivesTheWalkFromDayZero) {
    const WalkCase& c = GetParam();
    EngineParts s(c.tinyPrices ? TinyPrices() : BundledPrices());
    s.Profile.GroupRatios.fill(0.6);
    s.Profile.UserParams.UPROBankr = static_cast<int32_t>(RareZeros);
    s.FixedGroup = c.fixedGroup;
    const BatchData b = PrepareBatch(s.Market, s.Engine, s.Plan(c.days, c.capital, c.expense), s.Shares(), false);
    if (c.fixedGroup < 0) Check<true>(b, 40);
    else Check<false>(b, 40);
}

const WalkCase kWalkCases[] = {
    {"ZeroOnTheFirstDay", false, 400, -1, 1000, 0.3, ZeroOn::Draw, 0},
    {"ZeroOnTheTwelfthDay", false, 400, -1, 1000, 0.3, ZeroOn::Draw, 11},
    {"ZeroOnTheThirteenthDay", false, 400, -1, 1000, 0.3, ZeroOn::Draw, 12},
    {"ZeroMidway", false, 400, -1, 1000, 0.3, ZeroOn::Draw, 257},
    {"ZeroOnTheLastDay", false, 400, -1, 1000, 0.3, ZeroOn::LastDay, 0},
    {"ZeroOnTheBankruptcyDay", true, 300, -1, 100, 0.05, ZeroOn::BankruptcyDay, 0},
    {"FixedGroupZeroMidway", false, 400, 7, 1000, 0.3, ZeroOn::Draw, 150},
    {"FixedGroupZeroOnTheBankruptcyDay", true, 300, 4, 100, 0.5, ZeroOn::BankruptcyDay, 0},
    {"ShortHorizonZeroOnTheLastDay", true, 10, -1, 100, 0.01, ZeroOn::LastDay, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, ResumedWalk, testing::ValuesIn(kWalkCases),
                         [](const testing::TestParamInfo<WalkCase>& i) { return std::string(i.param.name); });

// The state a re-walk starts from: the last kept on or before the day before its first
// wiped-out day, never one after it.
TEST(LastKeptBy, TakesTheLastStateUpToTheDay) {
    std::vector<PathCursor> kept(3);
    kept[0].Day = 256;
    kept[1].Day = 300;
    kept[2].Day = 512;
    const struct {
        int32_t day;
        int expected;  // index into kept, -1: none
    } rows[] = {{0, -1}, {255, -1}, {256, 0}, {299, 0}, {300, 1}, {511, 1}, {512, 2}, {4000, 2}};
    for (const auto& r : rows) {
        const PathCursor* c = LastKeptBy(kept, r.day);
        if (r.expected < 0) EXPECT_EQ(c, nullptr) << r.day;
        else EXPECT_EQ(c, &kept[static_cast<std::size_t>(r.expected)]) << r.day;
    }
    EXPECT_EQ(LastKeptBy({}, 100), nullptr);
}

}  // namespace
}  // namespace morv::test
