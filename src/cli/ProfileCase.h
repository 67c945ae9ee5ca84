#pragma once
// The steps around a calculation on an existing profile, shared by best-ratio, recalc-risks, ev and
// explain: the start-up load, the panel made from the profile, the lock, the button's flow and the
// store of profile.ini that closing the main window makes.
#include <functional>
#include <memory>
#include <string>

#include "jobs/CalculationCase.h"
#include "jobs/Flows.h"
#include "jobs/ParamPanel.h"
#include "model/FileLock.h"

namespace morv {
struct MarketData;
class Session;
}

namespace morv::cli {

// Loads the installation and the profile and fills the panel texts from its parameters with
// today as the picker's date. Throws RequestRefused when today lies outside the profile's dates, and
// std::runtime_error with the refusal's text when its parameters give no day counts for today.
// remakesTable: see InstallationNeeds.
PanelTexts LoadProfilePanel(const Installation& install, const RunControl& run, MarketData& market,
                            ProfileState& profile, const std::string& name, bool remakesTable = false);

// Taken before the profile is read and held until its results are stored, so that a case of
// another process never falls between this one's read and store. A profile in use by another
// process (open in a window, or a command's case) is refused naming it unless goOn (--while-in-use):
// the lock is then waited for as long as the other case runs. Null for a name that is not a
// profile (the load refuses it).
inline constexpr const char* WhileInUseOption = "--while-in-use";
std::unique_ptr<FileLock> LockProfileForCase(const Installation& install, FrontEnd& ui, const std::string& name,
                                             bool goOn);

// The close of the main window: the panel is read back and profile.ini stored when that succeeds.
void StoreProfileOnClose(const Installation& install, const RunControl& run, ProfileState& profile, PanelTexts& panel);

// Runs the case as its button does, then closes as the main window would; the exit code. The
// case's files and profile.ini are renamed into place together, once all are written, and only
// after a run that ended well; after any other end profile.ini is stored as closing does.
int RunProfileCase(Session& s, PanelTexts& panel, TCalculationCase c);

// A button's flow (BestRatioFlow, RecalcDailyRisksFlow, EvFlow) over the panel of the profile.
using ProfileFlow = std::function<FlowOutcome(FrontEnd& ui, ProfileState& profile, PanelTexts& panel, const CaseStart& start)>;
// What the flow starts once its checks have passed, with the panel as read; the exit code.
using ProfileRun = std::function<int(PanelTexts& panel)>;

struct ProfileFlowSteps {
    bool lock = true;           // false for a command that stores nothing
    bool goOn = false;          // WhileInUseOption
    bool remakesTable = false;  // as LoadProfilePanel
};
// How the flow ended, and the run's exit code (1 when nothing ran).
struct ProfileFlowEnd {
    FlowOutcome flow;
    int code = 1;
};

// The steps of a command on a profile: the lock (LockProfileForCase), the load (LoadProfilePanel),
// the flow and, as its case, the run. A flow answered No stores profile.ini as closing the main
// window does, for nothing ran.
ProfileFlowEnd RunProfileFlow(Session& s, const std::string& name, const ProfileFlowSteps& steps,
                              const ProfileFlow& flow, const ProfileRun& run);

}  // namespace morv::cli
