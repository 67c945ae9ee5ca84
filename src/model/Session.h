#pragma once
// All shared state of one run. main creates exactly one and passes it by reference;
// tests create their own on temporary installation folders.
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/DataFolders.h"
#include "model/FrontEnd.h"
#include "model/Params.h"
#include "model/Types.h"

namespace morv {

class SimulationBackend;
class WorkerPool;

// The percentiles of the wealth bands, in the order of TWealthBand::Wealth.
inline constexpr std::array<int32_t, 5> BandPercents{10, 25, 50, 75, 90};

// One year of the wealth bands of an EV run: the percentiles of the paths' stock wealth at the
// end of the year, paths that ran out counted as 0.
struct TWealthBand {
    int32_t Year = 0;  // 1 = the first year from today
    int32_t Day = 0;   // its last business day; the last year ends on the run's last day
    std::array<double, 5> Wealth{};
};
struct TWealthBands {
    std::vector<TWealthBand> Years;
    // The paths the bands are taken from: all Sims of the run, or a fixed sample of them when
    // recording all would take too much memory.
    int32_t Paths = 0;
    int32_t Sims = 0;
    bool Sampled() const { return Paths < Sims; }
};

// The outcome of the last finished "Calculate EV", kept for the charts of its result.
struct TEvOutcome {
    TArrayReal SortedWealth;   // final stock wealth of every path, ascending
    TArrayInt BankruptByDay;   // paths gone bankrupt on business day i (1..Days)
    int32_t Days = 0;
    int32_t Sims = 0;
    double EV = 0;
    double Capital = 0;
    // The day and the birth date the run's death weight was taken for: charts drawn later
    // (after midnight, or a birthday) weigh the same bankruptcies the same way.
    double Today = 0;
    double DateOfBirth = 0;
    TWealthBands Bands;
};

class Session {
public:
    // home: the installation folder, holding the data and the user's files; workDir: the folder
    // the program was started from.
    Session(std::filesystem::path home, std::filesystem::path workDir, FrontEnd& ui);
    // The data and the user's files in folders of their own (an installed program).
    Session(const DataFolders& folders, std::filesystem::path workDir, FrontEnd& ui);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // --- installation and profile paths -------------------------------------------------
    // The folder of the user's files: Profiles/, SNP_500.txt, startup.ini.
    const std::filesystem::path& Home() const { return home_; }
    // The installation's read-only data: price files, mortality tables, credits pages.
    const std::filesystem::path& DataDir() const { return dataDir_; }
    const std::filesystem::path& WorkDir() const { return workDir_; }
    std::filesystem::path ProfilesDir() const;
    // Of CurrentProfile, or ProfileStaging while a new profile is being built there.
    std::filesystem::path ProfileDir() const;
    std::filesystem::path StartupIni() const;
    std::filesystem::path SnP500File() const;
    std::filesystem::path PricesDir() const;
    std::filesystem::path ProbDeathDir() const;

    // --- front end ------------------------------------------------------------------------
    FrontEnd& Ui() const { return *ui_; }
    void SetFrontEnd(FrontEnd& ui) { ui_ = &ui; }

    // --- clock and tick count, replaceable for tests and reproducible runs ----------------
    std::function<double()> NowSource;       // local date-time as a day count
    std::function<uint32_t()> TickSource;    // millisecond tick count
    double Now() const { return NowSource(); }
    double Today() const;                    // whole days of Now()
    uint32_t TickCount() const { return TickSource(); }
    // Whether a folder can be written; tests make it fail (root can write almost anywhere).
    std::function<bool(const std::filesystem::path&)> WritableProbe = FolderWritable;

    // --- parameters and flags -------------------------------------------------------------
    TParameter UserParams;
    std::string CurrentProfile;
    std::vector<std::string> ProfileList;
    std::atomic<bool> AppClosing{false};     // only ever goes from clear to set
    bool NewUserPending = false;
    // A new user's profile has no folder until its first store moves the finished one in whole:
    // until then no store may reach Profiles/<name>, which may be another's by now. While it is
    // being built, ProfileStaging is its hidden folder under Profiles.
    bool ProfileUnplaced = false;
    std::filesystem::path ProfileStaging;
    bool CloseConfirmed = false;
    std::atomic<bool> CalcRunning{false};
    std::string CloseQuestion;
    double CalcStartTime = 0;

    // --- market data ----------------------------------------------------------------------
    std::vector<TSnP500Day> SnP500Data;
    // Why SNP_500.txt was refused at the last load (empty when it was read or missing): the
    // history is empty then, no advice is given and nothing is written over the file.
    std::string SnP500Damage;
    TArrPriceData BasePrices;
    std::array<TArrPriceData, GroupCount> GroupPrices;
    std::vector<TArrayReal> ProbDeathTables = std::vector<TArrayReal>(85);  // by age 0..84

    // --- engine state ---------------------------------------------------------------------
    TArrayReal TableDayRisk;
    TRatioTable RatioTable{};
    GroupArray GroupRatios{};
    GroupArray SavedGroupRatios{};
    int32_t FixedGroup = -1;
    // Written by the calculation thread when an EV run ends; read once the calculation is over.
    std::optional<TEvOutcome> LastEv;
    // The workers of a batch: they define its seeds and split, and so its results.
    int32_t CpuCount = 1;
    // The threads that run those workers, whichever is free taking the next: 0 for one per
    // processor. Results never depend on it.
    int32_t EngineThreads = 0;
    // How long a waiting thread of theirs spins before it sleeps, in microseconds; -1: the default.
    int32_t EngineSpinMicros = -1;
    // The widest vector instructions the walk may use: 0 none, 1 AVX2, 2 AVX-512, and -1 for the
    // widest the processor has (or the MORV_SIMD environment variable: plain, avx2, avx512).
    // Results never depend on it.
    int32_t EngineSimd = -1;
    // The process-wide generator (RandomBelow state), seeded once at start-up.
    uint32_t RandSeed = 0;
    // The simulation engine to use; null means the fast engine.
    SimulationBackend* Backend = nullptr;
    // The engine's worker threads, kept between batches; made by the engine on first use.
    mutable std::shared_ptr<WorkerPool> EngineWorkers;

private:
    std::filesystem::path home_;
    std::filesystem::path dataDir_;
    std::filesystem::path workDir_;
    FrontEnd* ui_;
};

}  // namespace morv
