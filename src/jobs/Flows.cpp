#include "jobs/Flows.h"

#include <optional>
#include <string>
#include <utility>

namespace morv {

namespace {

// The five field checks of the calculation buttons; the message is shown, and returned.
std::optional<Refusal> FieldsRefused(FrontEnd& ui, const ParamTexts& texts) {
    if (auto e = CalcFieldsProblem(CalcFieldsOf(texts))) {
        ui.ShowMessage(*e);
        return RefusalOf(*e);
    }
    return std::nullopt;
}

FlowOutcome Started(const CaseStart& start) {
    start();
    return FlowStart::Started;
}

// A read of texts refused when the day counts cannot be made: the texts then stay as they were
// and the error box says why.
template <class Texts, class Read>
Outcome<bool> ReadOrRefuse(FrontEnd& ui, Texts& texts, const Read& read) {
    Texts copy = texts;
    Outcome<bool> ok = read(copy);
    if (!ok) {
        ui.ShowError(ok.Refused().Message());
        return ok;
    }
    texts = std::move(copy);
    return ok;
}

}  // namespace

Outcome<bool> ReadPanelTexts(FrontEnd& ui, ProfileState& profile, PanelTexts& panel, bool tableToBeMade) {
    return ReadOrRefuse(ui, panel, [&](PanelTexts& read) {
        return tableToBeMade ? ReadParamPanelForNewTable(ui, profile, read) : ReadParamPanel(ui, profile, read);
    });
}

Outcome<bool> ReadWizardTexts(const RunControl& run, ProfileState& profile, NewUserTexts& fields) {
    return ReadOrRefuse(run.Ui(), fields, [&](NewUserTexts& read) { return ReadNewUserFields(run, profile, read); });
}

FlowOutcome BestRatioFlow(FrontEnd& ui, ProfileState& profile, PanelTexts& panel, const CaseStart& start) {
    if (auto refused = FieldsRefused(ui, panel)) return *refused;
    const auto read = ReadPanelTexts(ui, profile, panel, false);
    if (!read) return read.Refused();
    if (!read.Value()) return RefusalOf(FieldsRefusedText);
    return Started(start);
}

FlowOutcome RecalcDailyRisksFlow(FrontEnd& ui, ProfileState& profile, PanelTexts& panel, const CaseStart& start) {
    if (auto refused = FieldsRefused(ui, panel)) return *refused;
    if (!ui.AskYesNo(RecalcQuestion, "")) return FlowStart::Declined;
    const auto read = ReadPanelTexts(ui, profile, panel, true);
    if (!read) return read.Refused();
    if (!read.Value()) return RefusalOf(FieldsRefusedText);
    ui.AppendToMemo("");
    ui.StartCalcStatus("Calculating Table of Days Risk ...");
    return Started(start);
}

FlowOutcome EvFlow(FrontEnd& ui, ProfileState& profile, PanelTexts& panel, const CaseStart& start) {
    if (auto refused = FieldsRefused(ui, panel)) return *refused;
    const auto read = ReadPanelTexts(ui, profile, panel, false);
    if (!read) return read.Refused();
    return Started(start);
}

FlowOutcome NewUserFlow(const Installation& install, RunControl& run, ProfileState& profile, NewUserTexts& fields,
                        const CaseStart& start) {
    FrontEnd& ui = run.Ui();
    if (!CheckNewUserFields(ui, fields)) return RefusalOf(FieldsRefusedText);
    run.CloseQuestion = CloseQuestionText;
    // A taken name, or one that cannot be a folder name, is refused with its message.
    if (!CheckNewScreenName(install, ui, profile, fields.ScreenName)) return RefusalOf(NameRefusedText);
    const auto read = ReadWizardTexts(run, profile, fields);
    if (!read) return read.Refused();
    if (!read.Value()) return RefusalOf(FieldsRefusedText);
    run.NewUserPending = true;
    return Started(start);
}

}  // namespace morv
