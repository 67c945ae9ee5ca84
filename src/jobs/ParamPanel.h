#pragma once
// The parameter panel's logic without its widgets: the field checks, and the copies between
// the panel's texts and UserParams. The windows and the command line both use it.
#include <cstdint>
#include <optional>
#include <string>

#include "model/FrontEnd.h"
#include "model/Installation.h"
#include "model/Params.h"
#include "model/ProfileState.h"
#include "model/Refusal.h"
#include "model/RunControl.h"

namespace morv {

// "Field <name> can not be empty!" or nullopt.
std::optional<std::string> CheckNotEmptyText(const std::string& text, const std::string& name);
// The message of the first failed step ("... should have a numeric value!",
// "... should be greater then <bound>!") or nullopt.
std::optional<std::string> CheckNumberAboveText(const std::string& text, const std::string& name, int32_t bound);
// Both show their message with ui.ShowMessage and return false on failure.
bool CheckNotEmpty(FrontEnd& ui, const std::string& text, const std::string& name);
bool CheckNumberAbove(FrontEnd& ui, const std::string& text, const std::string& name, int32_t bound);

// The refusal of a simulation count whose tenfold would not fit the 32-bit run counters.
std::string NumSimTooLargeText();

// The five checks of the calculation buttons, stopping at the first that fails, each also with
// its upper bound (amounts up to 1000000000000 dollars, NumSim up to 214748364, UPRO Daily Fail
// up to 2147483647) and the two counts whole numbers only; then the gold and the expenses must
// give the daily figures (DerivedParamsProblem). Each refusal names the field and its range.
struct CalcFieldTexts {
    std::string Stocks, Gold, MonthlyExpences, NumSim, UPROBankr;
};
bool CheckCalcFields(FrontEnd& ui, const CalcFieldTexts& f);
// The message CheckCalcFields shows, or nullopt.
std::optional<std::string> CalcFieldsProblem(const CalcFieldTexts& f);

// The ten fields the main window's panel and the wizard share: the money, the simulation
// settings, and the three the reads write back.
struct ParamTexts {
    std::string Stocks, Gold, MonthlyExpences, NumSim, UPROBankr;
    bool Advanced = false;
    bool Bankruptcy = true;
    // Written by the reads (unchanged when ReadParamPanel fails at the number test):
    std::string TotalBankroll, BusinessDaysLeft, TodayDayLeft;
};
CalcFieldTexts CalcFieldsOf(const ParamTexts& t);

// The editable texts of the main window's panel and what the read writes back into it.
struct PanelTexts : ParamTexts {
    double PickerDate = 0;  // the "Today's Date" picker
    std::optional<std::string> TodayRisk;  // set only when today's risk was found
};
// panel -> UserParams, derived values and today's risk; logs its refusals with AddLogLine. An
// amount that is not a number or beyond 1000000000000 fails silently, as a count that is no number.
// Refused as CalcDerivedParams refuses when the expenses and the gold give no daily figures; the
// value is whether the read succeeded.
Outcome<bool> ReadParamPanel(FrontEnd& ui, ProfileState& profile, PanelTexts& panel);
// The same for "Recalculate Daily Risks", the one case that makes the table: without a table (or
// with one too short for today) today's risk stays the one profile.ini holds, and the read succeeds.
Outcome<bool> ReadParamPanelForNewTable(FrontEnd& ui, ProfileState& profile, PanelTexts& panel);

// The texts ShowParamPanel puts into the panel from UserParams (derived values for pickerDate,
// written into p as well), or the refusal of CalcDerivedParams.
struct PanelView : ParamTexts {
    std::string ScreenName, TodayRisk;
    double PickerMin = 0, PickerMax = 0, PickerDate = 0;
};
Outcome<PanelView> ShowParamPanel(const RunControl& run, TParameter& p, double pickerDateBefore);

// The wizard's fields and what ReadNewUserFields writes back.
struct NewUserTexts : ParamTexts {
    std::string ScreenName, TargetRisk;
    double DateOfBirth = 0;
};
// Copies the wizard's fields into UserParams and names CurrentProfile after the user; true when
// the new user can go on to the calculation; refused as ReadParamPanel is.
Outcome<bool> ReadNewUserFields(const RunControl& run, ProfileState& profile, NewUserTexts& f);
// The seven checks of "Add New User", stopping at the first that fails (NumSim as above).
bool CheckNewUserFields(FrontEnd& ui, const NewUserTexts& f);
// The taken-name check against ProfileList (exact, case counts), the folder-name check and the
// taken-name check against the Profiles folder itself (anything of that name, hidden or not a
// profile); each shows its refusal with ui.ShowError.
bool CheckNewScreenName(const Installation& install, FrontEnd& ui, const ProfileState& profile,
                        const std::string& name);

}  // namespace morv
