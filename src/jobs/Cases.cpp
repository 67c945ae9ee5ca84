#include "jobs/Cases.h"

#include <exception>
#include <string>

#include "engine/DailyRiskTable.h"
#include "engine/RatioSearch.h"
#include "engine/SimCounts.h"
#include "jobs/CaseInputs.h"
#include "jobs/MinCapital.h"
#include "jobs/StoreFolders.h"
#include "model/AtomicFile.h"
#include "model/Format.h"
#include "model/ScreenName.h"
#include "jobs/Session.h"

namespace morv {

namespace {

// The step lines of a case go straight to the memo: they show whatever the log filter says.
void Memo(Session& s, const std::string& text) { s.Run.Ui().AppendToMemo(text); }

void MemoStep(Session& s, const std::string& step, const std::string& what) {
    Memo(s, "");
    Memo(s, step);
    Memo(s, Format("%s when Risk = %f", {std::string_view(what), s.Profile.UserParams.TodayRisk * 100}));
}

// A case refused after its status line started: end the status line too, so the elapsed time
// stops and the log says the calculation did not finish. Nothing is said while closing.
bool Failed(Session& s) {
    if (!s.Run.AppClosing) s.Run.Ui().FinishCalcStatus("Calculating failed.");
    return false;
}

// A failed write must not look like a finished calculation.
bool EscapedError(Session& s, const std::string& what) {
    if (!s.Run.AppClosing) {
        s.Run.Ui().AddLogLine(std::string(CalculationFailedPrefix) + what);
        s.Run.Ui().FinishCalcStatus("Calculating failed.");
    }
    return false;
}

bool RunTableDayRisk(Session& s) {
    const TParameter& p = s.Profile.UserParams;
    return CreateTableDayRisk(s, p.TodayDayLeft, TenfoldSims(p.NumSim), p.StocksCapital, p.DailyExpences);
}

}  // namespace

bool CalcBestRatio(Session& s) {
    if (!CheckPriceSeries(s, s.Profile.UserParams.TodayDayLeft)) return false;
    Memo(s, "");
    s.Run.Ui().StartCalcStatus("Calculating Best Ratio ( UPRO / VOO ) ...");
    if (!FindGroupRatios(s)) return Failed(s);
    Memo(s, "");
    s.Run.Ui().FinishCalcStatus("Calculating finished.");
    return true;
}

// Its status line was started by the button, before the case.
bool RecalcDailyRisks(Session& s) {
    if (!CheckWeightedCaseInputs(s, s.Profile.UserParams.TodayDayLeft)) return Failed(s);
    MemoStep(s, "Calculate 1 / 2 ...", "Find ratio for 23 groups");
    if (!FindGroupRatios(s)) return Failed(s);
    MemoStep(s, "Calculate 2 / 2 ...", "Create table of days risk");
    if (!RunTableDayRisk(s)) return Failed(s);
    Memo(s, "");
    Memo(s, "All calculating is finished.");
    s.Run.Ui().FinishCalcStatus("Calculating Table of Days Risk finished.");
    return true;
}

bool CalcNewUser(Session& s) {
    TParameter& p = s.Profile.UserParams;
    // The searches store as they go: none of it may reach a folder of this name before the
    // finished profile is moved in (StoreNewUser).
    s.Profile.ProfileUnplaced = true;
    if (auto e = CheckScreenName(p.ScreenName)) {
        s.Run.Ui().AddLogLine(*e);
        return false;
    }
    if (!CheckWeightedCaseInputs(s, p.TodayDayLeft)) return false;
    Memo(s, "");
    Memo(s, "Calculate min risk for your parameters ...");
    if (CheckMinCapital(s, p.TodayDayLeft, Sims(p.NumSim), p.StocksCapital, p.DailyExpences, p.TodayRisk)) {
        if (s.Run.AppClosing) return false;
        Memo(s, "");
        Memo(s, "Calculating is finished.");
        return false;
    }
    s.Run.Ui().StartCalcStatus("Calculate Daily Risks ...");
    p.TodayRisk = p.TargetRisk;
    MemoStep(s, "Calculate 1 / 4 ...", "Find ratio for 23 groups");
    if (!FindGroupRatios(s)) return Failed(s);
    MemoStep(s, "Calculate 2 / 4 ...", "Find real Risk with probability of death");
    // Without a weighted bankruptcy the limit cannot be adjusted for deaths: it stays the target.
    if (!FindRealRisk(s, p.TodayDayLeft, TenfoldSims(p.NumSim), p.StocksCapital, p.DailyExpences) && s.Run.AppClosing)
        return false;
    MemoStep(s, "Calculate 3 / 4 ...", "Find ratio for 23 groups");
    if (!FindGroupRatios(s)) return Failed(s);
    MemoStep(s, "Calculate 4 / 4 ...", "Create table of days risk");
    if (!RunTableDayRisk(s)) return Failed(s);
    Memo(s, "");
    Memo(s, "All calculating is finished.");
    s.Run.Ui().FinishCalcStatus("Calculate Daily Risks finished.");
    Memo(s, "");
    p.StartDate = s.Run.Today();
    if (s.Run.AppClosing) return false;
    s.Run.Ui().CompleteNewUser();
    return true;
}

namespace {

// Refused before any work when a result could not be stored.
bool StoreFoldersWritable(Session& s, TCalculationCase c) {
    const auto folder = UnwritableStoreFolder(s, c);
    if (!folder) return true;
    s.Run.Ui().ShowError("Calculation refused: the folder " + folder->string() +
                     " cannot be written, so the results could not be stored.");
    // The button started the status line of this case.
    if (c == TCalculationCase::ccRecalcDailyRisks) Failed(s);
    return false;
}

}  // namespace

bool RunCalculationCase(Session& s, TCalculationCase c) {
    bool done = false;
    try {
        if (!StoreFoldersWritable(s, c)) {
            s.Run.CalcRunning = false;
            return false;
        }
        const TParameter& p = s.Profile.UserParams;
        switch (c) {
            case TCalculationCase::ccBestRatio: done = CalcBestRatio(s); break;
            case TCalculationCase::ccNewUser: done = CalcNewUser(s); break;
            case TCalculationCase::ccRecalcDailyRisks: done = RecalcDailyRisks(s); break;
            case TCalculationCase::ccCalculateEV:
                done = CalculateEV(s, p.TodayDayLeft, TenfoldSims(p.NumSim), p.StocksCapital, p.DailyExpences);
                break;
            default: s.Run.Ui().ShowMessage("Unsupported case, please update TCalculationCase type"); break;
        }
    } catch (const FileError& e) {
        done = EscapedError(s, FileErrorText(e));
    } catch (const std::exception& e) {
        done = EscapedError(s, e.what());
    }
    s.Run.CalcRunning = false;
    return done;
}

}  // namespace morv
