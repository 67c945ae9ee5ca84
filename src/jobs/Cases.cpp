#include "jobs/Cases.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/DailyRiskTable.h"
#include "engine/RatioSearch.h"
#include "model/DayRiskFile.h"
#include "model/RatioArchive.h"
#include "engine/SimCounts.h"
#include "jobs/CaseInputs.h"
#include "jobs/MinCapital.h"
#include "jobs/StoreFolders.h"
#include "model/AtomicFile.h"
#include "model/Format.h"
#include "model/ProfileStore.h"
#include "model/ScreenName.h"
#include "market/Mortality.h"
#include "jobs/Session.h"

namespace morv {

namespace {

// The step lines of a case go straight to the memo: they show whatever the log filter says.
void Memo(FrontEnd& ui, const std::string& text) { ui.AppendToMemo(text); }

void MemoStep(FrontEnd& ui, const TParameter& p, const std::string& step, const std::string& what) {
    Memo(ui, "");
    Memo(ui, step);
    Memo(ui, Format("%s when Risk = %f", {std::string_view(what), p.TodayRisk * 100}));
}

// A case refused after its status line started: end the status line too, so the elapsed time
// stops and the log says the calculation did not finish. Nothing is said while closing.
bool Failed(const RunControl& run) {
    if (!run.AppClosing) run.Ui().FinishCalcStatus("Calculating failed.");
    return false;
}

// A failed write must not look like a finished calculation.
bool EscapedError(const RunControl& run, const std::string& what) {
    if (!run.AppClosing) run.Ui().AddLogLine(std::string(CalculationFailedPrefix) + what);
    return Failed(run);
}

EngineContext ContextOf(Session& s) { return {s.Run, s.Market, s.Engine}; }

// The work of each step, in paths of the case's days: a search walks probes of a fifth of its
// simulations (a point of its grid ends it after the probes that make them all), the death-weighted
// runs ten times its simulations.
WorkStep SearchStep(const TParameter& p) {
    const int32_t sims = Sims(p.NumSim), probe = std::max(1, sims / 5);
    return {WorkKind::Search, probe, PlanOf(p).Days, (sims + probe - 1) / probe};
}
WorkStep WeightedRunStep(const TParameter& p) { return {WorkKind::Weighted, TenfoldSims(p.NumSim), PlanOf(p).Days}; }

// A profile's shares from its last search foretell which groups the next one visits.
std::optional<GroupArray> ExpectedShares(const ProfileState& profile) {
    const GroupArray& saved = profile.SavedGroupRatios;
    if (std::all_of(saved.begin(), saved.end(), [](double r) { return r == 0; })) return std::nullopt;
    return saved;
}

void PlanSteps(Session& s, std::vector<WorkStep> steps, std::optional<GroupArray> expected) {
    s.Run.Ui().PlanProgress(
        ProgressPlan{std::move(steps), &s.Run.Work(), s.Run.Work().Done(), std::move(expected), s.Engine.CpuCount});
}

// The ratio search for the profile's TodayRisk. The shares found become the profile's current
// ones, shown and archived. False when stopped or refused (the reason logged).
bool SearchRatios(Session& s) {
    const RatioSearchResult found = FindGroupRatios(ContextOf(s), SearchRequestOf(s.Profile.UserParams));
    if (!found.Ratios) {
        if (found.Refused && !s.Run.AppClosing) s.Run.Ui().AddLogLine(*found.Refused);
        return false;
    }
    s.Profile.GroupRatios = *found.Ratios;
    s.Profile.SavedGroupRatios = *found.Ratios;
    s.Run.Ui().ShowGroupRatios(*found.Ratios);
    SaveArchiveRatio(s.Install, s.Run, s.Profile, *found.Ratios);
    return true;
}

// The profile's current shares over its own horizon, with ten times its simulations; nullopt
// (the reason logged) when the horizon has no death weight.
std::optional<DailyRiskRequest> DailyRiskRequestOf(Session& s) {
    const TParameter& p = s.Profile.UserParams;
    auto w = DeathWeightOrRefuse(s.Run, s.Market, s.Profile, p.TodayDayLeft);
    if (!w) return std::nullopt;
    return DailyRiskRequest{PlanOf(p), s.Profile.SavedGroupRatios, TenfoldSims(p.NumSim), p.TargetRisk, *w};
}

// The limit adjusted for deaths becomes the profile's TodayRisk, with its RealRisk.
bool AdjustRiskForDeaths(Session& s) {
    const auto req = DailyRiskRequestOf(s);
    if (!req) return false;
    const auto found = FindRealRisk(ContextOf(s), *req);
    if (!found) return false;
    s.Profile.UserParams.TodayRisk = found->TodayRisk;
    s.Profile.UserParams.RealRisk = found->RealRisk;
    return true;
}

// The table of daily risk becomes the profile's, with its TodayRisk and RealRisk, and is stored.
bool RunTableDayRisk(Session& s) {
    const auto req = DailyRiskRequestOf(s);
    if (!req) return false;
    ProfileState& profile = s.Profile;
    const double dayZero = profile.TableDayRisk.empty() ? 0.0 : profile.TableDayRisk[0];
    std::optional<DayRiskTable> made =
        CreateTableDayRisk(ContextOf(s), *req, profile.UserParams.BusinessDaysLeft, dayZero);
    if (!made) return false;
    // The profile holds the table and today's risk as the stored file gives them back, so that
    // profile.ini agrees with the table and the next read finds nothing changed.
    for (double& risk : made->Table) risk = StoredDayRisk(risk);
    profile.UserParams.RealRisk = made->RealRisk;
    profile.UserParams.TodayRisk = StoredDayRisk(made->TodayRisk);
    profile.TableDayRisk = std::move(made->Table);
    SaveTableDayRisk(s.Install, s.Run, profile, profile.TableDayRisk);
    return true;
}

}  // namespace

bool CalcBestRatio(Session& s) {
    FrontEnd& ui = s.Run.Ui();
    if (!CheckPriceSeries(ui, s.Market, s.Profile.UserParams.TodayDayLeft)) return false;
    Memo(ui, "");
    ui.StartCalcStatus("Calculating Best Ratio ( UPRO / VOO ) ...");
    PlanSteps(s, {SearchStep(s.Profile.UserParams)}, ExpectedShares(s.Profile));
    if (!SearchRatios(s)) return Failed(s.Run);
    Memo(ui, "");
    ui.FinishCalcStatus("Calculating finished.");
    return true;
}

// Its status line was started by the button, before the case.
bool RecalcDailyRisks(Session& s) {
    FrontEnd& ui = s.Run.Ui();
    const TParameter& p = s.Profile.UserParams;
    if (!CheckWeightedCaseInputs(s.Run, s.Market, s.Profile, p.TodayDayLeft)) return Failed(s.Run);
    PlanSteps(s, {SearchStep(p), WeightedRunStep(p)}, ExpectedShares(s.Profile));
    MemoStep(ui, p, "Calculate 1 / 2 ...", "Find ratio for 23 groups");
    if (!SearchRatios(s)) return Failed(s.Run);
    MemoStep(ui, p, "Calculate 2 / 2 ...", "Create table of days risk");
    if (!RunTableDayRisk(s)) return Failed(s.Run);
    Memo(ui, "");
    Memo(ui, "All calculating is finished.");
    ui.FinishCalcStatus("Calculating Table of Days Risk finished.");
    return true;
}

bool CalcNewUser(Session& s) {
    FrontEnd& ui = s.Run.Ui();
    TParameter& p = s.Profile.UserParams;
    // The searches store as they go: none of it may reach a folder of this name before the
    // finished profile is moved in (StoreNewUser).
    s.Profile.ProfileUnplaced = true;
    if (auto e = CheckScreenName(p.ScreenName)) {
        ui.AddLogLine(*e);
        return false;
    }
    if (!CheckWeightedCaseInputs(s.Run, s.Market, s.Profile, p.TodayDayLeft)) return false;
    Memo(ui, "");
    Memo(ui, "Calculate min risk for your parameters ...");
    if (CheckMinCapital(s.Run, s.Market, s.Profile, s.Engine, PlanOf(p), Sims(p.NumSim), p.TodayRisk)) {
        if (s.Run.AppClosing) return false;
        Memo(ui, "");
        Memo(ui, "Calculating is finished.");
        return false;
    }
    ui.StartCalcStatus("Calculate Daily Risks ...");
    PlanSteps(s, {SearchStep(p), WeightedRunStep(p), SearchStep(p), WeightedRunStep(p)}, std::nullopt);
    p.TodayRisk = p.TargetRisk;
    MemoStep(ui, p, "Calculate 1 / 4 ...", "Find ratio for 23 groups");
    if (!SearchRatios(s)) return Failed(s.Run);
    MemoStep(ui, p, "Calculate 2 / 4 ...", "Find real Risk with probability of death");
    // Without a weighted bankruptcy the limit cannot be adjusted for deaths: it stays the target.
    if (!AdjustRiskForDeaths(s) && s.Run.AppClosing)
        return false;
    MemoStep(ui, p, "Calculate 3 / 4 ...", "Find ratio for 23 groups");
    if (!SearchRatios(s)) return Failed(s.Run);
    MemoStep(ui, p, "Calculate 4 / 4 ...", "Create table of days risk");
    if (!RunTableDayRisk(s)) return Failed(s.Run);
    Memo(ui, "");
    Memo(ui, "All calculating is finished.");
    ui.FinishCalcStatus("Calculate Daily Risks finished.");
    Memo(ui, "");
    p.StartDate = s.Run.Today();
    if (s.Run.AppClosing) return false;
    ui.CompleteNewUser();
    return true;
}

namespace {

// Refused before any work when a result could not be stored.
bool StoreFoldersWritable(const Installation& install, const RunControl& run, const ProfileState& profile,
                          TCalculationCase c) {
    const auto folder = UnwritableStoreFolder(install, profile, c);
    // A name too long for its files would only fail at the first store, after the whole run.
    const auto tooLong = c == TCalculationCase::ccNewUser ? ScreenNameLengthProblem(install, profile.UserParams.ScreenName)
                                                          : std::nullopt;
    if (!folder && !tooLong) return true;
    if (tooLong)
        run.Ui().ShowError("Calculation refused: " + *tooLong);
    else
        run.Ui().ShowError("Calculation refused: the folder " + folder->string() +
                           " cannot be written, so the results could not be stored.");
    // The button started the status line of this case.
    if (c == TCalculationCase::ccRecalcDailyRisks) Failed(run);
    return false;
}

bool RunCase(Session& s, TCalculationCase c) {
    const TParameter& p = s.Profile.UserParams;
    switch (c) {
        case TCalculationCase::ccBestRatio: return CalcBestRatio(s);
        case TCalculationCase::ccNewUser: return CalcNewUser(s);
        case TCalculationCase::ccRecalcDailyRisks: return RecalcDailyRisks(s);
        case TCalculationCase::ccCalculateEV:
            return CalculateEV(s, PlanOf(p), TenfoldSims(p.NumSim));
        case TCalculationCase::ccExplainShare: return ExplainTodayShare(s);
    }
    s.Run.Ui().ShowMessage("Unsupported case, please update TCalculationCase type");
    return false;
}

// What the case finds lives in memory only until it is stored: a case that does not end well
// leaves the profile as it was, files and memory alike (a later store must not write the limit
// of a table that was never stored). Its stores go into batch meanwhile.
bool RunRestoringOnFailure(Session& s, TCalculationCase c, FileBatch& batch) {
    // Taken before the case runs; put back unless the case ends well, whether it returns false
    // or an error escapes it.
    struct Restore {
        ProfileState& profile;
        FileBatch* const outer;
        const TParameter params;
        const GroupArray ratios, saved;
        const TArrayReal table;
        bool done = false;
        ~Restore() {
            profile.PendingStores = outer;
            if (done) return;
            profile.UserParams = params;
            profile.GroupRatios = ratios;
            profile.SavedGroupRatios = saved;
            profile.TableDayRisk = table;
        }
    } restore{s.Profile,
              s.Profile.PendingStores,
              s.Profile.UserParams,
              s.Profile.GroupRatios,
              s.Profile.SavedGroupRatios,
              s.Profile.TableDayRisk};
    s.Profile.PendingStores = &batch;
    restore.done = RunCase(s, c);
    return restore.done;
}

// The searches of a profile's cases store as they go: their files wait in one batch and are
// renamed into place only once the case has ended well. A caller's batch (the command line's,
// which adds profile.ini) is committed by the caller. A new user's files are built whole
// elsewhere (StoreNewUser); the EV stores only the plan of its day, once it has ended.
bool RunBatched(Session& s, TCalculationCase c) {
    if (FileBatch* outer = s.Profile.PendingStores) return RunRestoringOnFailure(s, c, *outer);
    if (c != TCalculationCase::ccBestRatio && c != TCalculationCase::ccRecalcDailyRisks) return RunCase(s, c);
    // Held from the case's start to its store: a case of another process never falls between.
    const auto lock = LockProfile(s.Install, s.Profile);
    FileBatch batch;
    const bool done = RunRestoringOnFailure(s, c, batch);
    if (done && !s.Run.AppClosing) CommitProfileStores(s.Install, s.Profile, batch);
    return done;
}

}  // namespace

bool RunCalculationCase(Session& s, TCalculationCase c) {
    bool done = false;
    try {
        if (!StoreFoldersWritable(s.Install, s.Run, s.Profile, c)) {
            s.Run.CalcRunning = false;
            return false;
        }
        done = RunBatched(s, c);
    } catch (const FileError& e) {
        done = EscapedError(s.Run, FileErrorText(e));
    } catch (const std::exception& e) {
        done = EscapedError(s.Run, e.what());
    }
    s.Run.CalcRunning = false;
    return done;
}

}  // namespace morv
