#include "cli/ProfileCase.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "cli/CliErrors.h"
#include "cli/LoadInstallation.h"
#include "jobs/CalculationThread.h"
#include "jobs/Cases.h"
#include "model/AtomicFile.h"
#include "model/Dates.h"
#include "model/FailedStore.h"
#include "model/FrontEnd.h"
#include "model/ProfileStore.h"
#include "jobs/Session.h"

namespace morv::cli {

namespace {
// A command told to go on waits for another's case to end, however long that takes.
constexpr std::chrono::milliseconds CaseLockWait = std::chrono::hours(24);
}  // namespace

PanelTexts LoadProfilePanel(const Installation& install, const RunControl& run, MarketData& market,
                            ProfileState& profile, const std::string& name, bool remakesTable) {
    LoadInstallation(install, run.Ui(), market, profile, run.Today(), name, {.remakesTable = remakesTable});
    const double today = run.Today();
    const Outcome<PanelView> shown = ShowParamPanel(run, profile.UserParams, today);
    // Said as every unforeseen failure of a command is.
    if (!shown) throw std::runtime_error(shown.Refused().Message());
    const PanelView& v = shown.Value();
    // The date picker cannot hold a day outside the profile's span.
    if (today < v.PickerMin || today > v.PickerMax)
        throw RequestRefused("Today (" + FormatDateDMY(today) + ") lies outside the dates of profile " + name + " (" +
                      FormatDateDMY(v.PickerMin) + " to " + FormatDateDMY(v.PickerMax) + ").");
    PanelTexts panel;
    panel.Stocks = v.Stocks;
    panel.Gold = v.Gold;
    panel.MonthlyExpences = v.MonthlyExpences;
    panel.NumSim = v.NumSim;
    panel.UPROBankr = v.UPROBankr;
    panel.Advanced = v.Advanced;
    panel.Bankruptcy = v.Bankruptcy;
    panel.PickerDate = v.PickerDate;
    return panel;
}

void StoreProfileOnClose(const Installation& install, const RunControl& run, ProfileState& profile, PanelTexts& panel) {
    // The read's refusals were already printed when the calculation started.
    NullFrontEnd quiet;
    const Outcome<bool> read = ReadParamPanel(quiet, profile, panel);
    if (read && read.Value()) SaveProfile(install, run, profile);
}

std::unique_ptr<FileLock> LockProfileForCase(const Installation& install, FrontEnd& ui, const std::string& name,
                                             bool goOn) {
    ProfileState listed(install.ProfilesDir());
    ListProfiles(install, listed);
    const auto& list = listed.ProfileList;
    if (std::find(list.begin(), list.end(), name) == list.end()) return nullptr;
    if (const auto holder = ProfileHolder(install, name)) {
        if (!goOn)
            throw RequestRefused("The profile " + name + " is in use by " + *holder +
                          ": one would write over the other's results. Nothing was run; add " +
                          std::string(WhileInUseOption) + " to run anyway, after the other has stored its results.");
        ui.AddLogLine("The profile " + name + " is in use by " + *holder + "; this run goes on once it may store.");
    }
    try {
        return LockProfileNamed(install, name, goOn ? CaseLockWait : LockWait);
    } catch (const FileError&) {
        // Held by another meanwhile: refused as that says. A lock that cannot be made at all (a
        // folder that cannot be written) guards nothing: every store takes it and fails then.
        if (ProfileHolder(install, name)) throw;
        return nullptr;
    }
}

int RunProfileCase(Session& s, PanelTexts& panel, TCalculationCase c) {
    FileBatch stores;
    s.Profile.PendingStores = &stores;
    s.Run.CalcRunning = true;
    const bool done = ExecuteCalculation(s, c);
    if (!done) {
        s.Profile.PendingStores = nullptr;
        // A stopped case leaves every file as it was.
        if (!s.Run.LastRunStopped()) StoreProfileOnClose(s.Install, s.Run, s.Profile, panel);
        return 1;
    }
    const auto failed = FailedStoreText([&] {
        StoreProfileOnClose(s.Install, s.Run, s.Profile, panel);
        s.Profile.PendingStores = nullptr;
        CommitProfileStores(s.Install, s.Profile, stores);
    });
    if (failed) {
        s.Profile.PendingStores = nullptr;
        s.Run.Ui().AddLogLine(std::string(CalculationFailedPrefix) + *failed);
        return 1;
    }
    return 0;
}

ProfileFlowEnd RunProfileFlow(Session& s, const std::string& name, const ProfileFlowSteps& steps,
                              const ProfileFlow& flow, const ProfileRun& run) {
    const auto lock = steps.lock ? LockProfileForCase(s.Install, s.Run.Ui(), name, steps.goOn) : nullptr;
    PanelTexts panel = LoadProfilePanel(s.Install, s.Run, s.Market, s.Profile, name, steps.remakesTable);
    int code = 1;
    FlowOutcome ended = flow(s.Run.Ui(), s.Profile, panel, [&] { code = run(panel); });
    // Declined: nothing ran, but closing the main window still stores the parameters.
    if (ended && ended.Value() == FlowStart::Declined) StoreProfileOnClose(s.Install, s.Run, s.Profile, panel);
    return {std::move(ended), code};
}

}  // namespace morv::cli
