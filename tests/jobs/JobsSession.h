#pragma once
// A small session for the case tests: one day in every price series, a flat mortality table
// for a 60-year-old, a profile folder, and the scripted backend in place of the engine.
#include <filesystem>

#include "model/Dates.h"
#include "jobs/Session.h"
#include "support/RecordingFrontEnd.h"
#include "support/ScriptedBackend.h"
#include "support/TempDir.h"

namespace morv::test {

inline const double JobsToday = EncodeDate(2026, 12, 20);

class JobsSession {
public:
    JobsSession() : s(home.path(), home.path(), ui) {
        s.Engine.Backend = &backend;
        s.Run.NowSource = [] { return JobsToday + 0.5; };
        s.Run.TickSource = [] { return 1234u; };
        s.Engine.CpuCount = 3;
        const TPriceData day{JobsToday, 1.0003, 1.0009, 0.01, 0};
        s.Market.BasePrices.resize(1);
        s.Market.BasePrices.set(0, day);
        for (auto& g : s.Market.GroupPrices) {
            g.resize(1);
            g.set(0, day);
        }
        s.Market.ProbDeathTables[60] = TArrayReal(40, 1.0);
        TParameter& p = s.Profile.UserParams;
        p.ScreenName = "Hal";
        s.Profile.CurrentProfile = "Hal";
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
