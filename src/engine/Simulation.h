#pragma once
// The three simulation runs the searches and reports are built on. Each takes its request (the
// plan of its paths and the shares under test) and its context, returns its tallies, and stops
// early once AppClosing is set.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/RunRequest.h"
#include "model/Types.h"

namespace morv {

// The stock wealth of a fixed sample of an EV run's paths at the end of each year before its
// last day. Path i is recorded when i % Stride == 0, as row i / Stride of Ends.size() values;
// a path that ran out on or before an end has 0 there. Kept in float: one value per path and
// year is the bulk of the run's memory, and the bands drawn from it need no more.
struct YearWealth {
    std::vector<int32_t> Ends;  // business days, ascending, each after day 12 and before the last
    int32_t Stride = 1;
    std::vector<float> Wealth;  // sized and filled by the run
};

// An EV run's paths: bankruptcies by day (Days + 1 entries) and the final wealth of every
// path (0 when bankrupt, or when not simulated).
struct EvTallies {
    TArrayInt BankruptByDay;
    TArrayReal FinalWealth;
};

// The three runs, behind one interface, so that tests and benchmarks can put the plain
// transcription (tests/support) in place of the fast engine and compare them. A path walks
// plan.Days days with the shares under test; each run is one of these:
class SimulationBackend {
public:
    virtual ~SimulationBackend() = default;
    // One batch of `total` bankruptcy simulations on CpuCount workers, added to the tally so far
    // of the ratio under test: the tally it returns. Seeds: the tick count + k for worker k; one
    // generator per worker serves its path and wipe-out draws. A batch that does not start
    // (stopped, or a series it draws from is empty) returns the tally as it was; one stopped
    // while it runs counts all it was asked for, as its workers do.
    virtual TRatioEntry CalcBankruptcy(const EngineContext& ctx, const PathPlan& plan, const SharesUnderTest& shares,
                                       int32_t total, TRatioEntry tally) = 0;
    // The single-stream simulation of the daily-risk procedures: path draws from a local seed
    // set to the tick count, wipe-out draws from the process-wide generator Engine.RandSeed
    // (advanced as a plain sequential run would). Bankruptcies by day (Days + 1 entries), or
    // nullopt when stopped by AppClosing or a series it draws from is empty.
    virtual std::optional<TArrayInt> SimulateBankruptByDay(const EngineContext& ctx, const PathPlan& plan,
                                                           const SharesUnderTest& shares, int32_t n) = 0;
    // The EV run's workers: `sims` paths on CpuCount workers seeded tick count + k, each
    // generator serving its worker's path and wipe-out draws. Fills years' Wealth when given.
    virtual EvTallies RunEvPaths(const EngineContext& ctx, const PathPlan& plan, const SharesUnderTest& shares,
                                 int32_t sims, YearWealth* years = nullptr) = 0;
};

// The runs of a context: its engine's Backend when one is set, the fast engine otherwise.
SimulationBackend& Runs(const EngineContext& ctx);

// The message naming the first empty series (all days, then groups 1..23) that some simulation
// of a calculation could draw from, or nullopt. Callers check it before they start one. A series
// whose file could not be read is named by that file's refusal (the file and the line).
std::optional<std::string> FindEmptySeries(const MarketData& market);
// The series a run of paths of `days` days draws from with FixedGroup fixedGroup: none for
// 0 days, only all days for up to 12, then every group (-1) or the fixed one.
// The runs simulate nothing while this finds an empty series.
std::optional<std::string> FindEmptySeries(const MarketData& market, int32_t fixedGroup, int32_t days);

}  // namespace morv
