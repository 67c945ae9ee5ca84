#pragma once
// The flows of the calculation buttons, for the windows and the command line alike: the checks
// before a case, its question, the read of the fields and what is shown before the run. The
// messages and questions go through the front end; how the case then runs (on the calculation
// thread, or right away) is the caller's start.
#include <functional>

#include "jobs/ParamPanel.h"
#include "model/FrontEnd.h"
#include "model/Installation.h"
#include "model/ProfileState.h"
#include "model/Refusal.h"
#include "model/RunControl.h"

namespace morv {

// What closing asks while a new user's set-up is under way.
inline constexpr const char* CloseQuestionText = "Do you really want to close?";
inline constexpr const char* RecalcQuestion =
    "You should recalculate daily risks only if at least one of your parameters is changed a lot. Do you really want "
    "to recalculate?";

// A flow that did not refuse either started its case or was answered No.
enum class FlowStart { Started, Declined };
using FlowOutcome = Outcome<FlowStart>;
// Runs (or starts) the flow's case once everything before it has passed.
using CaseStart = std::function<void()>;

// The refusal of fields whose reason was already shown, in a box or in the log.
inline constexpr const char* FieldsRefusedText = "The fields were refused.";
// The refusal of a screen name whose reason was shown.
inline constexpr const char* NameRefusedText = "The screen name was refused.";

// The reads of the panel (ReadParamPanel, or ReadParamPanelForNewTable when the table is to be
// made) and of the wizard's fields (ReadNewUserFields), with the value they return. When the day
// counts cannot be made, the error box says why and the texts stay as they were.
Outcome<bool> ReadPanelTexts(FrontEnd& ui, ProfileState& profile, PanelTexts& panel, bool tableToBeMade);
Outcome<bool> ReadWizardTexts(const RunControl& run, ProfileState& profile, NewUserTexts& fields);

// "Find Best Ratio ( UPRO / VOO )": the field checks and the read of the panel.
FlowOutcome BestRatioFlow(FrontEnd& ui, ProfileState& profile, PanelTexts& panel, const CaseStart& start);
// "Recalculate Daily Risks": the field checks, the question, the read for a new table and the
// status line of the case.
FlowOutcome RecalcDailyRisksFlow(FrontEnd& ui, ProfileState& profile, PanelTexts& panel, const CaseStart& start);
// "Calculate EV": the field checks and the read of the panel; the EV needs no table of daily risk,
// so a read that misses today's risk still runs it.
FlowOutcome EvFlow(FrontEnd& ui, ProfileState& profile, PanelTexts& panel, const CaseStart& start);
// "Add New User": the field checks, the close question of a set-up, the screen name's checks and
// the read of the fields; the set-up is then under way.
FlowOutcome NewUserFlow(const Installation& install, RunControl& run, ProfileState& profile, NewUserTexts& fields,
                        const CaseStart& start);

}  // namespace morv
