#pragma once
// The steps around a calculation on an existing profile, shared by best-ratio, recalc-risks and ev:
// the start-up load, the panel made from the profile, the checks of the buttons and the
// store of profile.ini that closing the main window makes.
#include <string>

#include "jobs/CalculationCase.h"
#include "jobs/ParamPanel.h"

namespace morv {
struct MarketData;
class Session;
}

namespace morv::cli {

// Loads the installation and the profile and fills the panel texts from its parameters with
// today as the picker's date. Throws Refusal when today lies outside the profile's dates.
// remakesTable: see InstallationNeeds.
PanelTexts LoadProfilePanel(const Installation& install, const RunControl& run, MarketData& market,
                            ProfileState& profile, const std::string& name, bool remakesTable = false);

// The five field checks of the calculation buttons on the panel texts; false after the message.
bool CheckPanelFields(FrontEnd& ui, const PanelTexts& panel);

// The close of the main window: the panel is read back and profile.ini stored when that succeeds.
void StoreProfileOnClose(const Installation& install, const RunControl& run, ProfileState& profile, PanelTexts& panel);

// Runs the case as its button does, then closes as the main window would; the exit code.
int RunProfileCase(Session& s, PanelTexts& panel, TCalculationCase c);

}  // namespace morv::cli
