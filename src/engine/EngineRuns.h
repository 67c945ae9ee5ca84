#pragma once
// The fast engine: the runs of Simulation.h, with results equal to the plain draw-then-walk
// bit for bit. Each run is in a file of its own (BankruptcyBatch, BankruptByDay, EvPaths).
#include "engine/Simulation.h"

namespace morv {

class FastEngine final : public SimulationBackend {
public:
    TRatioEntry CalcBankruptcy(const EngineContext& ctx, const PathPlan& plan, const SharesUnderTest& shares,
                               int32_t total, TRatioEntry tally) override;
    std::optional<TArrayInt> SimulateBankruptByDay(const EngineContext& ctx, const PathPlan& plan,
                                                   const SharesUnderTest& shares, int32_t n) override;
    EvTallies RunEvPaths(const EngineContext& ctx, const PathPlan& plan, const SharesUnderTest& shares, int32_t sims,
                         YearWealth* years) override;
};

}  // namespace morv
