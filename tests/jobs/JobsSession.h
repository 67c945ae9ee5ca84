#pragma once
// A small session for the case tests: one day in every price series, a flat mortality table
// for a 60-year-old, a profile folder, and the scripted backend in place of the engine.
// JobsParts holds the same without the installation, for the jobs a case is made of.
#include <filesystem>

#include "model/Dates.h"
#include "jobs/Session.h"
#include "support/RecordingFrontEnd.h"
#include "support/ScriptedBackend.h"
#include "support/TempDir.h"

namespace morv::test {

inline const double JobsToday = EncodeDate(2026, 12, 20);

// The parts of that session below the installation, set up the same wherever they are held.
inline void SetUpJobsParts(RunControl& run, MarketData& market, ProfileState& profile, EngineState& engine,
                           ScriptedBackend& backend) {
    engine.Backend = &backend;
    run.NowSource = [] { return JobsToday + 0.5; };
    run.TickSource = [] { return 1234u; };
    engine.CpuCount = 3;
    const TPriceData day{JobsToday, 1.0003, 1.0009, 0.01, 0};
    market.BasePrices.resize(1);
    market.BasePrices.set(0, day);
    for (auto& g : market.GroupPrices) {
        g.resize(1);
        g.set(0, day);
    }
    market.ProbDeathTables[60] = TArrayReal(40, 1.0);
    TParameter& p = profile.UserParams;
    p.ScreenName = "Hal";
    profile.CurrentProfile = "Hal";
    p.DateOfBirth = JobsToday - 21915;  // 60 today
    p.TargetRisk = 0.05;
    p.TodayRisk = 0.05;
    p.StocksCapital = 10000;
    p.MonthlyExpences = 20.933;
    p.DailyExpences = 1;
    p.NumSim = 1000;
    p.UPROBankr = 50000;
    p.IsBankruptcy = true;
    p.BusinessDaysLeft = 400;
    p.TodayDayLeft = 300;
}

// Only those parts, for the jobs below a case: nothing on disk.
struct JobsParts {
    JobsParts() { SetUpJobsParts(run, market, profile, engine, backend); }

    RecordingFrontEnd ui;
    ScriptedBackend backend;
    RunControl run{ui};
    MarketData market;
    ProfileState profile{"Profiles"};
    EngineState engine;
};

// The profile's own wipe-out rule over the days, capital and expense given.
inline PathPlan PlanAt(const Session& s, int32_t days, double capital, double dailyExpences) {
    const TParameter& p = s.Profile.UserParams;
    return {days, capital, dailyExpences, p.IsBankruptcy, p.UPROBankr};
}

class JobsSession {
public:
    JobsSession() : s(home.path(), home.path(), ui) { SetUpJobsParts(s.Run, s.Market, s.Profile, s.Engine, backend); }
    void CreateProfileFolder() const { std::filesystem::create_directories(s.Profile.ProfileDir()); }
    std::size_t FilesIn(const std::string& sub) const {
        const auto dir = sub.empty() ? s.Profile.ProfileDir() : s.Profile.ProfileDir() / sub;
        if (!std::filesystem::exists(dir)) return 0;
        std::size_t n = 0;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) n += e.is_regular_file() ? 1 : 0;
        return n;
    }

    TempDir home;
    RecordingFrontEnd ui;
    ScriptedBackend backend;
    Session s;
};

}  // namespace morv::test
