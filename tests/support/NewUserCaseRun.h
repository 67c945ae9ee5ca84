#pragma once
// The whole first calculation of a new user on the bundled installation, with a fixed clock,
// tick count and generator, so that two engines can be compared and a run can be fingerprinted.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Simulation.h"
#include "jobs/CalculationThread.h"
#include "jobs/NewUserStore.h"
#include "jobs/ParamPanel.h"
#include "market/Mortality.h"
#include "market/PriceSeries.h"
#include "model/AtomicFile.h"
#include "model/Dates.h"
#include "jobs/Session.h"
#include "support/RecordingFrontEnd.h"
#include "support/TempDir.h"

namespace morv::test {

struct NewUserCaseResult {
    bool done = false;
    std::vector<std::string> log;
    std::string profileIni, table, archivedTable, ratios;
};

struct NewUserCaseSetup {
    int64_t numSim = 1000;
    int32_t cpuCount = 3;
    int32_t engineThreads = 0;  // the threads that run the workers; 0: one per processor
    int32_t engineSimd = -1;    // the walk's vector instructions; -1: the processor's widest
    int32_t engineSpinMicros = -1;
    bool engineStayAwake = true;  // the pool's threads awake through a search
    int32_t age = 80;
    std::string stocks = "1000000", monthlyExpences = "2000";
};

// Completes the new user as the windows do: the results are stored.
class StoringFrontEnd : public RecordingFrontEnd {
public:
    Session* session = nullptr;
    void CompleteNewUser() override {
        RecordingFrontEnd::CompleteNewUser();
        StoreNewUser(session->Install, session->Run, session->Profile);
    }
};

inline std::string FileText(const std::filesystem::path& p) {
    std::string text;
    ReadWholeFile(p, text);
    return text;
}

// The only file of a folder, or empty.
inline std::string OnlyFileText(const std::filesystem::path& dir) {
    if (!std::filesystem::is_directory(dir)) return {};
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir)) files.push_back(e.path());
    return files.size() == 1 ? FileText(files[0]) : std::string();
}

inline NewUserCaseResult RunNewUserCase(SimulationBackend* backend, const NewUserCaseSetup& setup) {
    namespace fs = std::filesystem;
    // The plain model's data, on which the recorded fingerprints were taken.
    const fs::path install = MORV_PLAIN_DATA_DIR;
    TempDir home;
    for (const char* data : {"Prices", "Prob_Death"}) fs::create_directory_symlink(install / data, home / data);
    fs::create_symlink(install / "price_i.txt", home / "price_i.txt");
    StoringFrontEnd ui;
    Session s(home.path(), install, ui);
    ui.session = &s;
    const double today = EncodeDate(2026, 12, 20);
    s.Run.NowSource = [today] { return today + 0.5; };
    s.Run.TickSource = [] { return 20261220u; };
    s.Engine.RandSeed = 777;
    s.Engine.CpuCount = setup.cpuCount;
    s.Engine.EngineThreads = setup.engineThreads;
    s.Engine.EngineSimd = setup.engineSimd;
    s.Engine.EngineSpinMicros = setup.engineSpinMicros;
    s.Engine.EngineStayAwake = setup.engineStayAwake;
    s.Engine.Backend = backend;
    LoadAllPrices(s.Install, s.Run.Ui(), s.Market);
    LoadProbDeath(s.Install, s.Run.Ui(), s.Market);

    NewUserTexts f;
    f.ScreenName = "Signature";
    f.DateOfBirth = today - setup.age * 365.25 - 100;
    f.TargetRisk = "5";
    f.Stocks = setup.stocks;
    f.Gold = "0";
    f.MonthlyExpences = setup.monthlyExpences;
    f.NumSim = std::to_string(setup.numSim);
    f.UPROBankr = "50000";
    f.Advanced = true;
    NewUserCaseResult r;
    if (const Outcome<bool> read = ReadNewUserFields(s.Run, s.Profile, f); !read || !read.Value()) return r;
    s.Run.NewUserPending = true;
    r.done = ExecuteCalculation(s, TCalculationCase::ccNewUser);
    r.log = ui.log;
    r.profileIni = FileText(s.Profile.ProfileDir() / "profile.ini");
    r.table = FileText(s.Profile.ProfileDir() / "TableDayRisk.txt");
    r.archivedTable = OnlyFileText(s.Profile.ProfileDir() / "Archive Tables");
    r.ratios = OnlyFileText(s.Profile.ProfileDir() / "Archive Ratio");
    return r;
}

}  // namespace morv::test
