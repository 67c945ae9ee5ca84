#pragma once
// The simulation runs the searches and reports are built on. Each reads the price series,
// GroupRatios and UserParams (IsBankruptcy, UPROBankr) of the profile, FixedGroup and the
// workers of the engine, the tick count, and stops early once AppClosing is set.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/Types.h"

namespace morv {

class RunControl;
struct MarketData;
class ProfileState;
struct EngineState;

// The stock wealth of a fixed sample of an EV run's paths at the end of each year before its
// last day. Path i is recorded when i % Stride == 0, as row i / Stride of Ends.size() values;
// a path that ran out on or before an end has 0 there. Kept in float: one value per path and
// year is the bulk of the run's memory, and the bands drawn from it need no more.
struct YearWealth {
    std::vector<int32_t> Ends;  // business days, ascending, each after day 12 and before the last
    int32_t Stride = 1;
    std::vector<float> Wealth;  // sized and filled by the run
};

// The three runs behind one interface, so that tests and benchmarks can put the plain
// transcription (tests/support) in place of the fast engine and compare them.
class SimulationBackend {
public:
    virtual ~SimulationBackend() = default;
    virtual void CalcBankruptcy(const RunControl& run, const MarketData& market, const ProfileState& profile,
                                const EngineState& engine, int32_t total, int32_t days, double capital,
                                double dailyExpences, TRatioEntry& entry) = 0;
    // The one run that writes engine state: it advances RandSeed.
    virtual bool SimulateBankruptByDay(const RunControl& run, const MarketData& market, const ProfileState& profile,
                                       EngineState& engine, int32_t days, int32_t n, double capital,
                                       double dailyExpences, TArrayInt& bankruptByDay) = 0;
    virtual void RunEvPaths(const RunControl& run, const MarketData& market, const ProfileState& profile,
                            const EngineState& engine, int32_t days, int32_t sims, double capital,
                            double dailyExpences, TArrayInt& bankruptByDay, TArrayReal& finalWealth,
                            YearWealth* years) = 0;
};

// The message naming the first empty series (all days, then groups 1..23) that some simulation
// of a calculation could draw from, or nullopt. Callers check it before they start one.
std::optional<std::string> FindEmptySeries(const MarketData& market);
// The series a run of paths of `days` days draws from with FixedGroup fixedGroup: none for
// 0 days, only all days for up to 12, then every group (-1) or the fixed one.
// The runs below simulate nothing while this finds an empty series (an entry keeps its tally,
// SimulateBankruptByDay returns false, the EV arrays stay zero).
std::optional<std::string> FindEmptySeries(const MarketData& market, int32_t fixedGroup, int32_t days);

// The functions below run on engine.Backend when one is set, on the fast engine otherwise.

// One batch of `total` bankruptcy simulations on CpuCount workers, added to entry's tally.
// Seeds: the tick count + k for worker k; one generator per worker serves path and wipe-out draws.
void CalcBankruptcy(const RunControl& run, const MarketData& market, const ProfileState& profile,
                    const EngineState& engine, int32_t total, int32_t days, double capital, double dailyExpences,
                    TRatioEntry& entry);

// The single-stream simulation of the daily-risk procedures: path draws from a local seed set to
// the tick count, wipe-out draws from the process-wide generator engine.RandSeed (advanced as a plain
// sequential run would). Fills bankruptByDay (days + 1 entries). False when stopped by AppClosing.
bool SimulateBankruptByDay(const RunControl& run, const MarketData& market, const ProfileState& profile,
                           EngineState& engine, int32_t days, int32_t n, double capital, double dailyExpences,
                           TArrayInt& bankruptByDay);

// The EV run's workers: `sims` paths on CpuCount workers seeded tick count + k, each generator
// serving its worker's path and wipe-out draws. Sizes and fills both arrays, and years' Wealth
// when years is given.
void RunEvPaths(const RunControl& run, const MarketData& market, const ProfileState& profile,
                const EngineState& engine, int32_t days, int32_t sims, double capital, double dailyExpences,
                TArrayInt& bankruptByDay, TArrayReal& finalWealth, YearWealth* years = nullptr);

}  // namespace morv
