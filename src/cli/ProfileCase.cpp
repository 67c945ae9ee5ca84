#include "cli/ProfileCase.h"

#include "cli/CliErrors.h"
#include "cli/LoadInstallation.h"
#include "jobs/CalculationThread.h"
#include "model/Dates.h"
#include "model/FrontEnd.h"
#include "model/ProfileStore.h"
#include "jobs/Session.h"

namespace morv::cli {

PanelTexts LoadProfilePanel(const Installation& install, const RunControl& run, MarketData& market,
                            ProfileState& profile, const std::string& name, bool remakesTable) {
    LoadInstallation(install, run.Ui(), market, profile, run.Today(), name, {.remakesTable = remakesTable});
    const double today = run.Today();
    const PanelView v = ShowParamPanel(run, profile.UserParams, today);
    // The date picker cannot hold a day outside the profile's span.
    if (today < v.PickerMin || today > v.PickerMax)
        throw Refusal("Today (" + FormatDateDMY(today) + ") lies outside the dates of profile " + name + " (" +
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

bool CheckPanelFields(FrontEnd& ui, const PanelTexts& panel) {
    return CheckCalcFields(ui, {panel.Stocks, panel.Gold, panel.MonthlyExpences, panel.NumSim, panel.UPROBankr});
}

void StoreProfileOnClose(const Installation& install, const RunControl& run, ProfileState& profile, PanelTexts& panel) {
    // The read's refusals were already printed when the calculation started.
    NullFrontEnd quiet;
    if (ReadParamPanel(quiet, profile, panel)) SaveProfile(install, run, profile);
}

int RunProfileCase(Session& s, PanelTexts& panel, TCalculationCase c) {
    s.Run.CalcRunning = true;
    const bool done = ExecuteCalculation(s, c);
    StoreProfileOnClose(s.Install, s.Run, s.Profile, panel);
    return done ? 0 : 1;
}

}  // namespace morv::cli
