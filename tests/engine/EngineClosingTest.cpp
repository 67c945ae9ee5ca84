// AppClosing set by another thread while a long run is under way stops it promptly, and the
// call returns only after every worker has finished (it would hang or crash otherwise).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "EngineTestData.h"
#include "engine/Simulation.h"

namespace morv::test {
namespace {

using Clock = std::chrono::steady_clock;

struct Case {
    const char* name;
    int32_t cpu;
    bool bankruptcy;
    std::function<void(EngineParts&)> run;  // a run of many seconds when not stopped
    int32_t closeAfterMs = 50;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class EngineClosing : public testing::TestWithParam<Case> {};

TEST_P(EngineClosing, StopsPromptlyAndJoinsEveryWorker) {
    const Case& c = GetParam();
    EngineParts s(BundledPrices());
    s.Engine.CpuCount = c.cpu;
    s.Profile.UserParams.IsBankruptcy = c.bankruptcy;
    s.Profile.GroupRatios.fill(0.2);
    const auto start = Clock::now();
    std::jthread closer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(c.closeAfterMs));
        s.Run.AppClosing = true;
    });
    c.run(s);
    const auto elapsed = Clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::seconds(2));
    EXPECT_GE(elapsed, std::chrono::milliseconds(c.closeAfterMs - 5));  // it did start working
}

constexpr int32_t LongDays = 20000;
constexpr int32_t ManyPaths = 2000000;

const Case kCases[] = {
    {"BatchOnFourWorkers", 4, true, [](EngineParts& s) {
         TRatioEntry e = RatioTable[200];
         CalcBankruptcy(s, ManyPaths, LongDays, 1e6, 1, e);
     }},
    {"BatchOneWorkerFixedGroup", 1, true, [](EngineParts& s) {
         s.FixedGroup = 3;
         TRatioEntry e = RatioTable[200];
         CalcBankruptcy(s, ManyPaths, LongDays, 1e6, 1, e);
     }},
    {"ByDaySplit", 4, true, [](EngineParts& s) {
         TArrayInt d;
         EXPECT_FALSE(SimulateBankruptByDay(s, LongDays, ManyPaths, 1e6, 1, d));
     }},
    // Walks that end within about a tenth of a second here, then re-walked paths placed one
    // after the other (all in UPRO: every zero ends its path) for seconds.
    {"ByDaySplitPlacingTheRewalks", 4, true, [](EngineParts& s) {
         s.Profile.GroupRatios.fill(1.0);
         s.Profile.UserParams.UPROBankr = 25000;
         TArrayInt d;
         EXPECT_FALSE(SimulateBankruptByDay(s, LongDays, 30000, 1e6, 1, d));
     }, 400},
    {"ByDayInOrder", 1, true, [](EngineParts& s) {
         s.Profile.UserParams.UPROBankr = 10;
         TArrayInt d;
         EXPECT_FALSE(SimulateBankruptByDay(s, LongDays, ManyPaths, 1e6, 1, d));
     }},
    {"EvOnThreeWorkers", 3, false, [](EngineParts& s) {
         TArrayInt d;
         TArrayReal w;
         RunEvPaths(s, LongDays, ManyPaths, 1e6, 1, d, w);
         EXPECT_EQ(w.back(), 0.0);  // never reached
     }},
};

INSTANTIATE_TEST_SUITE_P(Runs, EngineClosing, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace morv::test
